#pragma once
// Animator: named boolean parameters that game code sets (SetBool), and rules from level data that
// tween objects towards a pose while a parameter is true and back to where they started while it is
// false. The tweens advance in the frame's animation step, in game time; switching the Animator off
// (or hiding its object) pauses them where they are.
//
// Level data:
//   {"type": "Animator",
//    "parameters": ["IsDoorBOpen"],            names, all false at the start; or {"Show": true, …}
//    "rules": [
//      {"when": "IsDoorBOpen",                 the parameter that drives this rule (must be declared)
//       "target": "#doorLeaf",                 the object moved (default: the Animator's own object)
//       "position": [0, 0, 1.2],               its local pose while the parameter is true; each of
//       "rotation": [0, 90, 0],                position, rotation (Euler degrees, under 180 from the
//       "scale": [1, 1, 1],                    start) and scale is optional and the rest stay as they are
//       "duration": 0.8,                       seconds from the start pose to the pose and back (0.5; 0 = at once)
//       "ease": "smooth",                      "smooth" (eases in and out, the default) or "linear"
//       "onReached": [{"target": "#zone", "component": "JumpScareTrigger", "call": "HideJumpScare"}],
//       "onReturned": […]}]}                   bindings called once each time the pose / the start is reached
//
// The start pose of a rule is its target's local transform when the rule first runs, i.e. where level
// data placed it: place a door shut, a panel off-screen. A UI rect's anchored position is its object's
// local position (x, y) and its size factor the local scale, so the same rules slide and grow panels.
// A rule with no pose is a timer: it "arrives" `duration` seconds after its parameter turns true.
// A parameter that starts true runs its rules from the start pose when the Animator first runs.
// Rules that move the same property of the same target fight; give each its own.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/scene/Binding.h"
#include "runtime/scene/Describe.h"

namespace lt {

/// The declared parameters with their current values (level data gives the starting values).
struct AnimParameters {
    std::vector<std::pair<std::string, bool>> values;
    bool* find(std::string_view name);
    const bool* find(std::string_view name) const;
    std::string names() const;  ///< "a, b" for messages
};

/// One tween of an Animator.
struct AnimRule {
    enum class Ease { Smooth, Linear };
    std::string when;
    Ref<GameObject> target;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    float duration = 0.5f;
    Ease ease = Ease::Smooth;
    std::vector<Binding> onReached;
    std::vector<Binding> onReturned;

    // Play state (not level data).
    float progress = 0;  ///< 0 = at the start pose, 1 = at the pose
    bool started = false;
    Vec3 startPosition{0};
    Quat startRotation{1, 0, 0, 0};
    Vec3 startScale{1};
};

/// The rules field. It checks each rule's parameter against the Animator's declared ones: the loader
/// reads a component's fields in the order its type declares them, "parameters" before "rules".
struct AnimRules {
    std::vector<AnimRule> list;
    const AnimParameters* declared = nullptr;  ///< the owning Animator's parameters
};

class Animator : public Component {
public:
    Animator() { rules.declared = &parameters; }

    AnimParameters parameters;  ///< the boolean parameters and their values
    AnimRules rules;            ///< the tweens

    /// Sets a parameter; an undeclared name changes nothing and is reported once in the log.
    void SetBool(std::string_view name, bool value);
    /// A parameter's value; false (reported once) for an undeclared name.
    bool GetBool(std::string_view name) const;

    void onEnable() override;
    void onDisable() override;
    static void describe(Describe<Animator>& d);

    /// Moves every rule by `dt` seconds; bindings of the poses reached are appended to `events`.
    void advance(float dt, std::vector<const std::vector<Binding>*>& events);

private:
    void reportUnknown(std::string_view name) const;
    mutable std::vector<std::string> m_reported;
};

template <>
struct FieldTraits<AnimParameters> {
    static void read(const Json& j, AnimParameters& v, ReadContext& ctx);
    static Json write(const AnimParameters& v);
    static void copy(const AnimParameters& s, AnimParameters& d, const CloneMap&) { d.values = s.values; }
    static Json schema();
};

template <>
struct FieldTraits<AnimRules> {
    static void read(const Json& j, AnimRules& v, ReadContext& ctx);
    static Json write(const AnimRules& v);
    static void copy(const AnimRules& s, AnimRules& d, const CloneMap& m);
    static Json schema();
};

}  // namespace lt
