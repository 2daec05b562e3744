/*
 * Drives transforms from named boolean parameters. Parameters and rules are read from JSON, with
 * the rules checked against the declared names. Each frame Animation::advance steps its registered
 * animators; every rule moves its progress towards 1 while its parameter is true and towards 0
 * otherwise, and blends the target between its starting pose and the rule's pose. Rules that
 * arrive add their bindings to a shared list, which is called only after the last animator has
 * moved. Enabling and disabling an Animator adds it to and removes it from that service.
 */
#include "runtime/anim/Animator.h"

#include <algorithm>

#include "runtime/anim/Animation.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"

namespace lt {

// --- Parameters --------------------------------------------------------------------------------------

const bool* AnimParameters::find(std::string_view name) const {
    // The result points into values, so it must not be kept across a read, which clears the list.
    for (const auto& [n, v] : values)
        if (n == name) return &v;
    return nullptr;
}

// Reuses the const search; the cast is allowed because this object is not const here.
bool* AnimParameters::find(std::string_view name) {
    return const_cast<bool*>(static_cast<const AnimParameters&>(*this).find(name));
}

std::string AnimParameters::names() const {
    std::string s;
    for (const auto& [n, v] : values) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "none" : s;
}

void FieldTraits<AnimParameters>::read(const Json& j, AnimParameters& v, ReadContext& ctx) {
    v.values.clear();
    // Both JSON forms go through here. On a repeated name the first declaration keeps its value
    // and the later one is only reported.
    auto add = [&](const std::string& name, bool value) {
        if (name.empty()) {
            ctx.error("a parameter name is a non-empty text");
        } else if (v.find(name)) {
            ctx.error("parameter \"" + name + "\" is declared twice");
        } else {
            v.values.emplace_back(name, value);
        }
    };
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            ScopedPointer p(ctx, i);
            if (j[i].is_string()) add(j[i].get<std::string>(), false);
            else detail::wrongType(ctx, "a parameter name", j[i]);
        }
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            ScopedPointer p(ctx, it.key());
            if (it.value().is_boolean()) add(it.key(), it.value().get<bool>());
            else detail::wrongType(ctx, "the parameter's starting value, true or false", it.value());
        }
    } else {
        detail::wrongType(ctx, "a list of parameter names, or {\"name\": starting value}", j);
    }
}

// Writes the object form even when the list form was read, because only the object form can carry
// a starting value of true.
Json FieldTraits<AnimParameters>::write(const AnimParameters& v) {
    Json j = Json::object();
    for (const auto& [n, value] : v.values) j[n] = value;
    return j;
}

Json FieldTraits<AnimParameters>::schema() {
    return {{"oneOf", Json::array({Json{{"type", "array"}, {"items", {{"type", "string"}}}},
                                   Json{{"type", "object"}, {"additionalProperties", {{"type", "boolean"}}}}})}};
}

// --- Rules -------------------------------------------------------------------------------------------

namespace {

// "comment" is accepted here but read nowhere, so writing the rules back drops it. A new key has
// to be added here, in the error text of readRule and in the schema, which forbids additional
// properties.
const char* const kRuleKeys[] = {"when", "target", "position", "rotation", "scale", "duration", "ease", "onReached", "onReturned", "comment"};

// Only a value that is not an object ends the reading early. Other problems are reported and the
// remaining keys are still read, so one pass can show several errors.
void readRule(const Json& j, AnimRule& r, const AnimParameters* declared, ReadContext& ctx) {
    if (!j.is_object()) {
        detail::wrongType(ctx, "a rule {\"when\": \"parameter\", \"position\"/\"rotation\"/\"scale\": …, \"duration\": seconds}", j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(std::begin(kRuleKeys), std::end(kRuleKeys), [&](const char* k) { return it.key() == k; }) != std::end(kRuleKeys))
            continue;
        ScopedPointer p(ctx, it.key());
        ctx.error("unknown rule key \"" + it.key() + "\"; valid: when, target, position, rotation, scale, duration, ease, onReached, onReturned");
    }
    if (!j.contains("when") || !j["when"].is_string()) {
        ctx.error("a rule needs \"when\": the name of the parameter that drives it");
    } else {
        r.when = j["when"].get<std::string>();
        // Without a declared list the name goes unchecked. With one, the parameters must have been
        // filled before the rules are read, or valid names would be reported as unknown. An
        // unknown name is still stored, and advance then treats it as false.
        if (declared && !declared->find(r.when)) {
            ScopedPointer p(ctx, "when");
            ctx.error("no parameter \"" + r.when + "\"; this Animator's parameters: " + declared->names() +
                      " (declare it in \"parameters\")");
        }
    }
    // An absent key leaves its field alone. For position, rotation and scale that means an empty
    // optional, and advance does not touch that part of the transform.
    auto sub = [&](const char* key, auto&& readInto) {
        if (!j.contains(key)) return;
        ScopedPointer p(ctx, key);
        readInto(j[key]);
    };
    sub("target", [&](const Json& v) { FieldTraits<Ref<GameObject>>::read(v, r.target, ctx); });
    sub("position", [&](const Json& v) { FieldTraits<Vec3>::read(v, r.position.emplace(), ctx); });
    sub("rotation", [&](const Json& v) { FieldTraits<Quat>::read(v, r.rotation.emplace(), ctx); });
    // Starts from 1, so whatever the reader leaves unset keeps its normal size instead of
    // collapsing to zero.
    sub("scale", [&](const Json& v) { FieldTraits<Vec3>::read(v, r.scale.emplace(Vec3{1}), ctx); });
    sub("duration", [&](const Json& v) {
        if (v.is_number() && v.get<float>() >= 0) r.duration = v.get<float>();
        else ctx.error("expected the duration in seconds, 0 or more, found " + v.dump());
    });
    sub("ease", [&](const Json& v) {
        if (v == "smooth") r.ease = AnimRule::Ease::Smooth;
        else if (v == "linear") r.ease = AnimRule::Ease::Linear;
        else ctx.error("unknown ease " + v.dump() + "; valid: smooth, linear");
    });
    sub("onReached", [&](const Json& v) { FieldTraits<std::vector<Binding>>::read(v, r.onReached, ctx); });
    sub("onReturned", [&](const Json& v) { FieldTraits<std::vector<Binding>>::read(v, r.onReturned, ctx); });
}

}  // namespace

void FieldTraits<AnimRules>::read(const Json& j, AnimRules& v, ReadContext& ctx) {
    if (!j.is_array()) {
        detail::wrongType(ctx, "a list of rules", j);
        return;
    }
    // Clearing first gives each rule a fresh state, with no progress or start pose left from an
    // earlier read. A malformed entry still takes its slot, so list positions match the JSON.
    v.list.clear();
    v.list.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ScopedPointer p(ctx, i);
        readRule(j[i], v.list[i], v.declared, ctx);
    }
}

// Saves the settings only: progress and the captured start pose are running state and are left
// out.
Json FieldTraits<AnimRules>::write(const AnimRules& v) {
    Json out = Json::array();
    for (const AnimRule& r : v.list) {
        Json j{{"when", r.when}, {"duration", r.duration}, {"ease", r.ease == AnimRule::Ease::Smooth ? "smooth" : "linear"}};
        if (r.target.isSet()) j["target"] = FieldTraits<Ref<GameObject>>::write(r.target);
        if (r.position) j["position"] = FieldTraits<Vec3>::write(*r.position);
        if (r.rotation) j["rotation"] = FieldTraits<Quat>::write(*r.rotation);
        if (r.scale) j["scale"] = FieldTraits<Vec3>::write(*r.scale);
        if (!r.onReached.empty()) j["onReached"] = FieldTraits<std::vector<Binding>>::write(r.onReached);
        if (!r.onReturned.empty()) j["onReturned"] = FieldTraits<std::vector<Binding>>::write(r.onReturned);
        out.push_back(std::move(j));
    }
    return out;
}

void FieldTraits<AnimRules>::copy(const AnimRules& s, AnimRules& d, const CloneMap& m) {
    // The assignment also carries over progress and the start pose. Targets and bindings are then
    // copied again with the clone map, since they can refer to objects that were cloned too.
    d.list = s.list;  // `declared` stays pointing at the copy's own parameters
    for (size_t i = 0; i < s.list.size(); ++i) {
        FieldTraits<Ref<GameObject>>::copy(s.list[i].target, d.list[i].target, m);
        FieldTraits<std::vector<Binding>>::copy(s.list[i].onReached, d.list[i].onReached, m);
        FieldTraits<std::vector<Binding>>::copy(s.list[i].onReturned, d.list[i].onReturned, m);
    }
}

Json FieldTraits<AnimRules>::schema() {
    const Json vec3 = FieldTraits<Vec3>::schema();
    return {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"required", {"when"}},
              {"properties",
               {{"when", {{"type", "string"}}},
                {"target", FieldTraits<Ref<GameObject>>::schema()},
                {"position", vec3},
                {"rotation", vec3},
                {"scale", vec3},
                {"duration", {{"type", "number"}, {"minimum", 0}}},
                {"ease", {{"enum", {"smooth", "linear"}}}},
                {"onReached", FieldTraits<std::vector<Binding>>::schema()},
                {"onReturned", FieldTraits<std::vector<Binding>>::schema()},
                {"comment", {{"type", "string"}}}}},
              {"additionalProperties", false}}}};
}

// --- Animator ----------------------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
    // Only the flag changes here; the tween reacts at the next advance. A value set and set back
    // before then has no effect.
    if (bool* v = parameters.find(name)) *v = value;
    else reportUnknown(name);
}

bool Animator::GetBool(std::string_view name) const {
    if (const bool* v = parameters.find(name)) return *v;
    reportUnknown(name);
    return false;
}

void Animator::reportUnknown(std::string_view name) const {
    // Each unknown name is logged once per Animator, so code that asks every frame doesn't flood
    // the log.
    if (std::find(m_reported.begin(), m_reported.end(), name) != m_reported.end()) return;
    m_reported.emplace_back(name);
    Log::error("Animator on \"" + gameObject().name() + "\" has no parameter \"" + std::string(name) +
               "\"; its parameters: " + parameters.names());
}

void Animator::advance(float dt, std::vector<const std::vector<Binding>*>& events) {
    for (AnimRule& r : rules.list) {
        // An unset target means the Animator's own object, which is why isSet is asked first: a
        // target that was set but is gone must not fall back to it.
        GameObject* target = r.target.isSet() ? r.target.get() : &gameObject();
        if (!target) continue;  // its object was destroyed
        Transform& t = target->transform();
        // The pose is captured at the first advance that finds the target, even if the rule is
        // idle, and is kept from then on. It is the end that progress 0 returns to.
        if (!r.started) {
            r.started = true;
            r.startPosition = t.localPosition();
            r.startRotation = t.localRotation();
            r.startScale = t.localScale();
        }
        const bool* on = parameters.find(r.when);
        const float goal = on && *on ? 1.0f : 0.0f;
        // A rule at rest writes nothing, so other code can move the target meanwhile. This also
        // keeps the bindings from being raised again each frame.
        if (r.progress == goal) continue;
        // With a duration of 0.5 and dt of 0.1 progress moves by 0.2, so the full way takes five
        // steps. A parameter that flips midway turns the tween round from where it is. A duration
        // of 0 jumps straight to the goal and avoids the division.
        r.progress = r.duration > 0 ? moveTowards(r.progress, goal, dt / r.duration) : goal;
        const float p = r.progress;
        // Eases in and out: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are, so both
        // ends are met exactly.
        const float e = r.ease == AnimRule::Ease::Smooth ? p * p * (3 - 2 * p) : p;
        if (r.position) t.setLocalPosition(glm::mix(r.startPosition, *r.position, e));
        if (r.rotation) t.setLocalRotation(glm::slerp(r.startRotation, *r.rotation, e));
        if (r.scale) t.setLocalScale(glm::mix(r.startScale, *r.scale, e));
        // Adds a pointer, not a copy, so the rule lists must stay in place until the bindings have
        // been called.
        if (r.progress == goal) events.push_back(goal == 1 ? &r.onReached : &r.onReturned);
    }
}

void Animator::onEnable() {
    // Without the Animation service nothing is registered, and the tweens simply don't run.
    if (Animation* a = service<Animation>()) a->add(*this);
}

void Animator::onDisable() {
    if (Animation* a = service<Animation>()) a->remove(*this);
}

void Animator::describe(Describe<Animator>& d) {
    d.doc("boolean parameters and the tweens they drive (see the level format)");
    d.field("parameters", &Animator::parameters, "the parameter names, all false at the start, or {\"name\": starting value}");
    d.field("rules", &Animator::rules, "tweens: {\"when\", \"target\", \"position\", \"rotation\", \"scale\", \"duration\", \"ease\", \"onReached\", \"onReturned\"}");
}

// --- Service -----------------------------------------------------------------------------------------

void Animation::add(Animator& a) {
    // A second entry would advance the animator twice a frame and double its speed.
    if (std::find(m_animators.begin(), m_animators.end(), &a) == m_animators.end()) m_animators.push_back(&a);
}

void Animation::remove(Animator& a) { std::erase(m_animators, &a); }

void Animation::advance(float dt) {
    // Filled in the order the animators were switched on, then in rule order, and the calls follow
    // that order.
    std::vector<const std::vector<Binding>*> events;
    for (Animator* a : m_animators) a->advance(dt, events);
    // Calls may switch animators on or off; the list above is done with by now.
    for (const auto* list : events) callAll(*list);
}

}  // namespace lt
