// Sound and animation in the engine as the game assembles it (app/Bootstrap): both services are
// there, a headless engine is silent and records, and level data wires an animation event to a
// sound of the shipped assets.
#include <gtest/gtest.h>

#include "runtime/anim/Animation.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "support/World.h"

using namespace lt;
using namespace std::literals;

TEST(EngineAudio, AGateOpensAndItsSoundPlaysWhereItStands) {
    test::World w;
    Audio* audio = w.engine().service<Audio>();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->silent());
    ASSERT_TRUE(w.engine().service<Animation>());
    std::vector<LevelError> errors;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "camera", "components": [{"type": "AudioListener"}]},
        {"id": "gate", "position": [10, 0, 2], "components": [
            {"type": "AudioSource", "clip": "audio/gate.wav", "playOnAwake": false, "spatialBlend": 1},
            {"type": "Animator", "parameters": ["openDoor"],
             "rules": [{"when": "openDoor", "rotation": [0, -80, 0], "duration": 0.4,
                        "onReached": [{"target": "#gate", "component": "AudioSource", "call": "Play"}]}]}]}
    ]})"sv, &errors)) << (errors.empty() ? "" : errors.front().str());
    w.step();
    w.get<Animator>("gate")->SetBool("openDoor", true);
    w.stepSeconds(0.45f);
    ASSERT_EQ(audio->plays().size(), 1u);
    EXPECT_EQ(audio->plays()[0].clip, "gate");
    EXPECT_EQ(audio->plays()[0].position, Vec3(10, 0, 2));
    EXPECT_NEAR(w.obj("gate")->transform().localEulerAngles().y, 280, 1e-2);
}
