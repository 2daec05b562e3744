#pragma once
// Field tables: how each component type tells the level loader, the validator, instantiate and the
// schema writer about its level-data fields and the operations that controls may call.
//
//   static void describe(Describe<PlayerMovementMobile>& d) {
//       d.field("speed", &PlayerMovementMobile::speed, "walking speed, units/s at full deflection (12)");
//       d.op("PickButton", &ObjectHold::PickButton);
//   }
//
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Vec4, Color, Quat (written as Euler
// degrees), LayerMask, enums (with EnumNames), Ref<GameObject>, Ref<AnyComponent>, Binding, assets
// (std::shared_ptr<T> with AssetTraits<T>), and std::vector / std::array of these.
#include <array>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/GameObject.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Math.h"
#include "runtime/core/Scene.h"
#include "runtime/scene/JsonText.h"
#include "runtime/scene/LevelCheck.h"
#include "runtime/scene/LevelLimits.h"

namespace lt {

using Json = nlohmann::json;

/// Where level data is being read: collects errors at JSON pointers and defers references until every
/// object of the level exists. Implemented by the level loader.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Reports a problem at the current JSON pointer.
    virtual void error(std::string_view message) = 0;
    virtual void push(std::string_view key) = 0;
    virtual void push(size_t index) = 0;
    virtual void pop() = 0;
    /// Resolves "#id" or "#instance/id" once all objects exist; `set` gets the object.
    virtual void deferObject(const std::string& ref, std::function<void(GameObject&)> set) = 0;
    /// Resolves a component of `typeName` on the object `ref`; `set` returns false when the component
    /// found is not of the field's type.
    virtual void deferComponent(const std::string& ref, const std::string& typeName,
                                std::function<bool(Component&)> set) = 0;
    /// Loads (or finds in the cache) an asset of `kind` from a path or an inline descriptor.
    virtual std::shared_ptr<void> asset(const std::string& kind, const Json& value,
                                        std::shared_ptr<void> (*load)(const Json&, const std::string& assetsDir,
                                                                      std::string& error)) = 0;
};

struct ScopedPointer {
    ScopedPointer(ReadContext& c, std::string_view k) : ctx(c) { ctx.push(k); }
    ScopedPointer(ReadContext& c, size_t i) : ctx(c) { ctx.push(i); }
    ~ScopedPointer() { ctx.pop(); }
    ReadContext& ctx;
};

/// How one field type is read, written, copied and described.
template <class F, class Enable = void>
struct FieldTraits;

struct FieldCodec {
    void (*read)(const Json& j, void* field, ReadContext& ctx);
    Json (*write)(const void* field);
    void (*copy)(const void* src, void* dst, const CloneMap& map);
    Json (*schema)();
};

template <class F>
const FieldCodec* codecOf() {
    static const FieldCodec c{
        [](const Json& j, void* f, ReadContext& ctx) { FieldTraits<F>::read(j, *static_cast<F*>(f), ctx); },
        [](const void* f) -> Json { return FieldTraits<F>::write(*static_cast<const F*>(f)); },
        [](const void* s, void* d, const CloneMap& m) { FieldTraits<F>::copy(*static_cast<const F*>(s), *static_cast<F*>(d), m); },
        [] { return FieldTraits<F>::schema(); },
    };
    return &c;
}

struct FieldInfo {
    std::string name;
    std::string doc;
    const FieldCodec* codec = nullptr;
    std::function<void*(Component&)> access;
};

/// An operation that controls may call, with at most one argument.
struct OpInfo {
    enum class Arg { None, Bool, Int, Float, String };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component&, const Json& arg)> call;
};

/// Everything the loader knows of one component type.
struct TypeInfo {
    std::string name;
    std::string doc;
    std::vector<FieldInfo> fields;
    /// Run-time state: values the component keeps while it runs (a finger it tracks, a speed it
    /// reached). Readable (replay expectations, tools), never level data: the loader, the schema and
    /// instantiate pass them over.
    std::vector<FieldInfo> state;
    std::vector<OpInfo> ops;
    /// The type's own check of its level data (see `Describe::check`); may be empty.
    std::function<void(const Component& values, ComponentCheck& report)> check;
    ComponentType* type = nullptr;
    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const FieldInfo* stateField(std::string_view n) const {
        for (const auto& f : state)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(std::string_view n) const {
        for (const auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
};

template <class A>
constexpr OpInfo::Arg opArgOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return OpInfo::Arg::Bool;
    else if constexpr (std::is_same_v<D, int>) return OpInfo::Arg::Int;
    else if constexpr (std::is_same_v<D, float>) return OpInfo::Arg::Float;
    else if constexpr (std::is_same_v<D, std::string>) return OpInfo::Arg::String;
    else static_assert(sizeof(A) == 0, "an operation takes no argument or one bool, int, float or string");
}

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : m_info(info) {}

    /// A level-data field. `doc` gives unit, default and meaning in one line.
    template <class F, class C>
    Describe& field(const char* name, F C::*member, const char* doc = "") {
        static_assert(std::is_base_of_v<C, T>);
        m_info.fields.push_back(FieldInfo{name, doc, codecOf<F>(), [member](Component& c) -> void* {
                                              return &(static_cast<T&>(c).*member);
                                          }});
        return *this;
    }
    /// A piece of run-time state (see TypeInfo::state), in the same field types.
    template <class F, class C>
    Describe& state(const char* name, F C::*member, const char* doc = "") {
        static_assert(std::is_base_of_v<C, T>);
        m_info.state.push_back(FieldInfo{name, doc, codecOf<F>(), [member](Component& c) -> void* {
                                             return &(static_cast<T&>(c).*member);
                                         }});
        return *this;
    }
    /// An operation without arguments that level data may bind to a control.
    template <class C>
    Describe& op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        m_info.ops.push_back(OpInfo{name, OpInfo::Arg::None, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    /// An operation with one bool, int, float or string argument.
    template <class C, class A>
    Describe& op(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using D = std::decay_t<A>;
        m_info.ops.push_back(OpInfo{name, opArgOf<A>(), [fn](Component& c, const Json& a) {
                                        D v{};
                                        if (!a.is_null()) {
                                            if constexpr (std::is_same_v<D, bool>) v = a.is_boolean() ? a.get<bool>() : a.get<double>() != 0;
                                            else if constexpr (std::is_same_v<D, std::string>) v = a.is_string() ? a.get<std::string>() : a.dump();
                                            else v = static_cast<D>(a.get<double>());
                                        }
                                        (static_cast<T&>(c).*fn)(v);
                                    }});
        return *this;
    }
    Describe& doc(const char* text) {
        m_info.doc = text;
        return *this;
    }
    /// A check of the type's level data beyond its fields' types, run by the loader and the validator
    /// once every field is read: `fn(const T& values, ComponentCheck& report)` reports errors (the
    /// level is refused) and warnings (it loads) at its fields.
    template <class F>
    Describe& check(F fn) {
        m_info.check = [fn](const Component& c, ComponentCheck& report) { fn(static_cast<const T&>(c), report); };
        return *this;
    }

private:
    TypeInfo& m_info;
};

// --- Basic field types ---------------------------------------------------------------------------

namespace detail {
inline void wrongType(ReadContext& ctx, const char* expected, const Json& j) {
    ctx.error(std::string("expected ") + expected + ", found " + jsonExcerpt(j));
}
/// A number that a float field can hold: within ±limits::kFieldNumber (so never infinite or NaN).
inline bool fieldNumber(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return d >= -limits::kFieldNumber && d <= limits::kFieldNumber;
}
inline void numberOutOfRange(ReadContext& ctx, const Json& j) {
    ctx.error("the number " + jsonExcerpt(j) + " is out of range: numbers of a level lie within ±1000000");
}
inline bool readFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        wrongType(ctx, what, j);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            wrongType(ctx, what, j);
            return false;
        }
        if (!fieldNumber(j[i])) {
            numberOutOfRange(ctx, j[i]);
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}
/// A whole number that fits an int: an integer, or a number with no fraction ("3.0").
inline bool wholeInt(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != static_cast<double>(static_cast<int>(d)))
            return false;
        out = static_cast<int>(d);
        return true;
    } else {
        return false;
    }
    out = static_cast<int>(j.get<int64_t>());
    return true;
}
/// What is wrong with a reference written as text ("#id", "#instance/id", "#/id"); empty when nothing.
inline std::string referenceProblem(const std::string& ref) {
    if (ref.empty()) return "an empty reference: write \"#id\" for an object, or null for none";
    if (ref.front() != '#') return "a reference must start with '#': write " + quotedText("#" + ref) + ", found " + quotedText(ref);
    if (ref == "#" || ref == "#/") return "a reference names an object after '#' (\"#id\"), found " + quotedText(ref);
    return {};
}
inline Json numberArraySchema(size_t n) {
    return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void read(const Json& j, bool& v, ReadContext& ctx) {
        if (j.is_boolean()) v = j.get<bool>();
        else detail::wrongType(ctx, "true or false", j);
    }
    static Json write(const bool& v) { return v; }
    static void copy(const bool& s, bool& d, const CloneMap&) { d = s; }
    static Json schema() { return {{"type", "boolean"}}; }
};

template <>
struct FieldTraits<int> {
    static void read(const Json& j, int& v, ReadContext& ctx) {
        if (detail::wholeInt(j, v)) return;
        if (j.is_number() && (j.is_number_integer() || std::abs(j.get<double>()) > std::numeric_limits<int>::max()))
            ctx.error("the whole number " + jsonExcerpt(j) + " is out of range: it must lie within ±2147483647");
        else
            detail::wrongType(ctx, "a whole number", j);
    }
    static Json write(const int& v) { return v; }
    static void copy(const int& s, int& d, const CloneMap&) { d = s; }
    static Json schema() { return {{"type", "integer"}}; }
};

template <>
struct FieldTraits<float> {
    static void read(const Json& j, float& v, ReadContext& ctx) {
        if (!j.is_number()) detail::wrongType(ctx, "a number", j);
        else if (!detail::fieldNumber(j)) detail::numberOutOfRange(ctx, j);
        else v = j.get<float>();
    }
    static Json write(const float& v) { return v; }
    static void copy(const float& s, float& d, const CloneMap&) { d = s; }
    static Json schema() { return {{"type", "number"}}; }
};

template <>
struct FieldTraits<std::string> {
    static void read(const Json& j, std::string& v, ReadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else detail::wrongType(ctx, "a text", j);
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
    static Json schema() { return {{"type", "string"}}; }
};

template <>
struct FieldTraits<Vec2> {
    static void read(const Json& j, Vec2& v, ReadContext& ctx) { detail::readFloats(j, &v.x, 2, ctx, "[x, y]"); }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& s, Vec2& d, const CloneMap&) { d = s; }
    static Json schema() { return detail::numberArraySchema(2); }
};

template <>
struct FieldTraits<Vec3> {
    static void read(const Json& j, Vec3& v, ReadContext& ctx) { detail::readFloats(j, &v.x, 3, ctx, "[x, y, z]"); }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& s, Vec3& d, const CloneMap&) { d = s; }
    static Json schema() { return detail::numberArraySchema(3); }
};

template <>
struct FieldTraits<Vec4> {
    static void read(const Json& j, Vec4& v, ReadContext& ctx) { detail::readFloats(j, &v.x, 4, ctx, "[x, y, z, w]"); }
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void copy(const Vec4& s, Vec4& d, const CloneMap&) { d = s; }
    static Json schema() { return detail::numberArraySchema(4); }
};

/// Colours: [r, g, b], [r, g, b, a] (0–1) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static void read(const Json& j, Color& c, ReadContext& ctx);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void copy(const Color& s, Color& d, const CloneMap&) { d = s; }
    static Json schema();
};

/// Rotations are written as Euler angles in degrees [x, y, z] (applied z, then x, then y).
template <>
struct FieldTraits<Quat> {
    static void read(const Json& j, Quat& q, ReadContext& ctx) {
        Vec3 e;
        if (detail::readFloats(j, &e.x, 3, ctx, "Euler angles [x, y, z] in degrees")) q = eulerToQuat(e);
    }
    static Json write(const Quat& q) {
        const Vec3 e = quatToEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
    static void copy(const Quat& s, Quat& d, const CloneMap&) { d = s; }
    static Json schema() { return detail::numberArraySchema(3); }
};

/// Layer masks: a number (the bits), a layer name, or a list of layer names and numbers.
template <>
struct FieldTraits<LayerMask> {
    static void read(const Json& j, LayerMask& m, ReadContext& ctx);
    static Json write(const LayerMask& m) { return m.bits; }
    static void copy(const LayerMask& s, LayerMask& d, const CloneMap&) { d = s; }
    static Json schema();
};

/// Enums read by member name or by value. Specialise EnumNames<E> with `values`, an array of
/// {name, value} pairs:
///   template <> struct lt::EnumNames<Boollean> { static constexpr std::pair<const char*, int> values[] = {{"Bmt", 0}, …}; };
template <class E>
struct EnumNames;

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_string()) {
            for (const auto& [n, val] : EnumNames<E>::values)
                if (j.get<std::string>() == n) {
                    v = static_cast<E>(val);
                    return;
                }
        } else if (j.is_number_integer()) {
            // Compared wide: a huge number must not wrap round onto a member.
            const bool fits = !j.is_number_unsigned() || j.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
            for (const auto& [n, val] : EnumNames<E>::values)
                if (fits && j.get<int64_t>() == val) {
                    v = static_cast<E>(val);
                    return;
                }
        }
        std::string valid;
        for (const auto& [n, val] : EnumNames<E>::values)
            valid += (valid.empty() ? "" : ", ") + std::string(n) + " (" + std::to_string(val) + ")";
        ctx.error("unknown value " + jsonExcerpt(j) + "; valid: " + valid);
    }
    static Json write(const E& v) {
        for (const auto& [n, val] : EnumNames<E>::values)
            if (static_cast<int>(v) == val) return n;
        return static_cast<int>(v);
    }
    static void copy(const E& s, E& d, const CloneMap&) { d = s; }
    static Json schema() {
        Json names = Json::array();
        for (const auto& [n, val] : EnumNames<E>::values) {
            names.push_back(n);
            names.push_back(val);
        }
        return {{"enum", names}};
    }
};

// --- References ----------------------------------------------------------------------------------

/// Object references: "#id", or "#instance/id" for an object inside a template instance.
template <>
struct FieldTraits<Ref<GameObject>> {
    static void read(const Json& j, Ref<GameObject>& r, ReadContext& ctx) {
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        if (!j.is_string()) {
            detail::wrongType(ctx, "an object reference \"#id\" or null", j);
            return;
        }
        if (const std::string problem = detail::referenceProblem(j.get_ref<const std::string&>()); !problem.empty()) {
            ctx.error(problem);
            return;
        }
        Ref<GameObject>* field = &r;
        ctx.deferObject(j.get<std::string>(), [field](GameObject& o) { *field = &o; });
    }
    static Json write(const Ref<GameObject>& r) {
        GameObject* o = r.get();
        return o ? Json("#" + o->name()) : Json();
    }
    static void copy(const Ref<GameObject>& s, Ref<GameObject>& d, const CloneMap& m) {
        GameObject* o = s.get();
        GameObject* mapped = o ? m.object(o) : nullptr;
        d = mapped ? mapped : o;
    }
    static Json schema() { return {{"type", {"string", "null"}}, {"pattern", "^#"}}; }
};

/// The level-data name of a component type, for component references.
std::string componentTypeName(const ComponentType& t);
template <class T>
std::string componentTypeName() {
    return componentTypeName(componentType<T>());
}

/// Component references: {"ref": "#id", "component": "Type"}, or "#id" alone when the field's type
/// names the component.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, Ref<T>& r, ReadContext& ctx) {
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        std::string ref;
        std::string type;
        if (j.is_string()) {
            ref = j.get<std::string>();
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            ref = j["ref"].get<std::string>();
            if (j.contains("component")) {
                if (!j["component"].is_string()) {
                    ScopedPointer p(ctx, "component");
                    detail::wrongType(ctx, "a component type name", j["component"]);
                    return;
                }
                type = j["component"].get<std::string>();
            }
        } else {
            detail::wrongType(ctx, "a component reference \"#id\" or {\"ref\": \"#id\", \"component\": \"Type\"}", j);
            return;
        }
        if (const std::string problem = detail::referenceProblem(ref); !problem.empty()) {
            if (j.is_object()) {
                ScopedPointer p(ctx, "ref");
                ctx.error(problem);
            } else {
                ctx.error(problem);
            }
            return;
        }
        if (type.empty()) type = componentTypeName<T>();
        Ref<T>* field = &r;
        ctx.deferComponent(ref, type, [field](Component& c) {
            T* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            *field = t;
            return true;
        });
    }
    static Json write(const Ref<T>& r) {
        T* c = r.get();
        return c ? Json{{"ref", "#" + c->gameObject().name()}, {"component", componentTypeName(c->type())}} : Json();
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) {
        T* c = s.get();
        Component* mapped = c ? m.component(c) : nullptr;
        d = mapped ? static_cast<T*>(mapped) : c;
    }
    static Json schema() {
        return {{"oneOf", Json::array({Json{{"type", "string"}, {"pattern", "^#"}},
                                       Json{{"type", "object"}, {"required", {"ref"}},
                                            {"properties", {{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}}}},
                                       Json{{"type", "null"}}})}};
    }
};

// --- Assets --------------------------------------------------------------------------------------

/// Specialise for an asset type T held in fields as std::shared_ptr<T>:
///   static constexpr const char* kind = "audio clip";
///   static std::shared_ptr<T> load(const Json& pathOrDescriptor, const std::string& assetsDir, std::string& error);
///   static Json schema();
/// `load` may run on a loader thread: it must not touch the GPU, the audio device or the scene.
template <class T>
struct AssetTraits;

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::void_t<decltype(AssetTraits<T>::kind)>> {
    static void read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        auto loader = [](const Json& d, const std::string& dir, std::string& err) -> std::shared_ptr<void> {
            return AssetTraits<T>::load(d, dir, err);
        };
        v = std::static_pointer_cast<T>(ctx.asset(AssetTraits<T>::kind, j, loader));
    }
    static Json write(const std::shared_ptr<T>& v) { return v ? Json(AssetTraits<T>::kind) : Json(); }
    static void copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CloneMap&) { d = s; }
    static Json schema() { return AssetTraits<T>::schema(); }
};

// --- Lists ---------------------------------------------------------------------------------------

template <class X>
struct FieldTraits<std::vector<X>> {
    static void read(const Json& j, std::vector<X>& v, ReadContext& ctx) {
        if (!j.is_array()) {
            detail::wrongType(ctx, "a list", j);
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ScopedPointer p(ctx, i);
            FieldTraits<X>::read(j[i], v[i], ctx);
        }
    }
    static Json write(const std::vector<X>& v) {
        Json a = Json::array();
        for (const X& x : v) a.push_back(FieldTraits<X>::write(x));
        return a;
    }
    static void copy(const std::vector<X>& s, std::vector<X>& d, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<X>::copy(s[i], d[i], m);
    }
    static Json schema() { return {{"type", "array"}, {"items", FieldTraits<X>::schema()}}; }
};

template <class X, size_t N>
struct FieldTraits<std::array<X, N>> {
    static void read(const Json& j, std::array<X, N>& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() > N) {
            detail::wrongType(ctx, ("a list of at most " + std::to_string(N) + " entries").c_str(), j);
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            ScopedPointer p(ctx, i);
            FieldTraits<X>::read(j[i], v[i], ctx);
        }
    }
    static Json write(const std::array<X, N>& v) {
        Json a = Json::array();
        for (const X& x : v) a.push_back(FieldTraits<X>::write(x));
        return a;
    }
    static void copy(const std::array<X, N>& s, std::array<X, N>& d, const CloneMap& m) {
        for (size_t i = 0; i < N; ++i) FieldTraits<X>::copy(s[i], d[i], m);
    }
    static Json schema() { return {{"type", "array"}, {"items", FieldTraits<X>::schema()}, {"maxItems", N}}; }
};

}  // namespace lt
