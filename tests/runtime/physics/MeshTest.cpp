// Meshes (primitives, OBJ models, the asset field) and the static geometry the navmesh is baked from.
#include "PhysicsFixture.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "runtime/physics/StaticGeometry.h"
#include "runtime/scene/Mesh.h"

using namespace lt;
using namespace lt::test;

namespace {

/// Every triangle's (b − a) × (c − a) points away from `centre` (for convex shapes around it).
void expectOutward(const std::vector<Vec3>& v, const std::vector<uint32_t>& idx, Vec3 centre, const std::string& what) {
    // Whole triangles are needed for the loop to read idx[i + 1] and idx[i + 2]. A failed assert
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(idx.size() % 3, 0u) << what;
    int inward = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // The normal is compared with the direction from the centre to the triangle's centroid. A
        // triangle without area has a zero normal and counts as inward too, so degenerate ones are
        // caught as well.
        if (glm::dot(n, (a + b + c) / 3.0f - centre) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << what << ": triangles facing inward";
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
}

}  // namespace

TEST(MeshTest, PrimitivesHaveTheUsualSizesAndFaceOutward) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"cube", Vec3(-0.5f), Vec3(0.5f)},
        {"sphere", Vec3(-0.5f), Vec3(0.5f)},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::primitive(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m, Mesh::primitive(c.name)) << "one shared object";
        EXPECT_LT(glm::length(m->boundsMin - c.min), 1e-3f);
        EXPECT_LT(glm::length(m->boundsMax - c.max), 1e-3f);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        // Winding agrees with the normals everywhere.
        int against = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], cc = m->positions[m->indices[i + 2]];
            const Vec3 n = glm::cross(b - a, cc - a);
            // The winding is compared with the summed normals of the first and third corners; a
            // triangle without area gives 0 and counts as a mismatch.
            if (glm::dot(n, m->normals[m->indices[i]] + m->normals[m->indices[i + 2]]) <= 0) ++against;
        }
        EXPECT_EQ(against, 0);
        // Plane and quad are flat and contain the origin, so the direction from the centre to any
        // centroid lies in the surface and the dot product is 0. The outward check would count all
        // their triangles as inward.
        if (std::string(c.name) != "plane" && std::string(c.name) != "quad") expectOutward(m->positions, m->indices, Vec3(0), c.name);
    }
    EXPECT_FALSE(Mesh::primitive("teapot"));
    // The quad faces −z: seen from there, u grows to the viewer's right (+x).
    auto quad = Mesh::primitive("quad");
    EXPECT_NEAR(quad->normals[0].z, -1, 1e-6f);
    // The quad is 1 wide around x 0, so u = x + 0.5 runs from 0 at the left edge to 1 at the
    // right.
    for (size_t i = 0; i < quad->positions.size(); ++i) EXPECT_NEAR(quad->uvs[i].x, quad->positions[i].x + 0.5f, 1e-5f);
}

TEST(MeshTest, ObjModelsLoadAndBadOnesSayWhereTheyFail) {
    const std::string dir = makeTempDir("lt-mesh");
    // A unit square as one polygon (with texture coordinates and a negative index) plus a triangle
    // without normals.
    writeFile(dir, "models/tile.obj",
              "# tile\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 1 0\n"
              "f 1/1/1 4/4/1 3/3/1 -3/2/1\nv 0 1 0\nf 1 5 2\n");
    std::string error;
    // The index −3 counts back from the vertices read so far: with four of them, −1 is the fourth
    // and −3 the second. The square's corners are therefore 1, 4, 3, 2.
    auto m = Mesh::loadObj(dir + "/models/tile.obj", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->indices.size(), 9u);  // the quad fanned into two triangles, plus one
    // The y of 1 comes from the fifth vertex, which is defined after the first face, so vertices
    // and faces may be mixed in the file.
    EXPECT_EQ(m->boundsMax, Vec3(1, 1, 1));
    EXPECT_NEAR(m->uvs[0].y, 1, 1e-6f) << "OBJ's bottom-left origin flipped to top-left";
    // The last triangle names no normals, so the loader has to supply some; unit length is
    // required of those as well.
    for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);

    writeFile(dir, "models/bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n");
    EXPECT_FALSE(Mesh::loadObj(dir + "/models/bad.obj", error));
    EXPECT_NE(error.find("bad.obj:3: bad vertex index"), std::string::npos) << error;

    // As level data: primitives by name, models under assets/ only.
    struct Case {
        Json value;
        bool ok;
        const char* errorPart;
    };
    // A plain string may be a primitive's name or a model path, and an object names the primitive
    // explicitly. Paths that climb out with ".." or start at the root are refused before any file
    // is opened, as their message differs from that of a missing file.
    const Case cases[] = {
        {"cube", true, ""},
        {Json{{"primitive", "sphere"}}, true, ""},
        {"models/tile.obj", true, ""},
        {Json{{"primitive", "teapot"}}, false, "unknown primitive"},
        {"../secret.obj", false, "must be relative"},
        {"/etc/model.obj", false, "must be relative"},
        {"models/missing.obj", false, "cannot open"},
        {"models/tile.png", false, "neither a primitive"},
        {42, false, "expected a primitive name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Cleared for each case, so that a message left by the one before cannot satisfy the
        // search below.
        error.clear();
        auto a = AssetTraits<Mesh>::load(c.value, dir, error);
        EXPECT_EQ(bool(a), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    // Removed last because the cases above still load tile.obj from this directory.
    std::filesystem::remove_all(dir);
}

// A mesh collider without a body keeps its triangles, which are hit from the front only; with a
// dynamic body its convex hull is used, so it can rest on the ground.
TEST_F(PhysicsTest, MeshCollidersCollideFromOutsideAndBodiesUseTheHull) {
    load(R"({"id": "rock", "name": "rock", "position": [0, 1, 5], "scale": [2, 2, 2],
             "components": [{"type": "MeshCollider", "mesh": "sphere"}]},
            {"id": "ball", "name": "ball", "position": [6, 3, 0],
             "components": [{"type": "MeshCollider", "mesh": "cube"}, {"type": "Rigidbody"}]})");
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::all(), hit));
    EXPECT_EQ(hit.object->name(), "rock");
    // The mesh has radius 0.5 and is scaled by 2, so its near side is at z 5 − 1 = 4. The
    // tolerance is wider than for boxes because flat triangles only approximate the sphere.
    EXPECT_NEAR(hit.distance, 4, 0.02f);  // a 2 m sphere around z = 5
    EXPECT_FALSE(physics().raycast({0, 1, 5}, {0, 0, 1}, 20, LayerMask::all(), hit)) << "from inside: no back faces";
    w.stepSeconds(2);
    EXPECT_NEAR(w.obj("ball")->transform().position().y, 0.5f, 0.05f) << "a hull box rests on the ground";
}

TEST_F(PhysicsTest, StaticGeometryHoldsStaticSolidsOnly) {
    load(R"({"id": "wall", "name": "wall", "position": [3, 1, 0], "rotation": [0, 30, 0], "scale": [-1, 1, 1],
             "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
            {"id": "post", "name": "post", "position": [-3, 1, 0], "components": [{"type": "CapsuleCollider", "direction": 2}]},
            {"id": "ball", "name": "ball", "position": [0, 1, 3], "components": [{"type": "SphereCollider"}]},
            {"id": "zone", "name": "zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [50, 50, 50]}]},
            {"id": "cart", "name": "cart", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "isKinematic": true}],
             "children": [{"id": "bed", "name": "bed", "components": [{"type": "BoxCollider"}]}]},
            {"id": "player", "name": "player", "position": [0, 1.08, -5], "components": [{"type": "CharacterController"}]},
            {"id": "doors", "name": "doors", "children": [{"id": "door", "name": "door", "position": [0, 1, -3],
             "components": [{"type": "BoxCollider"}]}]})");
    struct Case {
        const char* id;
        Vec3 centre;
    };
    // Each solid is collected alone to check its winding. The wall is the hard case: its x scale
    // of −1 mirrors the triangles, which turns them inside out unless their corner order is
    // swapped back.
    for (const Case c : {Case{"wall", {3, 1, 0}}, Case{"post", {-3, 1, 0}}, Case{"ball", {0, 1, 3}}}) {
        SCOPED_TRACE(c.id);
        TriangleMesh one;
        // The predicate returns true for objects to leave out, so this one drops everything except
        // the object under test.
        collectStaticGeometry(w.scene(), one, [&](const GameObject& o) { return o.name() != c.id; });
        ASSERT_FALSE(one.indices.empty());
        expectOutward(one.vertices, one.indices, c.centre, c.id);
    }
    TriangleMesh all;
    // Skipping "doors" has to drop its whole subtree, since the box sits on its child "door",
    // whose name the predicate does not match.
    collectStaticGeometry(w.scene(), all, [](const GameObject& o) { return o.name() == "doors"; });
    // The bounds start inverted, so the first vertex replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& v : all.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    EXPECT_NEAR(lo.y, -1, 1e-4f) << "the ground is in";
    // The tallest solid that belongs in is the wall, up to y 2. The trigger zone would reach 25
    // and the cart's bed 5.5, so either would break the limit.
    EXPECT_LT(hi.y, 2.6f) << "neither the trigger nor the cart's bed";
    for (const Vec3& v : all.vertices) {
        // Wall, post and ball all stay in front of z −2. The door at −3 and the player at −5 lie
        // behind it, so a vertex above the ground here would have to come from one of them.
        if (v.z < -2) {
            ASSERT_LE(v.y, 0) << "only the ground there: the skipped door subtree and the player are out";
        }
    }
}

TEST_F(PhysicsTest, DebugViewOutlinesSolidsAndTriggersInTwoColours) {
    load(R"({"id": "zone", "name": "zone", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    // No frame is stepped in this test, so the physics is brought up to date by hand before it is
    // drawn.
    physics().sync();
    std::vector<DebugLine> lines;
    physics().debugLines(lines);
    // Tuples have an ordering, which the set needs to reduce the lines to their distinct colours.
    std::set<std::tuple<float, float, float>> colours;
    for (const DebugLine& l : lines) colours.insert({l.color.r, l.color.g, l.color.b});
    // One box is the trigger zone, the other the ground; they supply the trigger and the solid
    // colour counted below.
    EXPECT_GE(lines.size(), 24u) << "two boxes of 12 edges";
    EXPECT_EQ(colours.size(), 2u);
}

TEST_F(PhysicsTest, LevelSettingsSetGravity) {
    // The whole level document is loaded here because settings stand beside the objects array.
    ASSERT_TRUE(w.load(std::string_view(R"({"settings": {"physics": {"gravity": [0, -2, 0]}}, "objects": [
        {"id": "ball", "name": "ball", "position": [0, 10, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}]})")));
    w.step(50, 0.02f);
    // 50 steps of 0.02 s are one second, so a gravity of −2 gives −2 m/s. The ball falls only
    // about a metre from y 10 and does not reach the ground.
    EXPECT_NEAR(w.get<Rigidbody>("ball")->velocity().y, -2, 0.05f);
    std::vector<LevelError> errors;
    // Two separate mistakes: gravity has two components instead of three, and "drag" is not a
    // known setting. The load must fail and report both, not stop at the first.
    EXPECT_FALSE(w.load(std::string_view(R"({"settings": {"physics": {"gravity": [0, -2], "drag": 1}}, "objects": []})"), &errors));
    // Collected into a set so that the check does not depend on the order in which the errors are
    // reported.
    std::set<std::string> pointers;
    for (const LevelError& e : errors) pointers.insert(e.pointer);
    EXPECT_EQ(pointers, (std::set<std::string>{"/settings/physics/drag", "/settings/physics/gravity"}));
}
