/*
 * Draws each frame with OpenGL. render() plans the screen cameras, draws the render-texture
 * cameras whose pictures are needed, then the screen cameras into the window or an offscreen
 * target, and ends with debug lines and the overlay on the window. Gpu owns the GL objects and
 * caches meshes and textures by address. For each camera, drawCamera runs shadow maps, opaque
 * batches, sky and see-through batches in that order. The passes share GL state: render() sets
 * depth testing and culling at the start, and the 3D passes put back what they change.
 */
#include "runtime/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2, as the browser build gets it
#else
#include <epoxy/gl.h>
#endif
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/DebugDraw.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/render/FramePlan.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/RenderTexture.h"

namespace lt {

namespace {

// Eight attributes of four floats are 8 × 16 = 128 bytes. The struct, shader locations 3 to 10 and
// the pointers set in drawBatches describe one layout and must change together.
static_assert(sizeof(DrawInstance) == 128, "instance attributes are read as 8 × vec4");

// Must equal the array sizes and the loop bound written as 8 in kLitFs; drawCamera uploads no more
// lights than this.
constexpr int kMaxLights = 8;

// Shaders are written once for GLSL ES 3.00 (phones, and WebGL 2 in browsers); a desktop core context
// gets a "#version 330 core" header. Features are switched on by #defines per quality (normal maps,
// shadows, soft shadows), each combination its own program, built the first time it is needed.

// The instance layout and the surface coordinates, shared by the lit and the shadow programs.
const char* kInstanceVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
layout(location = 9) in vec4 aSurface;   // tiling u, tiling v, roughness, normal-map strength
layout(location = 10) in vec4 aOptions;  // alpha cutoff, flags (1 box mapping, 2 billboard), offset u, v
uniform mat4 uViewProj;
uniform float uFlipV;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
vec3 objectScale() { return vec3(length(aM0.xyz), length(aM1.xyz), length(aM2.xyz)); }
bool isBillboard() { return aOptions.y >= 1.5; }
vec3 worldPosition(mat4 m, vec3 scale) {
    if (isBillboard()) return aM3.xyz + uCamRight * (aPos.x * scale.x) + uCamUp * (aPos.y * scale.y);
    return (m * vec4(aPos, 1.0)).xyz;
}
// Box mapping lays the textures on each face by its position in metres on the object, seen from the
// front: u runs to the viewer's right (the face's normal × up), v downward.
vec2 surfaceUv(vec3 scale) {
    vec2 uv = aUv;
    if (mod(aOptions.y, 2.0) >= 0.5) {
        vec3 p = aPos * scale;
        vec3 n = abs(aNormal);
        if (n.x >= n.y && n.x >= n.z) uv = vec2(aNormal.x > 0.0 ? p.z : -p.z, -p.y);
        else if (n.y >= n.z) uv = vec2(p.x, aNormal.y > 0.0 ? -p.z : p.z);
        else uv = vec2(aNormal.z > 0.0 ? -p.x : p.x, -p.y);
    }
    uv = uv * aSurface.xy + aOptions.zw;
    return vec2(uv.x, mix(uv.y, 1.0 - uv.y, uFlipV));
}
)";

// Colour, roughness and tiling travel per instance, so objects that differ in them can share a
// draw call. A billboard's position ignores the object's rotation, so its normal comes from the
// camera's axes too. Example of the normal formula: with a scale of 2 along x, the normal (1, 0,
// 0) is divided by 4 and multiplied by 2, giving 0.5, the inverse of the scale. The 1e-8 floor
// keeps an axis scaled to 0 from dividing by zero.
const char* kLitVs = R"(
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec4 vSurface;
out float vCutoff;
#ifdef SHADOWS
uniform mat4 uShadowVP[2];
uniform vec4 uShadowParams[2];  // x normal offset (m), y depth bias, z texel (uv)
// Where the fragment lies in each shadow map: linear in the world position, so worked out per vertex
// (a spot light's perspective divides per fragment).
out vec4 vShadow0;
out vec4 vShadow1;
#endif
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec3 scale = objectScale();
    vec3 w = worldPosition(m, scale);
    if (isBillboard()) {
        vNormal = cross(uCamRight, uCamUp);
    } else {
        // Normals of a scaled object: M * S^-2 equals the inverse transpose for rotation and scale.
        vNormal = mat3(m) * (aNormal / max(scale * scale, vec3(1e-8)));
    }
#ifdef SHADOWS
    // Pushed out along the normal by about a texel, so that a lit face does not shadow itself.
    vec3 pushed = normalize(vNormal + vec3(1e-6));
    vShadow0 = uShadowVP[0] * vec4(w + pushed * uShadowParams[0].x, 1.0);
    vShadow1 = uShadowVP[1] * vec4(w + pushed * uShadowParams[1].x, 1.0);
#endif
    vWorld = w;
    vUv = surfaceUv(scale);
    vColor = aColor;
    vEmission = aEmission.rgb;
    vSurface = aSurface;
    vCutoff = aOptions.x;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Texels that pass the cutoff take the instance's alpha again, so a fence's edges do not blend.
// Lamps fade to nothing at their range: at half of it, fade is 1 - 0.25 = 0.75 and the strength
// 0.5625 / 2 = 0.28. In the fog part, f is the share of the surface's own colour that remains;
// distance fog, mist and draw end multiply it. Linear fog from 10 to 50 m keeps (50 - 20) / 40 =
// 0.75 at 20 m, and a draw end of 80 m fades between 60 and 80 m.
const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec4 vSurface;
in float vCutoff;
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uHasTex;
uniform sampler2D uNormalMap;
uniform float uHasNormalMap;
uniform sampler2D uEmissionMap;
uniform float uHasEmissionMap;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w type (0 spot, 1 directional, 2 point)
uniform vec4 uLightDir[8];    // xyz direction, w cosine of the cone edge
uniform vec4 uLightColor[8];  // rgb colour × intensity, w range
uniform vec4 uLightExtra[8];  // x cosine inside which a spot is at full strength, y shadow map + 1 (0: none)
uniform vec4 uFog;            // x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end
uniform vec3 uFogColor;
uniform vec2 uMist;           // x density at the ground, y 1 / thinning height
uniform float uDrawEnd;       // > 0: the view closes in fog by this distance
uniform float uAdditive;      // 1: light added to what is behind (a halo) fades to nothing in fog, not to its colour
#ifdef SHADOWS
uniform highp sampler2DShadow uShadow0;
uniform highp sampler2DShadow uShadow1;
uniform vec4 uShadowParams[2];  // x normal offset (m), y depth bias, z texel (uv)
uniform int uShadowCount;
in vec4 vShadow0;
in vec4 vShadow1;
// 1 where the map's light reaches the fragment, 0 in its shadow; 1 outside the map. Each map has its
// own function: GLSL ES picks samplers by constant names only.
#define SHADOW_SAMPLE(name, map, coord)                                                               \
    float name(vec4 c) {                                                                              \
        vec3 p = c.xyz / c.w * 0.5 + 0.5;                                                             \
        if (c.w <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0; \
        p.z -= uShadowParams[coord].y;                                                                \
        SOFTEN(map, p, uShadowParams[coord].z)                                                        \
    }
#ifdef SOFT_SHADOWS
#define SOFTEN(map, p, texel)                                                                          \
    float t = texel * 0.75;                                                                           \
    return 0.25 * (texture(map, p + vec3(t, t, 0.0)) + texture(map, p + vec3(t, -t, 0.0)) +          \
                   texture(map, p + vec3(-t, t, 0.0)) + texture(map, p + vec3(-t, -t, 0.0)));
#else
#define SOFTEN(map, p, texel) return texture(map, p);
#endif
SHADOW_SAMPLE(shadow0, uShadow0, 0)
SHADOW_SAMPLE(shadow1, uShadow1, 1)
#endif
void main() {
    vec4 albedo = vColor;
    if (uHasTex > 0.5) albedo *= texture(uTex, vUv);
    if (vCutoff > 0.0) {
        if (albedo.a < vCutoff) discard;
        albedo.a = vColor.a;
    }
    vec3 geom = normalize(vNormal);
    if (!gl_FrontFacing) geom = -geom;
    vec3 n = geom;
#ifdef NORMAL_MAPS
    if (uHasNormalMap > 0.5) {
        // The tangent frame from the screen-space change of position and texture coordinates, so
        // that no mesh needs tangents; v grows down the image, the map's green points up it.
        vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
        vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
        vec3 dp2perp = cross(dp2, geom), dp1perp = cross(geom, dp1);
        vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
        vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
        float frame = dot(t, t) + dot(b, b);
        if (frame > 1e-20) {
            float handed = dot(cross(dp1, dp2), geom) < 0.0 ? -1.0 : 1.0;
            float inv = handed * inversesqrt(max(dot(t, t), dot(b, b)));
            vec3 tn = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
            tn.xy *= vSurface.w;
            n = normalize(t * inv * tn.x - b * inv * tn.y + geom * max(tn.z, 0.05));
        }
    }
    vec3 toEye = normalize(uEye - vWorld);
    float rough = vSurface.z;
    float shine = exp2(mix(7.0, 2.0, rough));
    float specular = (1.0 - rough) * (1.0 - rough) * 0.5;
    vec3 highlight = vec3(0.0);
#endif
    vec3 light = uAmbient;
#ifdef SHADOWS
    // Each map is read once, before the lights that use it.
    float lit0 = uShadowCount > 0 ? shadow0(vShadow0) : 1.0;
    float lit1 = uShadowCount > 1 ? shadow1(vShadow1) : 1.0;
#endif
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        int type = int(uLightPos[i].w + 0.5);
        vec3 l;
        float att = 1.0;
        if (type == 1) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = dist / max(uLightColor[i].w, 1e-4);
            float fade = clamp(1.0 - x * x, 0.0, 1.0);
            att = fade * fade / (1.0 + 4.0 * x * x);
            if (type == 0) att *= smoothstep(uLightDir[i].w, uLightExtra[i].x, dot(-l, uLightDir[i].xyz));
        }
        float ndl = max(dot(n, l), 0.0);
        if (att <= 0.0 || ndl <= 0.0) continue;
#ifdef SHADOWS
        int map = int(uLightExtra[i].y + 0.5) - 1;
        if (map == 0) att *= lit0;
        else if (map == 1) att *= lit1;
#endif
        light += uLightColor[i].rgb * ndl * att;
#ifdef NORMAL_MAPS
        highlight += uLightColor[i].rgb * (pow(max(dot(n, normalize(l + toEye)), 0.0), shine) * specular * att);
#endif
    }
    vec3 emission = vEmission;
    if (uHasEmissionMap > 0.5) emission *= texture(uEmissionMap, vUv).rgb;
    vec3 rgb = albedo.rgb * light + emission;
#ifdef NORMAL_MAPS
    rgb += highlight;
#endif
    if (uFog.x > 0.5) {
        float dist = length(vWorld - uEye);
        float f;
        if (uFog.x < 1.5) f = (uFog.w - dist) / max(uFog.w - uFog.z, 1e-4);
        else if (uFog.x < 2.5) f = exp(-uFog.y * dist);
        else f = exp(-(uFog.y * dist) * (uFog.y * dist));
        if (uMist.x > 0.0) {
            // Mist thins upward: its density along the ray, integrated between the two heights.
            float y0 = max(uEye.y, 0.0), y1 = max(vWorld.y, 0.0), dy = y1 - y0;
            float e0 = exp(-y0 * uMist.y);
            float mean = abs(dy) > 0.01 ? (e0 - exp(-y1 * uMist.y)) / (uMist.y * dy) : e0;
            f *= exp(-uMist.x * dist * mean);
        }
        if (uDrawEnd > 0.0) f *= clamp((uDrawEnd - dist) / (0.25 * uDrawEnd), 0.0, 1.0);
        rgb = mix(uFogColor * (1.0 - uAdditive), rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Shadow maps: depth only; cut-out casters (a fence) test their texture's alpha.
const char* kDepthVs = R"(
out vec2 vUv;
out float vCutoff;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec3 scale = objectScale();
    vUv = surfaceUv(scale);
    vCutoff = aOptions.x;
    gl_Position = uViewProj * vec4(worldPosition(m, scale), 1.0);
}
)";

// No colour output is declared, because a shadow map has no colour attachment. The discard sits
// behind CUTOUT so that solid casters run a program without it, which leaves the GPU free to test
// depth early.
const char* kDepthFs = R"(
in vec2 vUv;
in float vCutoff;
uniform sampler2D uTex;
void main() {
#ifdef CUTOUT
    if (texture(uTex, vUv).a < vCutoff) discard;
#endif
}
)";

// The night sky behind everything: a fullscreen triangle at the far plane, so only the pixels nothing
// else drew pay for it.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray comes from taking a far-plane point back through the inverse matrix and subtracting
// the eye. h is the sine of the ray's height, 0 at the horizon and 1 overhead, so the gradient
// reaches uSky at about 33°. Stars depend on the ray's direction alone and so stay in place as the
// camera turns; with uStars at 1 a cell needs a hash of at least 0.996, one in 250. The moon's
// edge softens over the first 8% between its rim cosine and 1.
const char* kSkyFs = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform float uFogOn;
uniform vec4 uMoon;      // xyz towards the moon, w cosine of its radius (1: no moon)
uniform vec3 uMoonColor;
uniform float uStars;
uniform float uStarCells;  // cells across a radian: about one per pixel, so a star is a point at any size
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(w.xyz / w.w - uEye);
    float h = d.y;
    vec3 col = mix(uHorizon, uSky, smoothstep(-0.05, 0.55, h));
    // Stars: one cell in a few hundred holds one, fewer low down where the haze is.
    vec3 cell = floor(d * uStarCells);
    float r = hash(cell);
    float star = step(1.0 - 0.004 * uStars, r) * smoothstep(0.05, 0.4, h);
    col += vec3(0.8, 0.85, 1.0) * star * (0.25 + 0.75 * fract(r * 173.0));
    if (uMoon.w < 1.0) {
        float md = dot(d, uMoon.xyz);
        float disc = smoothstep(uMoon.w, mix(uMoon.w, 1.0, 0.08), md);
        // A few darker seas on the disc, and the glow round it.
        float seas = 0.82 + 0.18 * hash(floor(d * 90.0));
        col = mix(col, uMoonColor * seas, disc);
        col += uMoonColor * (0.18 * pow(max(md, 0.0), 400.0) + 0.05 * pow(max(md, 0.0), 24.0));
    }
    if (uFogOn > 0.5) col = mix(uFogColor, col, smoothstep(-0.02, 0.35, h));
    fragColor = vec4(col, 1.0);
}
)";

// The picture on its way to the screen at quality ≥ 2: scaled to the window, darker towards the
// corners, with a fine moving grain.
const char* kPostFs = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uResolution;
uniform float uTime;
uniform vec2 uEffects;  // x vignette strength, y grain strength
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 c = texture(uScene, uv).rgb;
    vec2 q = (uv - 0.5) * vec2(uResolution.x / uResolution.y, 1.0);
    c *= 1.0 - uEffects.x * smoothstep(0.3, 1.05, length(q));
    vec2 px = floor(uv * uResolution);
    float n = fract(sin(dot(px + floor(fract(uTime * 11.0) * 61.0) * vec2(7.0, 13.0), vec2(12.9898, 78.233))) * 43758.5453);
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c += (n - 0.5) * uEffects.y * (1.0 - 0.6 * lum);
    fragColor = vec4(c, 1.0);
}
)";

// Positions pass through whatever matrix is set, which lets one program draw debug lines in world
// space and overlay rectangles in pixels.
const char* kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// There is no branch for untextured shapes: lines and solid rectangles bind the white 1×1 texture,
// and multiplying by 1 leaves their colour as it is.
const char* kFlatFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

/// One vertex of the overlay and of debug lines: position, uv, colour.
struct FlatVertex {
    // Nine packed floats, 36 bytes: position at 0, texture coordinates at 12, colour at 20.
    // Gpu::init hands these offsets to GL, and the brace lists in drawLines and drawOverlay rely
    // on the order.
    float x, y, z, u, v;
    float r, g, b, a;
};

// Returns a shader the caller must delete, or 0 with the driver's log in `error`. The order of the
// source matters: #version has to come first, and the defines must precede the code they switch.
// GLSL ES has no default float precision in fragment shaders, hence the two precision lines.
GLuint compile(GLenum kind, const std::string& defines, std::initializer_list<const char*> body, bool gles, std::string& error) {
    std::string src = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    src += defines;
    for (const char* part : body) src += part;
    const char* text = src.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds both stages with the same defines, because an input such as vShadow0 in the fragment
// shader needs its output in the vertex shader. Returns a program the caller owns, or 0 with
// `error` set and nothing left behind.
GLuint link(const std::string& defines, std::initializer_list<const char*> vs, std::initializer_list<const char*> fs, bool gles,
            std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, defines, vs, gles, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, defines, fs, gles, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader still attached is only marked for deletion and goes with the program, so nothing
    // has to keep track of the two stages after this.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

/// Linear filtering and the given wrap for the texture bound to GL_TEXTURE_2D.
void linearSampling(GLint wrap) {
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete. Plain linear is therefore set first; textureFor changes it once a mipmap chain
    // exists.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

/// A linked program and the uniform locations asked of it so far.
struct Program {
    // 0 means the program did not build or has not been built yet.
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        // A name the program does not use yields -1, which is cached like any other location. GL
        // ignores uniform calls on -1, so drawCamera can set uNormalMap on a variant compiled
        // without normal maps.
        const GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
};

/// A framebuffer with a colour and a depth renderbuffer (the 3D view at the render scale), or with a
/// colour texture that the screen effects read.
struct Target {
    // Colour lives either in `color` or in `texture`, as `textured` tells; the other stays 0.
    GLuint fbo = 0, color = 0, depth = 0, texture = 0;
    int width = 0, height = 0, samples = 0;
    bool textured = false;
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (texture) glDeleteTextures(1, &texture);
        *this = Target{};
    }
    // Rebuilds everything when a size, sample count or kind of attachment differs, and otherwise
    // returns without binding anything, so callers bind the framebuffer themselves afterwards. A
    // colour texture has a single sample, so asTexture goes with s = 0 wherever a depth buffer is
    // wanted: all attachments of a framebuffer must agree in sample count.
    void ensure(int w, int h, int s, bool withDepth, bool asTexture = false) {
        if (fbo && width == w && height == h && samples == s && textured == asTexture && (depth != 0) == withDepth) return;
        release();
        width = w;
        height = h;
        samples = s;
        textured = asTexture;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (asTexture) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            linearSampling(GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        } else {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            // A sample count of 0 gives ordinary single-sample storage, so one call serves both
            // cases.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
};

/// A depth texture a light draws its casters into, read with depth comparison (hardware filtered).
struct ShadowMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        *this = ShadowMap{};
    }
    // Storage is remade when the quality's shadow resolution changes. The new map's contents are
    // undefined until drawShadowMaps clears it; the size kept in ShadowKept no longer matches
    // then, which forces that redraw.
    void ensure(int s) {
        if (fbo && size == s) return;
        release();
        size = s;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        linearSampling(GL_CLAMP_TO_EDGE);
        // Reading through sampler2DShadow now returns a comparison instead of a depth: 1 where the
        // fragment's depth is at most the stored one. With 0.55 stored, 0.40 is lit and 0.60 is in
        // shadow. Linear filtering blends neighbouring results, so three lit texels out of four
        // can give 0.75.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // With no colour attachment, the draw and read buffers must be switched off, or desktop GL
        // may treat the framebuffer as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
};

// The steady clock does not jump when the system time is set, so a duration cannot turn negative.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// --- GPU state -----------------------------------------------------------------------------------------

struct Renderer::Gpu {
    // Set by create() before init, because compile picks the shader header by it.
    bool gles = true;
    // Lit programs by feature bits (1 normal maps, 2 shadows, 4 soft shadows); the rest one each.
    std::unordered_map<int, Program> lit;
    // Built once in init. The sky and post programs share one vertex shader, the fullscreen
    // triangle.
    Program depth, depthCutout, sky, post, flat;
    // One buffer for the instances of all passes; each drawBatches call with instances replaces
    // its contents.
    GLuint instanceBuffer = 0;
    GLuint flatVao = 0, flatBuffer = 0;
    GLuint white = 0, flatNormal = 0;  // 1×1 stand-ins for textures a batch lacks
    // The driver's limit; render() lowers the quality's sample count to it.
    int maxSamples = 0;
    // `scene` receives the 3D view when it cannot go straight to the window; `resolve` is the
    // single-sample copy of a multisampled scene.
    Target scene, resolve;
    ShadowMap shadowMaps[2];
    /// What each shadow map holds, so that an unchanged one is not drawn again: the light's view,
    /// a fingerprint of its casters, and the frame it was drawn in.
    struct ShadowKept {
        // The starting values stand for "never drawn": size 0 matches no map that ensure has made.
        Mat4 viewProjection{0};
        uint64_t casters = 0;
        int64_t drawnFrame = -100;
        int size = 0;
    } shadowKept[2];
    // Counts drawn frames, and so measures the age of a kept shadow map.
    int64_t frameNo = 0;
    std::string buildError;  // the first program that did not build

    // The weak pointer keeps the cache from holding a mesh alive. It also tells a new mesh from a
    // dead one whose address it happens to reuse, which the map's key alone cannot do.
    struct MeshEntry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes;

    struct TexEntry {
        std::weak_ptr<const Texture> texture;
        // `fbo` and `depth` stay 0 for ordinary images; `depth` is also 0 for a render texture
        // without a depth buffer.
        GLuint tex = 0, fbo = 0, depth = 0;
        int width = 0, height = 0;
        uint64_t version = 0;   // CPU pixels uploaded
        uint64_t releases = 0;  // render texture Release() calls seen
        bool mipmaps = false;   // kept for textures that meshes show (shrunk with distance)
        bool drawn = false;     // a render texture some camera has drawn into
    };
    std::unordered_map<const Texture*, TexEntry> textures;

    std::vector<FramePlan> plans;  // one per screen camera this frame, then one scratch plan
    // Vertices gathered for the next flushFlat; the memory is kept between frames.
    std::vector<FlatVertex> flatVerts;

    /// The lit program for these features, built on first use; null if it does not build.
    Program* litProgram(int features) {
        auto it = lit.find(features);
        // A failed build stays in the map with id 0, so the same broken variant is not compiled
        // and logged again each frame.
        if (it != lit.end()) return it->second.id ? &it->second : nullptr;
        std::string defines;
        if (features & 1) defines += "#define NORMAL_MAPS\n";
        if (features & 2) defines += "#define SHADOWS\n";
        if (features & 4) defines += "#define SOFT_SHADOWS\n";
        std::string error;
        Program p;
        p.id = link(defines, {kInstanceVs, kLitVs}, {kLitFs}, gles, error);
        if (!p.id && buildError.empty()) buildError = error;
        if (!p.id) Log::error("render: " + error);
        // References into an unordered_map survive later insertions, so the returned pointer stays
        // usable when another variant is added.
        Program& stored = lit[features] = std::move(p);
        return stored.id ? &stored : nullptr;
    }

    /// Draws one camera's view into `fbo` (`w` × `h`); `target` is the texture behind it, if any.
    void drawCamera(const Graphics& g, const Camera& cam, FramePlan& plan, GLuint fbo, int w, int h, const Texture* target,
                    RenderStats& st);
    void drawShadowMaps(const FramePlan& plan, RenderStats& st);
    void drawSky(const Graphics& g, const FramePlan& plan, int height, RenderStats& st);
    void drawBatches(Program& p, std::span<const DrawBatch> batches, const std::vector<DrawInstance>& instances,
                     const Texture* target, GLuint fbo, int w, int h, bool depthOnly, RenderStats& st);
    /// Shows the 3D view drawn at the render scale (and multisampled) in the window.
    void present(const RenderStats& st, bool effects, double time);
    void beginFlat();
    void flushFlat(GLenum mode, RenderStats& st);
    void drawLines(const std::vector<DebugLine>& lines, const Mat4& viewProjection, RenderStats& st);
    /// The overlay by layer, then queue order, one draw call per run of items with one texture.
    void drawOverlay(const std::vector<OverlayItem>& items, int width, int height, RenderStats& st);
    void readPixels(int width, int height, FrameCapture& out);

    // Needs the GL context, which is why ~Renderer destroys this before the window. It also works
    // after an init that stopped halfway, since GL's delete calls ignore the name 0.
    ~Gpu() {
        for (auto& [k, m] : meshes) dropMesh(m);
        for (auto& [k, t] : textures) dropTexture(t);
        scene.release();
        resolve.release();
        for (ShadowMap& m : shadowMaps) m.release();
        const GLuint buffers[] = {instanceBuffer, flatBuffer};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &flatVao);
        const GLuint texs[] = {white, flatNormal};
        glDeleteTextures(2, texs);
        for (auto& [k, p] : lit) glDeleteProgram(p.id);
        for (Program* p : {&depth, &depthCutout, &sky, &post, &flat}) glDeleteProgram(p->id);
    }

    // Leaves the old names in the entry; callers overwrite or erase it straight away.
    static void dropMesh(MeshEntry& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // Setting the names to 0 is what makes textureFor create the storage again when the entry is
    // reused.
    static void dropTexture(TexEntry& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.tex) glDeleteTextures(1, &t.tex);
        t.tex = t.fbo = t.depth = 0;
    }

    // Nearest filtering needs no mipmaps, so the single pixel forms a complete texture.
    static GLuint pixelTexture(const uint8_t (&px)[4]) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    }

    // Expects a current context and a final `gles`. Stops at the first program that fails, with
    // its message in `error`; whatever was made by then is freed by the destructor.
    bool init(std::string& error) {
        // The plain lit program is needed by every frame: build it now, so that a driver without what
        // the shaders need is found at start.
        if (!litProgram(0)) {
            error = buildError;
            return false;
        }
        const std::initializer_list<const char*> depthVs{kInstanceVs, kDepthVs}, depthFs{kDepthFs};
        if (!(depth.id = link("", depthVs, depthFs, gles, error))) return false;
        if (!(depthCutout.id = link("#define CUTOUT\n", depthVs, depthFs, gles, error))) return false;
        if (!(sky.id = link("", {kSkyVs}, {kSkyFs}, gles, error))) return false;
        if (!(post.id = link("", {kSkyVs}, {kPostFs}, gles, error))) return false;
        if (!(flat.id = link("", {kFlatVs}, {kFlatFs}, gles, error))) return false;
        glGenBuffers(1, &instanceBuffer);

        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatBuffer);
        // Each attribute pointer records the buffer bound at that moment, so flatBuffer must be
        // bound before them. The sky and the screen effects borrow this vertex array as well:
        // their shader reads gl_VertexID alone, but a core context draws nothing without a vertex
        // array bound.
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, r)));
        glBindVertexArray(0);

        // Both values are neutral. White multiplies by 1; 128 decodes as 128 / 255 × 2 - 1 =
        // 0.004, nearly no tilt, and 255 as 1, straight out of the surface.
        white = pixelTexture({255, 255, 255, 255});
        flatNormal = pixelTexture({128, 128, 255, 255});
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        return true;
    }

    /// Frees what belongs to meshes and textures that no longer exist, and released render textures.
    void sweep() {
        // Runs at the start of a frame, before any entry is referred to, because erasing would
        // leave such references dangling. erase returns the following iterator, so the loop
        // advances by hand in the other branch.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.mesh.expired()) {
                dropMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            auto t = it->second.texture.lock();
            const auto* rt = dynamic_cast<const RenderTexture*>(t.get());
            // A living render texture goes too once Release() has been called since its storage
            // was made. Its next use then finds no entry and starts with fresh black storage.
            if (!t || (rt && rt->releaseCount() != it->second.releases)) {
                dropTexture(it->second);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    const MeshEntry& meshFor(const std::shared_ptr<const Mesh>& mesh) {
        MeshEntry& e = meshes[mesh.get()];
        // An existing vertex array counts only if it was built from this very mesh. The arrays are
        // uploaded once, and no change made to them later is looked for.
        if (e.vao && e.mesh.lock() == mesh) return e;
        if (e.vao) dropMesh(e);
        e = MeshEntry{};
        e.mesh = mesh;
        const Mesh& m = *mesh;
        std::vector<float> v;
        v.reserve(m.positions.size() * 8);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = m.positions[i];
            // Meshes may carry fewer normals or texture coordinates than positions; an upward
            // normal and (0, 0) fill the gaps, so each vertex has its eight floats.
            const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec2 t = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        glGenVertexArrays(1, &e.vao);
        glBindVertexArray(e.vao);
        glGenBuffers(1, &e.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            // Position, normal and texture coordinates start at bytes 0, 12 and 24. The formula a
            // × 3 × 4 works because just the last of the three has two components.
            const int size = a == 2 ? 2 : 3;
            glVertexAttribPointer(a, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
        }
        glGenBuffers(1, &e.ibo);
        // The index buffer binding is part of the vertex array, so it is made while the array is
        // bound and must not be undone before the array is unbound. drawBatches then needs to bind
        // nothing but the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        e.indexCount = static_cast<GLsizei>(m.indices.size());
        // The instance attributes advance once per instance; only where they start changes per batch.
        for (GLuint a = 3; a < 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return e;
    }

    /// The GL texture for `t`, uploading CPU pixels that changed and creating render-texture storage.
    /// `mipmaps`: the texture is shown on meshes; overlay images (text that changes often) go without.
    TexEntry& textureFor(const std::shared_ptr<const Texture>& t, bool mipmaps = false) {
        // The entry stays at its place in memory when others are added, so callers may hold the
        // reference for the rest of the frame. The call may leave another texture or framebuffer
        // bound and the viewport changed; callers put back what they need.
        TexEntry& e = textures[t.get()];
        // The same address with a different owner means the earlier texture died and this one took
        // its place.
        if (e.tex && e.texture.lock() != t) dropTexture(e);
        const auto* rt = dynamic_cast<const RenderTexture*>(t.get());
        // Storage of a render texture is also given up after Release() or a change of size, so
        // that the picture and the aspect ratio follow the object.
        if (e.tex && rt && (rt->releaseCount() != e.releases || rt->width != e.width || rt->height != e.height))
            dropTexture(e);
        if (!e.tex) {
            e.texture = t;
            e.version = 0;
            e.drawn = false;
            glGenTextures(1, &e.tex);
            glBindTexture(GL_TEXTURE_2D, e.tex);
            // Render textures are clamped whatever their repeat setting says.
            linearSampling(t->repeat && !rt ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            if (rt) {
                e.width = rt->width;
                e.height = rt->height;
                e.releases = rt->releaseCount();
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                glGenFramebuffers(1, &e.fbo);
                glBindFramebuffer(GL_FRAMEBUFFER, e.fbo);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.tex, 0);
                if (rt->depth > 0) {
                    glGenRenderbuffers(1, &e.depth);
                    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
                    // A depth of 24 takes the first format and 16 the second; 0 never gets here
                    // and leaves the framebuffer without depth testing.
                    glRenderbufferStorage(GL_RENDERBUFFER, rt->depth > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                          e.width, e.height);
                    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depth);
                }
                // A new render texture starts black, not with whatever the driver left in the memory.
                glViewport(0, 0, e.width, e.height);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        // Uploads when the version number differs from the one last sent. The size test protects
        // the read by glTexImage2D: a 256 × 128 image needs 256 × 128 × 4 = 131072 bytes, and with
        // fewer the call would run past the end.
        if (!rt && e.version != t->version && t->width > 0 && t->height > 0 &&
            t->pixels.size() >= static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
            // The smaller levels are not updated by the upload itself; without this a distant
            // surface would go on showing the old picture.
            if (e.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            e.version = t->version;
            t->uploadedVersion = t->version;
        }
        // Mipmaps begin the first time a mesh shows the texture, and wait until pixels have been
        // uploaded, since they are computed from level 0.
        if (!rt && mipmaps && !e.mipmaps && e.version) {
            e.mipmaps = true;
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // Refreshed on each call, because the name changes when the storage is made anew.
        t->gpuId = e.tex;
        return e;
    }
};

// --- The service ---------------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : m_engine(engine) {}

Renderer::~Renderer() {
    m_gpu.reset();  // GL objects go while the context still exists
    m_window.reset();
}

// The window comes first because it brings the GL context that init needs. Any failure returns
// null with `error` filled in, and the half-built renderer cleans up through its destructor.
std::unique_ptr<Renderer> Renderer::create(Engine& engine, const WindowSetup& setup, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer(engine));
    r->m_window = Window::open(setup, error);
    if (!r->m_window) return nullptr;
    r->m_gpu = std::make_unique<Gpu>();
    r->m_gpu->gles = r->m_window->isGles();
    if (!r->m_gpu->init(error)) return nullptr;
    Log::info(std::string("render: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (video driver " + r->m_window->videoDriver() + ")");
    return r;
}

// Blocks until the GPU has carried out all commands given so far.
void Renderer::finish() { glFinish(); }

// --- Passes --------------------------------------------------------------------------------------------

void Renderer::Gpu::drawBatches(Program& p, std::span<const DrawBatch> batches, const std::vector<DrawInstance>& instances,
                                const Texture* target, GLuint fbo, int w, int h, bool depthOnly, RenderStats& st) {
    // Returning this early leaves program, blending and buffers as they were.
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The whole instance list is sent even when `batches` is just the opaque or the see-through
    // part, because b.first counts from the start of the full list. Giving the buffer new storage
    // spares the driver from waiting for earlier draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)), instances.data(),
                 GL_STREAM_DRAW);
    // The tracked state must match GL's before the loop, since GL is told about blending just when
    // a batch differs from it.
    BatchBlend blending = BatchBlend::Opaque;
    if (!depthOnly) glDisable(GL_BLEND);
    // The uniforms set per batch, looked up again only when the program changes.
    struct {
        GLint flipV, additive, hasTex, hasNormalMap, hasEmissionMap;
    } u{};
    auto use = [&u](Program& q) {
        u = {q["uFlipV"], q["uAdditive"], q["uHasTex"], q["uHasNormalMap"], q["uHasEmissionMap"]};
    };
    // `p` must already be in use; in the colour passes it stays current throughout, while a depth
    // pass switches between its two programs.
    Program* current = &p;
    use(p);
    for (const DrawBatch& b : batches) {
        if (depthOnly) {
            // Both depth programs must have their matrix set beforehand, as drawShadowMaps does;
            // nothing here sets it on a switch.
            Program& want = b.cutout ? depthCutout : depth;
            if (&want != current) {
                current = &want;
                glUseProgram(want.id);
                use(want);
            }
        } else if (b.blend != blending) {
            blending = b.blend;
            if (blending == BatchBlend::Opaque) {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            } else {
                glEnable(GL_BLEND);
                // Additive light can only brighten: 0.5 at alpha 0.4 over 0.3 gives 0.2 + 0.3 =
                // 0.5, where ordinary blending gives 0.2 + 0.3 × 0.6 = 0.38.
                if (blending == BatchBlend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // See-through surfaces are still tested against the depth of solid ones but write
                // none, so one pane does not hide another drawn after it.
                glDepthMask(GL_FALSE);
            }
            // Glows are seen from either side (a billboard may wind either way round).
            if (blending == BatchBlend::Additive) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            glUniform1f(u.additive, blending == BatchBlend::Additive ? 1.0f : 0.0f);
        }
        // A camera never samples the texture it is drawing into.
        const bool textured = b.texture && b.texture.get() != target;
        auto bind = [&](int unit, const std::shared_ptr<const Texture>& t, GLuint fallback) {
            // The unit is chosen before textureFor runs, because an upload binds its texture to
            // whichever unit is active and would otherwise displace another map.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, t ? textureFor(t, true).tex : fallback);
        };
        // A depth pass needs this texture too: cut-out casters test its alpha.
        bind(0, textured ? b.texture : nullptr, white);
        if (!depthOnly) {
            bind(1, b.normalMap, flatNormal);
            bind(2, b.emissionMap, white);
            glUniform1f(u.hasTex, textured ? 1.0f : 0.0f);
            glUniform1f(u.hasNormalMap, b.normalMap ? 1.0f : 0.0f);
            glUniform1f(u.hasEmissionMap, b.emissionMap ? 1.0f : 0.0f);
        }
        glActiveTexture(GL_TEXTURE0);
        if (textured && b.texture->isRenderTarget) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);  // creating render-texture storage rebinds
            glViewport(0, 0, w, h);
        }
        // Render textures hold their bottom row first, so the shader turns v into 1 - v for them.
        glUniform1f(u.flipV, textured && b.texture->isRenderTarget ? 1.0f : 0.0f);
        const Gpu::MeshEntry& m = meshFor(b.mesh);
        glBindVertexArray(m.vao);
        // Bound again because meshFor, when it has just built a mesh, leaves that mesh's vertex
        // buffer bound, and the pointers below refer to whatever is bound here.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // GLSL ES 3.00 contexts have no draw call with a first instance, so the attributes are
        // pointed at the batch's first one instead. For b.first = 10 the batch starts at byte
        // 1280, and its colour, attribute 4 of the eight, at 1280 + 64 = 1344.
        const size_t base = b.first * sizeof(DrawInstance);
        for (GLuint a = 0; a < 8; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + a * sizeof(Vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++st.drawCalls;
        ++st.batches;
        // Counts the instanced total: a mesh of 36 indices drawn 50 times adds 12 × 50 = 600.
        st.triangles += static_cast<int64_t>(m.indexCount / 3) * static_cast<int64_t>(b.count);
    }
    glBindVertexArray(0);
    // Back to the opaque state for the sky and the next camera. The depth mask matters beyond
    // drawing: glClear leaves the depth buffer untouched while it is off.
    if (!depthOnly) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glUniform1f(u.additive, 0.0f);
    }
}

namespace {

/// A fingerprint of what a shadow map would show: every caster's mesh and pose.
uint64_t castersFingerprint(const ShadowPlan& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        // Each byte is mixed in and then spread by the multiplication, so the order counts as well
        // as the values.
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const DrawBatch& b : s.batches) {
        // The address stands for the mesh. The count goes in too, so that the same poses divided
        // differently among the meshes give another result.
        const void* mesh = b.mesh.get();
        mix(&mesh, sizeof mesh);
        mix(&b.count, sizeof b.count);
    }
    for (const DrawInstance& i : s.instances) mix(&i.model, sizeof i.model);
    return h;
}

}  // namespace

// Plan entry i uses map i, and the two slots are shared by all cameras; a camera whose light view
// differs replaces what an earlier one left. Framebuffer and viewport are changed here, so
// drawCamera calls this before it binds its own.
void Renderer::Gpu::drawShadowMaps(const FramePlan& plan, RenderStats& st) {
    for (size_t i = 0; i < plan.shadows.size() && i < 2; ++i) {
        const ShadowPlan& s = plan.shadows[i];
        ShadowMap& map = shadowMaps[i];
        ShadowKept& kept = shadowKept[i];
        map.ensure(st.shadowResolution);
        // A map whose light and casters have not moved is kept; one whose casters move under a light
        // that stays (an officer walking through the moonlight) is drawn again every fourth frame.
        const uint64_t casters = castersFingerprint(s);
        const bool sameView = kept.size == map.size && kept.viewProjection == s.viewProjection;
        // Example for moving casters: a map drawn in frame 100 is kept in 101, 102 and 103, and
        // drawn again in 104, when the difference reaches 4. A light view that moved fails
        // sameView and is drawn at once.
        if (sameView && (kept.casters == casters || frameNo - kept.drawnFrame < 4)) {
            ++st.shadowMapsKept;
            continue;
        }
        kept = {s.viewProjection, casters, frameNo, map.size};
        glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
        glViewport(0, 0, map.size, map.size);
        // Set before the clear, which obeys the depth mask.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushed back a little, so that a lit surface does not shadow itself in stripes.
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The first number grows with the slope of the surface as the light sees it; the second is
        // a constant number of the smallest depth steps.
        glPolygonOffset(1.5f, 3.0f);
        // Both programs get the light's matrix now, because drawBatches may switch between them
        // from one batch to the next.
        for (Program* p : {&depth, &depthCutout}) {
            glUseProgram(p->id);
            glUniformMatrix4fv((*p)["uViewProj"], 1, GL_FALSE, &s.viewProjection[0][0]);
            glUniform1i((*p)["uTex"], 0);
        }
        glUseProgram(depth.id);
        drawBatches(depth, s.batches, s.instances, nullptr, map.fbo, map.size, map.size, true, st);
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++st.shadowMaps;
    }
}

void Renderer::Gpu::drawSky(const Graphics& g, const FramePlan& plan, int height, RenderStats& st) {
    const Environment& env = g.environment;
    glUseProgram(sky.id);
    // projection[1][1] is 1 / tan(half the vertical view angle), so this is roughly the number of
    // pixels per radian: at 1080 pixels and 60° it is 1080 × 1.732 × 0.5 = 935. The floor of 64
    // keeps the cells from growing huge in tiny pictures.
    glUniform1f(sky["uStarCells"], std::max(64.0f, static_cast<float>(height) * plan.projection[1][1] * 0.5f));
    const Mat4 inv = glm::inverse(plan.viewProjection);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(sky["uEye"], 1, &plan.cameraPosition.x);
    glUniform3f(sky["uSky"], env.skyColor.r, env.skyColor.g, env.skyColor.b);
    glUniform3f(sky["uHorizon"], env.horizonColor.r, env.horizonColor.g, env.horizonColor.b);
    glUniform3f(sky["uFogColor"], env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform1f(sky["uFogOn"], env.fog ? 1.0f : 0.0f);
    glUniform1f(sky["uStars"], env.stars);
    // The moon sits where the first directional light comes from, tinted by it.
    Vec4 moon(0, 1, 0, 1);
    // Without a directional light or a moon size, the w of 1 set above stays and the shader skips
    // the moon.
    Vec3 moonColor(0);
    for (const LightData& l : plan.lights)
        if (l.type == LightType::Directional && env.moonSize > 0) {
            // moonSize is the full width in degrees, so half of it gives the rim: a size of 2
            // gives cos 1° = 0.99985. The direction is negated because it points from the light to
            // the scene.
            moon = Vec4(-glm::normalize(l.direction), std::cos(glm::radians(env.moonSize * 0.5f)));
            // Adding 0.5 to each channel pales the tint, and the division brings the brightest
            // channel to 0.9: a light of (1, 0.5, 0) becomes (1.5, 1, 0.5) and then (0.9, 0.6,
            // 0.3). The 0.5 also keeps a black light from dividing by zero.
            const Vec3 c = l.color + Vec3(0.5f);
            moonColor = c / std::max({c.r, c.g, c.b}) * 0.9f;
            break;
        }
    glUniform4fv(sky["uMoon"], 1, &moon.x);
    glUniform3fv(sky["uMoonColor"], 1, &moonColor.x);
    // The triangle lies at depth 1, the value the buffer was cleared to, and passes the
    // less-or-equal test where nothing nearer was drawn. It need not write depth itself.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // the triangle winds counter-clockwise
    glBindVertexArray(flatVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++st.drawCalls;
}

// Expects a plan already made for this camera. `target` is null for a screen camera; otherwise it
// lets drawBatches avoid sampling the texture being drawn into.
void Renderer::Gpu::drawCamera(const Graphics& g, const Camera& cam, FramePlan& plan, GLuint fbo, int w, int h,
                               const Texture* target, RenderStats& st) {
    ++st.cameras;
    st.visible += plan.visible;
    st.culled += plan.culled;
    // Screen cameras alone set the light count; the other counters add up over all cameras drawn.
    if (!target) st.lights = static_cast<int>(plan.lights.size());
    if (!plan.shadows.empty()) drawShadowMaps(plan, st);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    // Clearing depth alone lets a later camera draw over an earlier picture without being hidden
    // by it. With any other flag nothing is cleared, and the new view shares the depth already
    // there.
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        const Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    const QualityPreset& q = g.quality();
    const bool soft = std::any_of(plan.shadows.begin(), plan.shadows.end(), [](const ShadowPlan& s) { return s.soft; });
    // Each bit names one feature, so normal maps with soft shadows give 1 + 2 + 4 = 7. One soft
    // light makes the sampling soft for both maps, since the choice is compiled into the program.
    const int features = (q.normalMaps ? 1 : 0) | (plan.shadows.empty() ? 0 : 2) | (soft ? 4 : 0);
    Program* lp = litProgram(features);
    // A variant the driver refuses is replaced by the plain program, which init has already proved
    // to build; uniforms it lacks are ignored.
    if (!lp) lp = litProgram(0);
    Program& p = *lp;
    glUseProgram(p.id);
    glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, &plan.viewProjection[0][0]);
    glUniform3fv(p["uCamRight"], 1, &plan.cameraRight.x);
    glUniform3fv(p["uCamUp"], 1, &plan.cameraUp.x);
    glUniform3fv(p["uEye"], 1, &plan.cameraPosition.x);
    glUniform3f(p["uAmbient"], g.environment.ambientLight.r, g.environment.ambientLight.g, g.environment.ambientLight.b);
    Vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights], extra[kMaxLights];
    // Lights after the eighth in the plan are left out.
    const int n = std::min(static_cast<int>(plan.lights.size()), kMaxLights);
    for (int i = 0; i < n; ++i) {
        const LightData& l = plan.lights[static_cast<size_t>(i)];
        pos[i] = Vec4(l.position, static_cast<float>(static_cast<int>(l.type)));
        dir[i] = Vec4(l.direction, l.cosOuter);
        col[i] = Vec4(l.color, l.range);
        // The shader reads 0 as "no map", so the index is shifted by one: map 0 is sent as 1 and
        // map 1 as 2.
        extra[i] = Vec4(l.cosInner, static_cast<float>(l.shadow + 1), 0, 0);
    }
    glUniform1i(p["uLightCount"], n);
    if (n > 0) {
        glUniform4fv(p["uLightPos"], n, &pos[0].x);
        glUniform4fv(p["uLightDir"], n, &dir[0].x);
        glUniform4fv(p["uLightColor"], n, &col[0].x);
        glUniform4fv(p["uLightExtra"], n, &extra[0].x);
    }
    const Environment& env = g.environment;
    // Mode 0 switches off the whole fog block in the shader, the mist and the fade at the draw end
    // included.
    glUniform4f(p["uFog"], env.fog ? static_cast<float>(static_cast<int>(env.fogMode)) : 0.0f, env.fogDensity,
                env.fogStartDistance, env.fogEndDistance);
    glUniform3f(p["uFogColor"], env.fogColor.r, env.fogColor.g, env.fogColor.b);
    // A mist height of 4 is sent as 0.25, so the density falls to about 37% at 4 m. The floor of
    // 0.01 avoids dividing by zero.
    glUniform2f(p["uMist"], env.fog ? env.mistDensity : 0.0f, 1.0f / std::max(env.mistHeight, 0.01f));
    glUniform1f(p["uDrawEnd"], qualityDrawDistance(g));
    // Units 0 to 2 are the ones drawBatches fills for each batch; the shadow maps take 3 and 4,
    // out of its way.
    glUniform1i(p["uTex"], 0);
    glUniform1i(p["uNormalMap"], 1);
    glUniform1i(p["uEmissionMap"], 2);
    if (!plan.shadows.empty()) {
        Mat4 vp[2]{Mat4(1), Mat4(1)};
        Vec4 prm[2]{Vec4(0), Vec4(0)};
        for (size_t i = 0; i < plan.shadows.size() && i < 2; ++i) {
            const ShadowPlan& s = plan.shadows[i];
            vp[i] = s.viewProjection;
            const float texelUv = 1.0f / static_cast<float>(st.shadowResolution);
            // The normal offset is one and a half shadow texels in metres: texels of 0.02 m push
            // by 0.03 m. A perspective light gets a tenth of the depth bias, because its depths
            // crowd together towards 1, where the same bias would cover a much longer distance.
            prm[i] = Vec4(s.texelWorld * 1.5f, s.perspective ? 0.00015f : 0.0015f, texelUv, 0);
            glActiveTexture(GL_TEXTURE3 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D, shadowMaps[i].texture);
        }
        // Both samplers need a depth texture behind them, even when only one map is drawn.
        if (plan.shadows.size() < 2) {
            glActiveTexture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_2D, shadowMaps[0].texture);
        }
        // Unit 0 is made active again so that later texture binds do not replace a shadow map.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(p["uShadow0"], 3);
        glUniform1i(p["uShadow1"], 4);
        glUniform1i(p["uShadowCount"], static_cast<int>(std::min<size_t>(plan.shadows.size(), 2)));
        glUniformMatrix4fv(p["uShadowVP"], 2, GL_FALSE, &vp[0][0][0]);
        glUniform4fv(p["uShadowParams"], 2, &prm[0].x);
    }

    // Opaque batches, then the sky where nothing was drawn, then the see-through ones over both.
    // (A pointer and a count: the browser build's libc++ has no span from two iterators.)
    const std::span<const DrawBatch> all(plan.batches.data(), plan.batches.size());
    // Relies on the plan listing opaque batches before transparent ones; everything from the first
    // transparent batch on counts as see-through. With none, the count equals the size and the
    // second span is empty.
    const size_t opaqueCount = std::find_if(all.begin(), all.end(), [](const DrawBatch& b) { return b.transparent; }) - all.begin();
    const std::span<const DrawBatch> opaque = all.first(opaqueCount), seeThrough = all.subspan(opaqueCount);
    drawBatches(p, opaque, plan.instances, target, fbo, w, h, false, st);
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        drawSky(g, plan, h, st);
        // The sky switched programs. The uniforms set above belong to the lit program and are
        // still in place, so selecting it is enough.
        glUseProgram(p.id);
    }
    if (!seeThrough.empty()) drawBatches(p, seeThrough, plan.instances, target, fbo, w, h, false, st);
}

void Renderer::Gpu::present(const RenderStats& st, bool effects, double time) {
    // A multisampled view resolves at its own size first; a single-sample one scales straight up.
    GLuint src = scene.fbo;
    if (st.msaa > 0) {
        // The copy needs a colour texture just when the effects will sample it; otherwise a
        // renderbuffer is enough for the second blit.
        resolve.ensure(st.sceneWidth, st.sceneHeight, 0, false, effects);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
        glBlitFramebuffer(0, 0, st.sceneWidth, st.sceneHeight, 0, 0, st.sceneWidth, st.sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        src = resolve.fbo;
    }
    if (effects) {
        // The screen effects read the view as a texture on their way to the window.
        const GLuint picture = st.msaa > 0 ? resolve.texture : scene.texture;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, st.width, st.height);
        // The triangle must cover the window unconditionally, so depth, blending and culling are
        // off for it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(post.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture);
        glUniform1i(post["uScene"], 0);
        glUniform2f(post["uResolution"], static_cast<float>(st.width), static_cast<float>(st.height));
        // Wrapped at 1000 seconds, because a float loses the fine fractions the grain depends on
        // as the number grows.
        glUniform1f(post["uTime"], static_cast<float>(std::fmod(time, 1000.0)));
        // Corners lose up to half their light. The grain moves a black pixel by at most ±0.0175,
        // and a white one by 0.4 of that, ±0.007.
        glUniform2f(post["uEffects"], 0.5f, 0.035f);
        glBindVertexArray(flatVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes are copied pixel for pixel; linear filtering is needed just when the render
    // scale stretches the view.
    glBlitFramebuffer(0, 0, st.sceneWidth, st.sceneHeight, 0, 0, st.width, st.height, GL_COLOR_BUFFER_BIT,
                      st.sceneWidth == st.width && st.sceneHeight == st.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Must precede drawLines and drawOverlay, which rely on the program, vertex array, buffer and
// blending chosen here. Depth testing and culling stay off until the next render() turns them on.
void Renderer::Gpu::beginFlat() {
    glUseProgram(flat.id);
    glUniform1i(flat["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    flatVerts.clear();
}

void Renderer::Gpu::flushFlat(GLenum mode, RenderStats& st) {
    // An empty list costs no draw call, so drawOverlay can flush at each texture change, the first
    // included.
    if (flatVerts.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVerts.size() * sizeof(FlatVertex)), flatVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(flatVerts.size()));
    ++st.drawCalls;
    flatVerts.clear();
}

// Endpoints are in world space. With the depth test off, lines show through walls as well.
void Renderer::Gpu::drawLines(const std::vector<DebugLine>& lines, const Mat4& viewProjection, RenderStats& st) {
    glUniformMatrix4fv(flat["uViewProj"], 1, GL_FALSE, &viewProjection[0][0]);
    glBindTexture(GL_TEXTURE_2D, white);
    for (const DebugLine& l : lines) {
        const Color& c = l.color;
        flatVerts.push_back({l.from.x, l.from.y, l.from.z, 0, 0, c.r, c.g, c.b, c.a});
        flatVerts.push_back({l.to.x, l.to.y, l.to.z, 0, 0, c.r, c.g, c.b, c.a});
    }
    flushFlat(GL_LINES, st);
}

void Renderer::Gpu::drawOverlay(const std::vector<OverlayItem>& queued, int width, int height, RenderStats& st) {
    // Pixels (origin bottom-left) to clip space.
    const Mat4 px = glm::translate(Mat4(1), Vec3(-1, -1, 0)) *
                    glm::scale(Mat4(1), Vec3(2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height), 1));
    // In a window 1280 wide, x = 0 lands at -1, 640 at 0 and 1280 at 1.
    glUniformMatrix4fv(flat["uViewProj"], 1, GL_FALSE, &px[0][0]);
    const Texture* bound = nullptr;
    bool first = true;
    // Pointers are sorted, so the queue itself keeps its order and no texture reference is copied.
    // The sort must be stable, since items of one layer are drawn back to front as they were
    // queued.
    std::vector<const OverlayItem*> items(queued.size());
    for (size_t i = 0; i < queued.size(); ++i) items[i] = &queued[i];
    std::stable_sort(items.begin(), items.end(), [](const OverlayItem* a, const OverlayItem* b) { return a->layer < b->layer; });
    for (const OverlayItem* item : items) {
        const OverlayItem& it = *item;
        // `first` is needed because a solid item has a null texture, which equals the initial
        // `bound`; without it the white texture might never be bound.
        if (first || it.texture.get() != bound) {
            // The waiting vertices belong to the previous texture and have to be drawn before
            // another is bound.
            flushFlat(GL_TRIANGLES, st);
            bound = it.texture.get();
            first = false;
            glBindTexture(GL_TEXTURE_2D, it.texture ? textureFor(it.texture).tex : white);
            // textureFor may just have created storage for a render texture, which binds its
            // framebuffer and sets its viewport, so the window's are restored.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        }
        // Render textures hold their first row at the bottom; images at the top.
        const bool flip = it.texture && it.texture->isRenderTarget;
        // For a whole render texture v0 becomes 1 and v1 becomes 0, so its last row appears at the
        // top of the rectangle.
        const float v0 = flip ? 1 - it.uvMin.y : it.uvMin.y, v1 = flip ? 1 - it.uvMax.y : it.uvMax.y;
        const Color& c = it.color;
        // uvMin is the top-left of the picture, drawn at the rectangle's top (max.y).
        const FlatVertex tl{it.min.x, it.max.y, 0, it.uvMin.x, v0, c.r, c.g, c.b, c.a};
        const FlatVertex tr{it.max.x, it.max.y, 0, it.uvMax.x, v0, c.r, c.g, c.b, c.a};
        const FlatVertex bl{it.min.x, it.min.y, 0, it.uvMin.x, v1, c.r, c.g, c.b, c.a};
        const FlatVertex br{it.max.x, it.min.y, 0, it.uvMax.x, v1, c.r, c.g, c.b, c.a};
        // Two triangles sharing the diagonal from bottom-left to top-right; beginFlat turned
        // culling off, so their winding does not matter.
        flatVerts.insert(flatVerts.end(), {bl, br, tr, bl, tr, tl});
    }
    flushFlat(GL_TRIANGLES, st);
}

// Reads the framebuffer bound at the time, which render() has made the window's, and returns the
// rows top first.
void Renderer::Gpu::readPixels(int width, int height, FrameCapture& out) {
    out.width = width;
    out.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.rgba.resize(raw.size());
    // Rows are reversed: for a height of 3, output row 0 comes from raw row 2 and row 2 from raw
    // row 0.
    for (int y = 0; y < height; ++y)  // GL's first row is the bottom one
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, out.rgba.data() + static_cast<size_t>(y) * row);
}

// --- One frame -----------------------------------------------------------------------------------------

void Renderer::render() {
    const auto t0 = std::chrono::steady_clock::now();
    Gpu& gpu = *m_gpu;
    auto* graphics = m_engine.service<Graphics>();
    auto* overlay = m_engine.service<Overlay>();
    RenderStats st;
    m_window->drawableSize(st.width, st.height);
    // A skipped frame is not counted in the statistics, and a requested capture stays pending
    // until a frame is drawn.
    if (st.width <= 0 || st.height <= 0 || !graphics) return;  // minimised
    gpu.sweep();

    const QualityPreset& q = graphics->quality();
    // Rounded to the nearest pixel, and at least 1 so that the aspect ratio below stays valid:
    // 1920 at a scale of 0.75 gives 1440.
    st.sceneWidth = std::max(1, static_cast<int>(std::lround(st.width * q.renderScale)));
    st.sceneHeight = std::max(1, static_cast<int>(std::lround(st.height * q.renderScale)));
    st.msaa = std::min(q.msaa, gpu.maxSamples);
    st.shadowResolution = q.shadowResolution;
    st.effects = q.effects;
    // The window can be drawn into directly when the view has its size, one sample per pixel and
    // no effects to apply.
    const bool offscreen = st.sceneWidth != st.width || st.sceneHeight != st.height || st.msaa > 0 || st.effects;
    const double time = m_engine.time().time;
    ++gpu.frameNo;

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less, because the sky is drawn at exactly the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind their front faces by the right-hand rule in the game's left-handed axes, which
    // shows as clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);

    // Cameras in depth order: render-texture cameras first, so that screen cameras show this frame's pictures.
    std::vector<const Camera*> cams(graphics->cameras().begin(), graphics->cameras().end());
    // Cameras of equal depth keep the order in which Graphics lists them.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
        return a->depth < b->depth;
    });
    // The screen cameras are planned first: a render-texture camera whose picture no screen camera and
    // no overlay item shows this frame (a portal behind the player) keeps its last picture undrawn.
    const float screenAspect = static_cast<float>(st.sceneWidth) / static_cast<float>(st.sceneHeight);
    std::vector<const Camera*> screen;
    for (const Camera* c : cams)
        if (!c->targetTexture) screen.push_back(c);
    // The extra plan at the end is the scratch for render-texture cameras. The vector grows here,
    // before any reference into it is taken, because growing moves the plans.
    if (gpu.plans.size() < screen.size() + 1) gpu.plans.resize(screen.size() + 1);
    const auto planned = std::chrono::steady_clock::now();
    for (size_t i = 0; i < screen.size(); ++i) planFrame(*graphics, *screen[i], screenAspect, gpu.plans[i], time, true);
    st.planMs += msSince(planned);
    auto shown = [&](const Texture* t) {
        for (size_t i = 0; i < screen.size(); ++i)
            if (std::find(gpu.plans[i].texturesShown.begin(), gpu.plans[i].texturesShown.end(), t) != gpu.plans[i].texturesShown.end())
                return true;
        if (overlay)
            for (const OverlayItem& it : overlay->queue().items())
                if (it.texture.get() == t) return true;
        return false;
    };
    FramePlan& scratch = gpu.plans[screen.size()];
    for (const Camera* c : cams) {
        if (!c->targetTexture) continue;
        const std::shared_ptr<const Texture> t = c->targetTexture;
        // Creates the storage when it is missing, so e.width and e.height are set for the aspect
        // ratio below. The reference survives the textures that drawCamera may add.
        Gpu::TexEntry& e = gpu.textureFor(t);
        // A texture without a picture yet is drawn even if nothing shows it; new storage after
        // Release() or a resize resets `drawn` and so counts as one.
        if (e.drawn && !shown(t.get())) {
            ++st.camerasSkipped;
            continue;
        }
        const auto p0 = std::chrono::steady_clock::now();
        planFrame(*graphics, *c, static_cast<float>(e.width) / static_cast<float>(e.height), scratch, time, false);
        st.planMs += msSince(p0);
        gpu.drawCamera(*graphics, *c, scratch, e.fbo, e.width, e.height, t.get(), st);
        e.drawn = true;
    }

    // The scene itself is a texture just when the effects read it directly; with multisampling
    // they read the resolved copy.
    if (offscreen) gpu.scene.ensure(st.sceneWidth, st.sceneHeight, st.msaa, true, st.effects && st.msaa == 0);
    const GLuint sceneFbo = offscreen ? gpu.scene.fbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, st.sceneWidth, st.sceneHeight);
    glDepthMask(GL_TRUE);
    // Cleared once for all screen cameras, since those that clear depth alone or nothing would
    // otherwise start over leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < screen.size(); ++i)
        gpu.drawCamera(*graphics, *screen[i], gpu.plans[i], sceneFbo, st.sceneWidth, st.sceneHeight, nullptr, st);
    if (offscreen) {
        gpu.present(st, st.effects, time);
        if (st.effects) ++st.drawCalls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, st.width, st.height);

    // Flat passes on the window: debug lines over the scene, then the overlay.
    gpu.beginFlat();
    const Camera* mainCam = graphics->mainCamera();
    if (m_engine.debugView() && mainCam) {
        std::vector<DebugLine> lines;
        // Any service that also implements DebugDrawSource contributes lines; the cast yields null
        // for the others.
        for (Service* s : m_engine.services())
            if (auto* src = dynamic_cast<const DebugDrawSource*>(s)) src->debugLines(lines);
        const float aspect = static_cast<float>(st.width) / static_cast<float>(st.height);
        gpu.drawLines(lines, mainCam->projectionMatrix(aspect, qualityDrawDistance(*graphics)) * mainCam->worldToCameraMatrix(), st);
    }
    if (overlay && !overlay->queue().items().empty()) gpu.drawOverlay(overlay->queue().items(), st.width, st.height, st);
    glBindVertexArray(0);
    glDisable(GL_BLEND);

    // Taken before the capture and the swap, so reading pixels back or waiting for the display
    // does not count as the renderer's time.
    st.cpuMs = msSince(t0);
    m_stats = st;
    ++m_frames;
    m_cpuTotal += st.cpuMs;
    m_cpuMax = std::max(m_cpuMax, st.cpuMs);
    m_drawTotal += st.drawCalls;
    // One request gives one capture. It has to come before the swap, after which the back buffer's
    // contents are undefined.
    if (m_captureNext) {
        m_captureNext = false;
        gpu.readPixels(st.width, st.height, m_capture);
    }
    if (m_present) m_window->swap();
}

void Renderer::shutdown() {
    // Without a drawn frame there is nothing to report, and the averages below would divide by
    // zero.
    if (!m_frames) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "render: %lld frames, %.1f draw calls and %.2f ms in the renderer per frame (max %.2f ms); last frame "
                  "%d×%d, view %d×%d, %d visible, %d culled",
                  static_cast<long long>(m_frames), static_cast<double>(m_drawTotal) / static_cast<double>(m_frames),
                  m_cpuTotal / static_cast<double>(m_frames), m_cpuMax, m_stats.width, m_stats.height, m_stats.sceneWidth,
                  m_stats.sceneHeight, m_stats.visible, m_stats.culled);
    Log::info(line);
}

}  // namespace lt
