/*
 * Enters the UI component classes in the one global TypeRegistry, each under a string equal to its
 * class name; renaming a class does not change that string.
 */
#include "runtime/ui/register.h"

#include "runtime/scene/TypeRegistry.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"

namespace lt {

void registerUiTypes() {
    TypeRegistry& r = TypeRegistry::global();
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<Joystick>("Joystick");
    r.add<ModalPanel>("ModalPanel");
}

}  // namespace lt
