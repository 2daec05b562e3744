#include "runtime/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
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

static_assert(sizeof(DrawInstance) == 96, "instance attributes are read as 6 × vec4");

constexpr int kMaxLights = 8;

// Shaders are written once for GLSL ES 3.00; a desktop core context gets a "#version 330 core" header.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
uniform mat4 uViewProj;
uniform float uFlipV;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Normals of a scaled object: M * S^-2 equals the inverse transpose for rotation and scale.
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uHasTex;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w type (0 spot, 1 directional, 2 point)
uniform vec4 uLightDir[8];    // xyz direction, w cosine of the cone edge
uniform vec4 uLightColor[8];  // rgb colour × intensity, w range
uniform float uLightInner[8]; // cosine inside which a spot is at full strength
uniform vec4 uFog;            // x mode (0 off, 1 linear, 2 exp, 3 exp2), y density, z start, w end
uniform vec3 uFogColor;
uniform float uDrawEnd;       // > 0: the view closes in fog by this distance
void main() {
    vec4 albedo = vColor;
    if (uHasTex > 0.5) albedo *= texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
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
            if (type == 0) att *= smoothstep(uLightDir[i].w, uLightInner[i], dot(-l, uLightDir[i].xyz));
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    vec3 rgb = albedo.rgb * light + vEmission;
    if (uFog.x > 0.5) {
        float dist = length(vWorld - uEye);
        float f;
        if (uFog.x < 1.5) f = (uFog.w - dist) / max(uFog.w - uFog.z, 1e-4);
        else if (uFog.x < 2.5) f = exp(-uFog.y * dist);
        else f = exp(-(uFog.y * dist) * (uFog.y * dist));
        if (uDrawEnd > 0.0) f *= clamp((uDrawEnd - dist) / (0.25 * uDrawEnd), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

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

const char* kFlatFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

/// One vertex of the overlay and of debug lines: position, uv, colour.
struct FlatVertex {
    float x, y, z, u, v;
    float r, g, b, a;
};

GLuint compile(GLenum kind, const char* body, bool gles, std::string& error) {
    const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const char* parts[2] = {header, body};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, parts, nullptr);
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

GLuint link(const char* vs, const char* fs, bool gles, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, gles, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, gles, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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

/// A framebuffer with a colour and a depth renderbuffer (the 3D view at the render scale).
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
    void ensure(int w, int h, int s, bool withDepth) {
        if (fbo && width == w && height == h && samples == s) return;
        release();
        width = w;
        height = h;
        samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// --- GPU state -----------------------------------------------------------------------------------------

struct Renderer::Gpu {
    bool gles = true;
    GLuint lit = 0, flat = 0;
    struct {
        GLint viewProj, flipV, tex, hasTex, eye, ambient, lightCount, lightPos, lightDir, lightColor, lightInner, fog,
            fogColor, drawEnd;
    } u{};
    GLint flatViewProj = -1, flatTex = -1;
    GLuint instanceBuffer = 0;
    GLuint flatVao = 0, flatBuffer = 0;
    GLuint white = 0;  // 1×1 white texture for untextured draws
    int maxSamples = 0;
    Target scene, resolve;

    struct MeshEntry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes;

    struct TexEntry {
        std::weak_ptr<const Texture> texture;
        GLuint tex = 0, fbo = 0, depth = 0;
        int width = 0, height = 0;
        uint64_t version = 0;   // CPU pixels uploaded
        uint64_t releases = 0;  // render texture Release() calls seen
        bool mipmaps = false;   // kept for textures that meshes show (shrunk with distance)
    };
    std::unordered_map<const Texture*, TexEntry> textures;

    FramePlan plan;
    std::vector<FlatVertex> flatVerts;

    /// Draws one camera's view into `fbo` (`w` × `h`); `target` is the texture behind it, if any.
    void drawCamera(const Graphics& g, const Camera& cam, GLuint fbo, int w, int h, const Texture* target, RenderStats& st);
    /// Shows the 3D view drawn at the render scale (and multisampled) in the window.
    void present(const RenderStats& st);
    void beginFlat();
    void flushFlat(GLenum mode, RenderStats& st);
    void drawLines(const std::vector<DebugLine>& lines, const Mat4& viewProjection, RenderStats& st);
    /// The overlay by layer, then queue order, one draw call per run of items with one texture.
    void drawOverlay(const std::vector<OverlayItem>& items, int width, int height, RenderStats& st);
    void readPixels(int width, int height, FrameCapture& out);

    ~Gpu() {
        for (auto& [k, m] : meshes) dropMesh(m);
        for (auto& [k, t] : textures) dropTexture(t);
        scene.release();
        resolve.release();
        const GLuint buffers[] = {instanceBuffer, flatBuffer};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &flatVao);
        glDeleteTextures(1, &white);
        glDeleteProgram(lit);
        glDeleteProgram(flat);
    }

    static void dropMesh(MeshEntry& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    static void dropTexture(TexEntry& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.tex) glDeleteTextures(1, &t.tex);
        t.tex = t.fbo = t.depth = 0;
    }

    bool init(std::string& error) {
        lit = link(kLitVs, kLitFs, gles, error);
        if (!lit) return false;
        flat = link(kFlatVs, kFlatFs, gles, error);
        if (!flat) return false;
        auto loc = [&](const char* n) { return glGetUniformLocation(lit, n); };
        u = {loc("uViewProj"), loc("uFlipV"), loc("uTex"), loc("uHasTex"), loc("uEye"), loc("uAmbient"),
             loc("uLightCount"), loc("uLightPos"), loc("uLightDir"), loc("uLightColor"), loc("uLightInner"),
             loc("uFog"), loc("uFogColor"), loc("uDrawEnd")};
        flatViewProj = glGetUniformLocation(flat, "uViewProj");
        flatTex = glGetUniformLocation(flat, "uTex");
        glGenBuffers(1, &instanceBuffer);

        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatBuffer);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, r)));
        glBindVertexArray(0);

        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        return true;
    }

    /// Frees what belongs to meshes and textures that no longer exist, and released render textures.
    void sweep() {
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
        if (e.vao && e.mesh.lock() == mesh) return e;
        if (e.vao) dropMesh(e);
        e = MeshEntry{};
        e.mesh = mesh;
        const Mesh& m = *mesh;
        std::vector<float> v;
        v.reserve(m.positions.size() * 8);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = m.positions[i];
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
            const int size = a == 2 ? 2 : 3;
            glVertexAttribPointer(a, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
        }
        glGenBuffers(1, &e.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        e.indexCount = static_cast<GLsizei>(m.indices.size());
        for (GLuint a = 3; a < 9; ++a) glEnableVertexAttribArray(a);
        glBindVertexArray(0);
        return e;
    }

    /// The GL texture for `t`, uploading CPU pixels that changed and creating render-texture storage.
    /// `mipmaps`: the texture is shown on meshes; overlay images (text that changes often) go without.
    TexEntry& textureFor(const std::shared_ptr<const Texture>& t, bool mipmaps = false) {
        TexEntry& e = textures[t.get()];
        if (e.tex && e.texture.lock() != t) dropTexture(e);
        const auto* rt = dynamic_cast<const RenderTexture*>(t.get());
        if (e.tex && rt && (rt->releaseCount() != e.releases || rt->width != e.width || rt->height != e.height))
            dropTexture(e);
        if (!e.tex) {
            e.texture = t;
            e.version = 0;
            glGenTextures(1, &e.tex);
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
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
        if (!rt && e.version != t->version && t->width > 0 && t->height > 0 &&
            t->pixels.size() >= static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) {
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
            if (e.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            e.version = t->version;
            t->uploadedVersion = t->version;
        }
        if (!rt && mipmaps && !e.mipmaps && e.version) {
            e.mipmaps = true;
            glBindTexture(GL_TEXTURE_2D, e.tex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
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

void Renderer::finish() { glFinish(); }

// --- Passes --------------------------------------------------------------------------------------------

void Renderer::Gpu::drawCamera(const Graphics& g, const Camera& cam, GLuint fbo, int w, int h, const Texture* target,
                               RenderStats& st) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        const Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    const auto planned = std::chrono::steady_clock::now();
    planFrame(g, cam, static_cast<float>(w) / static_cast<float>(h), plan);
    st.planMs += msSince(planned);
    ++st.cameras;
    st.visible += plan.visible;
    st.culled += plan.culled;
    if (!target) st.lights = static_cast<int>(plan.lights.size());
    if (plan.instances.empty()) return;

    glUseProgram(lit);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &plan.viewProjection[0][0]);
    glUniform3fv(u.eye, 1, &plan.cameraPosition.x);
    glUniform3f(u.ambient, g.environment.ambientLight.r, g.environment.ambientLight.g, g.environment.ambientLight.b);
    Vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
    float inner[kMaxLights] = {};
    const int n = std::min(static_cast<int>(plan.lights.size()), kMaxLights);
    for (int i = 0; i < n; ++i) {
        const LightData& l = plan.lights[static_cast<size_t>(i)];
        pos[i] = Vec4(l.position, static_cast<float>(static_cast<int>(l.type)));
        dir[i] = Vec4(l.direction, l.cosOuter);
        col[i] = Vec4(l.color, l.range);
        inner[i] = l.cosInner;
    }
    glUniform1i(u.lightCount, n);
    if (n > 0) {
        glUniform4fv(u.lightPos, n, &pos[0].x);
        glUniform4fv(u.lightDir, n, &dir[0].x);
        glUniform4fv(u.lightColor, n, &col[0].x);
        glUniform1fv(u.lightInner, n, inner);
    }
    glUniform4f(u.fog, g.environment.fog ? static_cast<float>(static_cast<int>(g.environment.fogMode)) : 0.0f, g.environment.fogDensity,
                g.environment.fogStartDistance, g.environment.fogEndDistance);
    glUniform3f(u.fogColor, g.environment.fogColor.r, g.environment.fogColor.g, g.environment.fogColor.b);
    glUniform1f(u.drawEnd, qualityDrawDistance(g));
    glUniform1i(u.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(DrawInstance)),
                 plan.instances.data(), GL_STREAM_DRAW);
    bool blending = false;
    glDisable(GL_BLEND);
    for (const DrawBatch& b : plan.batches) {
        if (b.transparent != blending) {
            blending = b.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        // A camera never samples the texture it is drawing into.
        const bool textured = b.texture && b.texture.get() != target;
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, textureFor(b.texture, true).tex);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);  // creating render-texture storage rebinds
            glViewport(0, 0, w, h);
        } else {
            glBindTexture(GL_TEXTURE_2D, white);
        }
        glUniform1f(u.hasTex, textured ? 1.0f : 0.0f);
        glUniform1f(u.flipV, textured && b.texture->isRenderTarget ? 1.0f : 0.0f);
        const Gpu::MeshEntry& m = meshFor(b.mesh);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const size_t base = b.first * sizeof(DrawInstance);
        for (GLuint a = 0; a < 6; ++a) {
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + a * sizeof(Vec4)));
            glVertexAttribDivisor(3 + a, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++st.drawCalls;
        ++st.batches;
        st.triangles += static_cast<int64_t>(m.indexCount / 3) * static_cast<int64_t>(b.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::Gpu::present(const RenderStats& st) {
    // A multisampled view resolves at its own size first; a single-sample one scales straight up.
    GLuint src = scene.fbo;
    if (st.msaa > 0) {
        resolve.ensure(st.sceneWidth, st.sceneHeight, 0, false);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
        glBlitFramebuffer(0, 0, st.sceneWidth, st.sceneHeight, 0, 0, st.sceneWidth, st.sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        src = resolve.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, st.sceneWidth, st.sceneHeight, 0, 0, st.width, st.height, GL_COLOR_BUFFER_BIT,
                      st.sceneWidth == st.width && st.sceneHeight == st.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Gpu::beginFlat() {
    glUseProgram(flat);
    glUniform1i(flatTex, 0);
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
    if (flatVerts.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVerts.size() * sizeof(FlatVertex)), flatVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(flatVerts.size()));
    ++st.drawCalls;
    flatVerts.clear();
}

void Renderer::Gpu::drawLines(const std::vector<DebugLine>& lines, const Mat4& viewProjection, RenderStats& st) {
    glUniformMatrix4fv(flatViewProj, 1, GL_FALSE, &viewProjection[0][0]);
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
    glUniformMatrix4fv(flatViewProj, 1, GL_FALSE, &px[0][0]);
    const Texture* bound = nullptr;
    bool first = true;
    std::vector<const OverlayItem*> items(queued.size());
    for (size_t i = 0; i < queued.size(); ++i) items[i] = &queued[i];
    std::stable_sort(items.begin(), items.end(), [](const OverlayItem* a, const OverlayItem* b) { return a->layer < b->layer; });
    for (const OverlayItem* item : items) {
        const OverlayItem& it = *item;
        if (first || it.texture.get() != bound) {
            flushFlat(GL_TRIANGLES, st);
            bound = it.texture.get();
            first = false;
            glBindTexture(GL_TEXTURE_2D, it.texture ? textureFor(it.texture).tex : white);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
        }
        // Render textures hold their first row at the bottom; images at the top.
        const bool flip = it.texture && it.texture->isRenderTarget;
        const float v0 = flip ? 1 - it.uvMin.y : it.uvMin.y, v1 = flip ? 1 - it.uvMax.y : it.uvMax.y;
        const Color& c = it.color;
        // uvMin is the top-left of the picture, drawn at the rectangle's top (max.y).
        const FlatVertex tl{it.min.x, it.max.y, 0, it.uvMin.x, v0, c.r, c.g, c.b, c.a};
        const FlatVertex tr{it.max.x, it.max.y, 0, it.uvMax.x, v0, c.r, c.g, c.b, c.a};
        const FlatVertex bl{it.min.x, it.min.y, 0, it.uvMin.x, v1, c.r, c.g, c.b, c.a};
        const FlatVertex br{it.max.x, it.min.y, 0, it.uvMax.x, v1, c.r, c.g, c.b, c.a};
        flatVerts.insert(flatVerts.end(), {bl, br, tr, bl, tr, tl});
    }
    flushFlat(GL_TRIANGLES, st);
}

void Renderer::Gpu::readPixels(int width, int height, FrameCapture& out) {
    out.width = width;
    out.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    out.rgba.resize(raw.size());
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
    if (st.width <= 0 || st.height <= 0 || !graphics) return;  // minimised
    gpu.sweep();

    const QualityPreset& q = graphics->quality();
    st.sceneWidth = std::max(1, static_cast<int>(std::lround(st.width * q.renderScale)));
    st.sceneHeight = std::max(1, static_cast<int>(std::lround(st.height * q.renderScale)));
    st.msaa = std::min(q.msaa, gpu.maxSamples);
    const bool offscreen = st.sceneWidth != st.width || st.sceneHeight != st.height || st.msaa > 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind their front faces by the right-hand rule in the game's left-handed axes, which
    // shows as clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);

    // Cameras in depth order: render-texture cameras first, so that screen cameras show this frame's pictures.
    std::vector<const Camera*> cams(graphics->cameras().begin(), graphics->cameras().end());
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
        return a->depth < b->depth;
    });
    for (const Camera* c : cams) {
        if (!c->targetTexture) continue;
        const std::shared_ptr<const Texture> t = c->targetTexture;
        Gpu::TexEntry& e = gpu.textureFor(t);
        gpu.drawCamera(*graphics, *c, e.fbo, e.width, e.height, t.get(), st);
    }

    if (offscreen) gpu.scene.ensure(st.sceneWidth, st.sceneHeight, st.msaa, true);
    const GLuint sceneFbo = offscreen ? gpu.scene.fbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, st.sceneWidth, st.sceneHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* c : cams)
        if (!c->targetTexture) gpu.drawCamera(*graphics, *c, sceneFbo, st.sceneWidth, st.sceneHeight, nullptr, st);
    if (offscreen) gpu.present(st);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, st.width, st.height);

    // Flat passes on the window: debug lines over the scene, then the overlay.
    gpu.beginFlat();
    const Camera* mainCam = graphics->mainCamera();
    if (m_engine.debugView() && mainCam) {
        std::vector<DebugLine> lines;
        for (Service* s : m_engine.services())
            if (auto* src = dynamic_cast<const DebugDrawSource*>(s)) src->debugLines(lines);
        const float aspect = static_cast<float>(st.width) / static_cast<float>(st.height);
        gpu.drawLines(lines, mainCam->projectionMatrix(aspect, qualityDrawDistance(*graphics)) * mainCam->worldToCameraMatrix(), st);
    }
    if (overlay && !overlay->queue().items().empty()) gpu.drawOverlay(overlay->queue().items(), st.width, st.height, st);
    glBindVertexArray(0);
    glDisable(GL_BLEND);

    st.cpuMs = msSince(t0);
    m_stats = st;
    ++m_frames;
    m_cpuTotal += st.cpuMs;
    m_cpuMax = std::max(m_cpuMax, st.cpuMs);
    m_drawTotal += st.drawCalls;
    if (m_captureNext) {
        m_captureNext = false;
        gpu.readPixels(st.width, st.height, m_capture);
    }
    if (m_present) m_window->swap();
}

void Renderer::shutdown() {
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
