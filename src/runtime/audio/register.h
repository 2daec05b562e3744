#pragma once

namespace lt {

/// Registers AudioSource and AudioListener for level data.
void registerAudioTypes();

}  // namespace lt
