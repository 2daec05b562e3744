#pragma once
// Bindings connect on-screen controls to the game. Level data writes a list of them per event:
//   "onClick": [{"target": "#menu", "component": "MainMenu", "call": "Play"}]
//   "onClick": [{"target": "#menu", "component": "MainMenu", "call": "SetMode", "arg": "Easy"}]
//   "onPointerDown": [{"key": "E", "mode": "hold"}]      hold a key while the control is held
//   "onClick": [{"key": "Space", "mode": "tap"}]         press a key for one frame
//   "onPointerDown": [{"axis": "Vertical", "value": 1}]  feed a named axis while held
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {

struct Binding {
    enum class Kind { Call, HoldKey, TapKey, Axis };
    Kind kind = Kind::Call;
    // Call
    Ref<Component> target;
    const OpInfo* op = nullptr;
    Json arg;              ///< fixed argument from level data; null when none was given
    // HoldKey / TapKey / Axis
    std::string key;       ///< key name as the input service names keys ("E", "Space", "Left Shift")
    std::string axis;      ///< axis name ("Horizontal")
    float value = 1;       ///< axis value while held

    /// Calls the bound operation with its level-data argument. Does nothing when the target is gone
    /// or this is not a Call binding.
    void call() const;
    /// Calls with a value supplied by the control (a slider's value) when level data gave no argument.
    void call(float controlValue) const;
};

/// Runs every Call binding of a list (the others are the input service's business).
void callAll(const std::vector<Binding>& list);
void callAll(const std::vector<Binding>& list, float controlValue);

template <>
struct FieldTraits<Binding> {
    static void read(const Json& j, Binding& b, ReadContext& ctx);
    static Json write(const Binding& b);
    static void copy(const Binding& s, Binding& d, const CloneMap& m);
    static Json schema();
};

}  // namespace lt
