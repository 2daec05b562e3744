#pragma once

namespace lt {

/// Registers Animator for level data.
void registerAnimTypes();

}  // namespace lt
