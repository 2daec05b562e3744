/*
 * Reads bindings from JSON, writes them back, copies them for clones and runs the ones that call a
 * component's operation. read() checks the operation and its argument against the type registry at
 * once, but leaves the target to a deferred callback that sets `target` and `op` together. The
 * call() methods do nothing while either is missing. Key and axis bindings are only stored here;
 * call() passes over them.
 */
#include "runtime/scene/Binding.h"

#include "runtime/scene/TypeRegistry.h"

namespace lt {

void Binding::call() const {
    if (kind != Kind::Call || !op) return;
    if (Component* c = target.get()) op->call(*c, arg);
}

// Runs the operation with a control's current value, unless the binding carries its own argument.
void Binding::call(float controlValue) const {
    if (kind != Kind::Call || !op) return;
    Component* c = target.get();
    if (!c) return;
    // A fixed argument wins over the control's value. An operation without an argument gets the
    // stored one as well, normally null.
    if (!arg.is_null() || op->arg == OpInfo::Arg::None) {
        op->call(*c, arg);
        return;
    }
    switch (op->arg) {
        // The value is fitted to the operation's type: for Bool anything but 0 is true, Int drops
        // the fraction (2.9 gives 2), and String has six decimals (0.5 gives "0.500000").
        case OpInfo::Arg::Bool: op->call(*c, Json(controlValue != 0)); break;
        case OpInfo::Arg::Int: op->call(*c, Json(static_cast<int>(controlValue))); break;
        case OpInfo::Arg::String: op->call(*c, Json(std::to_string(controlValue))); break;
        default: op->call(*c, Json(controlValue)); break;
    }
}

// Runs in list order. An operation must not add to or remove from this list, as that would
// invalidate the loop.
void callAll(const std::vector<Binding>& list) {
    for (const Binding& b : list) b.call();
}

void callAll(const std::vector<Binding>& list, float controlValue) {
    for (const Binding& b : list) b.call(controlValue);
}

void FieldTraits<Binding>::read(const Json& j, Binding& b, ReadContext& ctx) {
    if (!j.is_object()) {
        detail::wrongType(ctx, "a binding {\"target\": \"#id\", \"component\": \"Type\", \"call\": \"Op\"} or {\"key\": …} or {\"axis\": …}", j);
        return;
    }
    // An unknown field is reported under its own name, but reading goes on with the fields that
    // are known.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"target", "component", "call", "arg", "key", "mode", "axis", "value"};
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) {
            ScopedPointer p(ctx, it.key());
            ctx.error("unknown binding field " + quotedText(it.key()) + "; valid: target, component, call, arg, key, mode, axis, value");
        }
    }
    // The first match decides the kind: "key", then "axis", then a call. With both "key" and
    // "axis" present, the axis is ignored.
    if (j.contains("key")) {
        if (!j["key"].is_string()) {
            ScopedPointer p(ctx, "key");
            detail::wrongType(ctx, "a key name", j["key"]);
            return;
        }
        b.key = j["key"].get<std::string>();
        // Checked first because j.value() below throws when the field exists with another type.
        if (j.contains("mode") && !j["mode"].is_string()) {
            ScopedPointer p(ctx, "mode");
            detail::wrongType(ctx, "a key mode, \"hold\" or \"tap\"", j["mode"]);
            return;
        }
        const std::string mode = j.value("mode", std::string("tap"));
        if (mode == "hold") b.kind = Binding::Kind::HoldKey;
        else if (mode == "tap") b.kind = Binding::Kind::TapKey;
        else {
            ScopedPointer p(ctx, "mode");
            ctx.error("unknown key mode " + quotedText(mode) + "; valid: hold, tap");
        }
        return;
    }
    if (j.contains("axis")) {
        if (!j["axis"].is_string()) {
            ScopedPointer p(ctx, "axis");
            detail::wrongType(ctx, "an axis name", j["axis"]);
            return;
        }
        b.kind = Binding::Kind::Axis;
        b.axis = j["axis"].get<std::string>();
        // Without "value", b.value keeps what it held before.
        if (j.contains("value")) {
            ScopedPointer p(ctx, "value");
            FieldTraits<float>::read(j["value"], b.value, ctx);
        }
        return;
    }
    b.kind = Binding::Kind::Call;
    if (!j.contains("target") || !j["target"].is_string() || !j.contains("call") || !j["call"].is_string() ||
        !j.contains("component") || !j["component"].is_string()) {
        ctx.error("a call binding needs \"target\" (\"#id\"), \"component\" (a type name) and \"call\" (an operation name)");
        return;
    }
    const std::string op = j["call"].get<std::string>();
    const std::string type = j["component"].get<std::string>();
    // A missing "arg" becomes null, which lets call(float) put the control's value in its place.
    b.arg = j.contains("arg") ? j["arg"] : Json();
    const OpInfo* o = nullptr;
    if (const TypeInfo* info = TypeRegistry::global().find(type)) {
        o = info->op(op);
        if (!o) {
            std::string valid;
            for (const auto& x : info->ops) valid += (valid.empty() ? "" : ", ") + x.name;
            ScopedPointer p(ctx, "call");
            ctx.error(type + " has no operation " + quotedText(op) + "; its operations: " + (valid.empty() ? "none" : valid));
            return;
        }
        // Null is let through, since the argument may come from the control later. Otherwise the
        // JSON type must fit: 2.5 for an Int operation is refused.
        if (o->arg != OpInfo::Arg::None && !b.arg.is_null()) {
            int whole = 0;
            const bool ok = (o->arg == OpInfo::Arg::Bool && b.arg.is_boolean()) ||
                            (o->arg == OpInfo::Arg::Int && b.arg.is_number_integer() && detail::wholeInt(b.arg, whole)) ||
                            (o->arg == OpInfo::Arg::Float && detail::fieldNumber(b.arg)) ||
                            (o->arg == OpInfo::Arg::String && b.arg.is_string());
            if (!ok) {
                // Indexed by the value of OpInfo::Arg, so the texts must stay in that enum's
                // order.
                static const char* const kinds[] = {"no argument", "true or false", "a whole number within ±2147483647",
                                                    "a number within ±1000000", "a text"};
                ScopedPointer p(ctx, "arg");
                ctx.error("wrong argument " + jsonExcerpt(b.arg) + " for " + type + "." + op + ": it takes " +
                          kinds[static_cast<int>(o->arg)]);
                return;
            }
        }
    } else {
        ScopedPointer p(ctx, "component");
        ctx.error("unknown component type " + quotedText(type));
        return;
    }
    if (const std::string problem = detail::referenceProblem(j["target"].get<std::string>()); !problem.empty()) {
        ScopedPointer p(ctx, "target");
        ctx.error(problem);
        return;
    }
    // The callback keeps the address of `b` and of the registry's operation. Both must stay in
    // place until references are resolved; moving the binding in between, say by growing the
    // vector that holds it, would leave the pointer dangling.
    Binding* field = &b;
    // Pushed by hand so that an error raised while deferring points at "target"; the pop() below
    // must balance it.
    ctx.push("target");
    // The reference resolves to a component of `type`, whose operation `o` was found above.
    ctx.deferComponent(j["target"].get<std::string>(), type, [field, o](Component& c) {
        field->target = Ref<Component>(&c);
        field->op = o;
        return true;
    });
    ctx.pop();
}

Json FieldTraits<Binding>::write(const Binding& b) {
    switch (b.kind) {
        case Binding::Kind::HoldKey: return {{"key", b.key}, {"mode", "hold"}};
        case Binding::Kind::TapKey: return {{"key", b.key}, {"mode", "tap"}};
        case Binding::Kind::Axis: return {{"axis", b.axis}, {"value", b.value}};
        case Binding::Kind::Call: break;
    }
    // A binding whose target was not resolved writes no "target" or "component", and an empty
    // "call" if it has no operation.
    Json j{{"call", b.op ? b.op->name : ""}};
    if (Component* c = b.target.get()) {
        j["target"] = "#" + c->gameObject().name();
        j["component"] = componentTypeName(c->type());
    }
    if (!b.arg.is_null()) j["arg"] = b.arg;
    return j;
}

void FieldTraits<Binding>::copy(const Binding& s, Binding& d, const CloneMap& m) {
    // Copies everything, then redirects the target if the map has a counterpart for it. A target
    // outside the cloned objects stays the original component.
    d = s;
    Component* c = s.target.get();
    if (Component* mapped = c ? m.component(c) : nullptr) d.target = Ref<Component>(mapped);
}

// Lists the same fields as `known` in read(), and likewise allows no others, so a new field
// belongs in both. Which fields must appear together is checked only by read().
Json FieldTraits<Binding>::schema() {
    return {{"type", "object"},
            {"properties",
             {{"target", {{"type", "string"}}}, {"component", {{"type", "string"}}}, {"call", {{"type", "string"}}},
              {"arg", Json::object()}, {"key", {{"type", "string"}}}, {"mode", {{"enum", {"hold", "tap"}}}},
              {"axis", {{"type", "string"}}}, {"value", {{"type", "number"}}}}},
            {"additionalProperties", false}};
}

}  // namespace lt
