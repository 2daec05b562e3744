#pragma once
#include <cstdint>

namespace lt {

/// Game clock of one engine. Game time is scaled by timeScale; real time is not.
struct Time {
    double time = 0;                 ///< game seconds since the engine started (start of this frame)
    float deltaTime = 0;             ///< game seconds of this frame; the fixed step while in a fixed step
    float unscaledDeltaTime = 0;     ///< real seconds of this frame
    float fixedDeltaTime = 0.02f;    ///< seconds per physics step
    double fixedTime = 0;            ///< game time of the current or last physics step
    float timeScale = 1;             ///< 0 pauses game time
    float maximumDeltaTime = 1.0f / 3.0f;  ///< longer frames are cut to this (no spiral of fixed steps)
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    float frameDelta = 0;            ///< game seconds of this frame, also inside fixed steps
};

}  // namespace lt
