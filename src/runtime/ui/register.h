#pragma once

namespace lt {

/// Registers the UI component types (Canvas, RectTransform, Image, Text, Button, Slider, Joystick).
void registerUiTypes();

}  // namespace lt
