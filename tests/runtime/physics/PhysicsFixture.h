#pragma once
// Small fixtures for the physics tests: a component that records trigger events and a world with a
// ground slab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/scene/TypeRegistry.h"
#include "support/World.h"

namespace lt::test {

/// Records "enter:<other object>" and "exit:<other object>" for every trigger event it hears.
class TriggerLog : public Component {
public:
    std::vector<std::string> events;
    void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
};

inline void registerTestTypes() { TypeRegistry::global().add<TriggerLog>("TriggerLog"); }

/// A static ground slab 40 × 1 × 40 whose top is at y = 0, on layer "Ground".
inline const char* kGround =
    R"({"id": "ground", "name": "ground", "layer": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

inline std::string level(const std::string& objects, bool withGround = true) {
    return std::string(R"({"objects": [)") + (withGround ? std::string(kGround) + (objects.empty() ? "" : ",") : "") +
           objects + "]}";
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestTypes(); }
    void load(const std::string& objects, bool withGround = true) {
        const std::string text = level(objects, withGround);
        std::vector<LevelError> errors;
        const bool loaded = w.load(std::string_view(text), &errors);
        for (const LevelError& e : errors) ADD_FAILURE() << e.pointer << ": " << e.message;
        ASSERT_TRUE(loaded) << text;
        w.step();  // start steps
    }
    Physics& physics() { return *w.engine().service<Physics>(); }
    World w;
};

}  // namespace lt::test
