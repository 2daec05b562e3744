/*
 * Turns level JSON into live objects in two phases. prepareLevel parses the document, lets
 * Expander flatten objects, template instances and overrides into one list, then reads the fields
 * into throwaway components through Reader and runs the types' rules through Checker; it hands
 * back a level when no error was recorded. buildLevel walks the same list with the same field
 * code, this time into the scene. In both phases references are set after the fields are read,
 * because a target may stand later in the list. Assets loaded while checking stay in the
 * PreparedLevel, where the build finds them again.
 */
#include "runtime/scene/LevelLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Log.h"
#include "runtime/scene/JsonText.h"
#include "runtime/scene/LevelCheck.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLimits.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

namespace fs = std::filesystem;

// --- The expanded level ----------------------------------------------------------------------------

namespace {

/// A text that many places of a level share (a file's name, an id scope), kept once per level: a
/// template used a thousand times would otherwise copy its path into every field it sets.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(const std::string* text) : m_text(text) {}
    // A default SharedText holds no pointer and reads as the empty text, so callers need no null
    // test.
    operator const std::string&() const { return m_text ? *m_text : none(); }
    const std::string& str() const { return *this; }
    bool empty() const { return str().empty(); }
    // Equal pointers settle it without reading the texts. The second test makes a default
    // SharedText equal to a pooled empty string, which is how the level's own scope is written.
    bool operator==(const SharedText& o) const { return m_text == o.m_text || str() == o.str(); }

private:
    // The conversion returns a reference, so the empty text has to outlive the call; hence a
    // static.
    static const std::string& none() {
        static const std::string empty;
        return empty;
    }
    const std::string* m_text = nullptr;
};

struct TextPool {
    std::unordered_set<std::string> texts;  // nodes never move: the pointers stay good
    // A text seen before gives back the earlier pointer. The pool must outlive each SharedText it
    // hands out.
    SharedText operator()(const std::string& s) { return SharedText(&*texts.insert(s).first); }
};

/// Where a piece of level data was written, and the id scope its references resolve in.
struct Origin {
    SharedText file;
    // A JSON Pointer inside `file`, such as "/objects/3/components/0"; empty means the top of the
    // file.
    std::string pointer;
    SharedText scope;
};

// One component after its template, instance and override entries have been merged. A field keeps
// the last value written to it together with the number of the entry that wrote it, so an error
// points at that entry's file and place even when the component began in another file.
struct CompDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Origin origin;               // of the first entry of the component
    std::vector<Origin> entries; // every entry that wrote fields (template, instance, overrides)
    struct Value {
        Json json;
        size_t entry;  // written in entries[entry], at its pointer + "/" + the field's name
    };
    std::map<std::string, Value> fields;
    /// Where field `name` was written (the caller knows it was).
    Origin fieldOrigin(const std::string& name) const;
};

struct ObjDesc {
    std::string id;  // scoped id, e.g. "station/glass"; empty when the object has none
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<CompDesc> components;
    // Per type, the first component written in each scope: finds the one an instance's entry refines
    // without a walk over every component (an object may carry thousands of one type).
    std::map<const TypeInfo*, std::vector<std::pair<SharedText, size_t>>> firstInScope;
    // An index into PreparedLevel::objects, not a pointer, because that vector grows during
    // expansion. It is lower than the object's own index, or -1 for a root; the single forward
    // passes further down depend on that order.
    int parent = -1;
    int depth = 1;  // 1 for a root object
    Origin origin;
};

// JSON Pointer keeps '/' as its separator and '~' as its escape sign, so the key "a/b~c" becomes
// "a~1b~0c".
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The empty scope is the level itself: "" and "lamp" give "lamp", "station" and "glass" give
// "station/glass".
std::string joinScope(const std::string& scope, const std::string& id) { return scope.empty() ? id : scope + "/" + id; }

// The field must be present in `fields`, as the iterator is used untested. An entry at
// "/objects/2/components/0" and a field "mass" give "/objects/2/components/0/mass".
Origin CompDesc::fieldOrigin(const std::string& name) const {
    const Origin& e = entries[fields.find(name)->second.entry];
    return {e.file, e.pointer + "/" + escapePointer(name), e.scope};
}

bool validName(const std::string& s) {
    if (s.empty()) return false;
    // The cast is needed because isalnum is undefined for a negative char, which a byte of UTF-8
    // text can be. '/' is not accepted, as it separates scopes.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
    return true;
}

}  // namespace

struct PreparedLevel {
    TextPool texts;  // first: every origin below points into it
    std::string name;
    std::string file;
    std::string assetsDir;
    std::vector<ObjDesc> objects;  // parents before their children
    // Scoped id to index in `objects`. One object can stand here twice: an instance "station"
    // whose template root has the id "base" is both "station" and "station/base".
    std::unordered_map<std::string, int> byId;
    std::map<std::string, std::pair<Json, Origin>> settings;
    // Keyed by kind and JSON text. The pointers are untyped, so the kind at the front of the key
    // is what keeps one asset type from being returned for another.
    mutable std::map<std::string, std::shared_ptr<void>> assets;
    std::shared_ptr<SharedAssets> shared;
};

const std::string& preparedName(const PreparedLevel& level) { return level.name; }
size_t preparedObjectCount(const PreparedLevel& level) { return level.objects.size(); }

std::string PrepareResult::errorText() const {
    std::string out;
    for (const auto& e : errors) out += e.str() + "\n";
    return out;
}

std::string PrepareResult::warningText() const {
    std::string out;
    for (const auto& w : warnings) out += w.str() + "\n";
    return out;
}

namespace {

// --- Reading fields: one context for the check pass and the build pass -----------------------------

class Reader final : public ReadContext {
public:
    Reader(PreparedLevel& level, std::vector<LevelError>& errors) : m_level(level), m_errors(errors) {}

    // Sets the place that later errors and deferred references are recorded with. It empties the
    // stack as well, so a key left pushed by one field cannot appear in the pointer of the next.
    void at(const Origin& o) {
        m_file = o.file;
        m_scope = o.scope;
        m_stack.clear();
        m_base = o.pointer;
    }
    void error(std::string_view message) override { m_errors.push_back({m_file, pointer(), std::string(message)}); }
    // Codecs push the key or index they step into and pop it on the way out. A base of
    // "/objects/0/components/1/points" with index 2 pushed reports at
    // "/objects/0/components/1/points/2".
    void push(std::string_view key) override { m_stack.push_back("/" + escapePointer(key)); }
    void push(size_t index) override { m_stack.push_back("/" + std::to_string(index)); }
    void pop() override {
        if (!m_stack.empty()) m_stack.pop_back();
    }
    std::string pointer() const {
        std::string p = m_base;
        for (const auto& s : m_stack) p += s;
        return p;
    }

    // The target may not have been read yet, so the reference is stored with the scope, file and
    // pointer in force now. By the time it is resolved the reader has moved on to other fields.
    void deferObject(const std::string& ref, std::function<void(GameObject&)> set) override {
        m_pending.push_back({ref, m_scope, m_file, pointer(), std::move(set), {}, {}});
    }
    void deferComponent(const std::string& ref, const std::string& typeName, std::function<bool(Component&)> set) override {
        m_pending.push_back({ref, m_scope, m_file, pointer(), {}, typeName, std::move(set)});
    }
    // Looks in the level's own cache, then for meshes and audio clips in the cache shared between
    // levels, and loads when neither has the asset. A failed load is reported and not stored, so a
    // second use of the same value tries again and reports at its own place.
    std::shared_ptr<void> asset(const std::string& kind, const Json& value,
                                std::shared_ptr<void> (*load)(const Json&, const std::string&, std::string&)) override {
        // nlohmann::json keeps object keys sorted, so two values that differ in key order alone
        // give the same cache key.
        const std::string key = kind + "|" + value.dump();
        if (auto it = m_level.assets.find(key); it != m_level.assets.end()) return it->second;
        SharedAssets* shared = (kind == "mesh" || kind == "audio clip") ? m_level.shared.get() : nullptr;
        if (shared) {
            // The lock covers the lookup, and a second one the insertion, but not the load between
            // them, so a slow load does not hold up other levels. Two levels may therefore load
            // one asset at the same time; emplace then keeps the first in the shared cache and
            // each level keeps the one it loaded.
            std::lock_guard lock(shared->mutex);
            if (auto it = shared->byKey.find(key); it != shared->byKey.end()) {
                m_level.assets.emplace(key, it->second);
                return it->second;
            }
        }
        std::string err;
        std::shared_ptr<void> a;
        // A loader may fail by returning null with a text or by throwing; both end as an error at
        // the field that named the asset.
        try {
            a = load(value, m_level.assetsDir, err);
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!a) {
            error(kind + " " + jsonExcerpt(value) + ": " + (err.empty() ? "could not be loaded" : err));
            return nullptr;
        }
        m_level.assets.emplace(key, a);
        if (shared) {
            std::lock_guard lock(shared->mutex);
            shared->byKey.emplace(key, a);
        }
        return a;
    }

    /// Finds the object a reference names: "#id" looks in the current scope, then in each enclosing
    /// scope out to the level; "#/id" names a level-scope id directly.
    int resolve(const std::string& ref, const std::string& scope) const {
        if (ref.size() < 2 || ref.front() != '#') return -1;  // refused while the field was read
        std::string id = ref.substr(1);
        // "#/lamp" skips the scope walk: the slash is dropped and "lamp" is looked up as written.
        if (!id.empty() && id.front() == '/') {
            auto it = m_level.byId.find(id.substr(1));
            return it == m_level.byId.end() ? -1 : it->second;
        }
        // Walks outward: "#glass" from the scope "station/wing" tries "station/wing/glass", then
        // "station/glass", then "glass". The nearest match wins, so an id inside a template hides
        // the same id in the level.
        std::string s = scope;
        for (;;) {
            auto it = m_level.byId.find(joinScope(s, id));
            if (it != m_level.byId.end()) return it->second;
            // Tested after the lookup, so the level's own scope gets its turn before the search
            // gives up.
            if (s.empty()) return -1;
            const size_t slash = s.rfind('/');
            s = slash == std::string::npos ? std::string() : s.substr(0, slash);
        }
    }

    // A reference waiting for its target. deferObject fills setObject, deferComponent fills
    // typeName and setComponent, and the two phases tell the kinds apart by testing which function
    // is set.
    struct Pending {
        std::string ref;
        SharedText scope, file;
        std::string pointer;
        std::function<void(GameObject&)> setObject;
        std::string typeName;
        std::function<bool(Component&)> setComponent;
    };
    std::vector<Pending>& pending() { return m_pending; }
    // Reports at the place saved with the reference; error() would use the place of the field read
    // last.
    void reportAt(const Pending& p, std::string message) { m_errors.push_back({p.file, p.pointer, std::move(message)}); }

private:
    PreparedLevel& m_level;
    std::vector<LevelError>& m_errors;
    SharedText m_file;
    SharedText m_scope;
    std::string m_base;
    std::vector<std::string> m_stack;
    std::vector<Pending> m_pending;
};

// Fields are read in the order the type declares them, so a field may check itself against one
// declared before it (an Animator's rules against its parameters). Unknown names were reported
// while expanding.
void readFields(const CompDesc& cd, Component& c, Reader& r) {
    for (const FieldInfo& f : cd.type->fields) {
        const auto value = cd.fields.find(f.name);
        // A field the level data leaves out is not touched, so it keeps the value the component
        // was created with.
        if (value == cd.fields.end()) continue;
        // Set anew for each field: one may come from the template's file and the next from an
        // override in the level.
        r.at(cd.fieldOrigin(f.name));
        f.codec->read(value->second.json, f.access(c), r);
    }
}

/// Which components of a target object a component reference may pick: those of the named type, or
/// every component when the name is a base class that level data does not register (e.g. Collider).
template <class GetComp>
bool resolveComponentRef(const ObjDesc& target, const std::string& typeName, const std::function<bool(Component&)>& set,
                         GetComp&& component) {
    // With a base class name there is nothing to filter by, so each component is offered to `set`,
    // which both tests the fit and stores the reference. The first one it accepts, in component
    // order, wins.
    const bool registered = TypeRegistry::global().find(typeName) != nullptr;
    for (size_t i = 0; i < target.components.size(); ++i) {
        if (registered && target.components[i].type->name != typeName) continue;
        // A component is null here when its type cannot be created; it is passed over.
        if (Component* c = component(i); c && set(*c)) return true;
    }
    return false;
}

std::string componentList(const ObjDesc& o) {
    std::string s;
    for (const auto& c : o.components) s += (s.empty() ? "" : ", ") + c.type->name;
    return s.empty() ? "none" : s;
}

// --- Expansion: objects, templates and overrides -------------------------------------------------

const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "template", "overrides", "comment"};

// Expands depth first, appending to m_level.objects. expand creates an object, or has
// expandTemplate do so, and patch then writes the JSON's properties, components and children onto
// it, calling expand again for the children. Faults are recorded and the work goes on, so one run
// lists as many as it can. Objects are passed by index, because a reference into the vector may
// dangle once another object is added.
class Expander {
public:
    Expander(PreparedLevel& level, std::vector<LevelError>& errors) : m_level(level), m_errors(errors) {}

    void err(const std::string& file, const std::string& pointer, std::string message) {
        m_errors.push_back({file, pointer, std::move(message)});
    }

    /// Adds one object (and its subtree) from level or template data; returns its index or -1.
    int expand(const Json& j, const std::string& file, const std::string& ptr, const std::string& scope, int parent) {
        if (!j.is_object()) {
            err(file, ptr, "an object must be a JSON object, found " + jsonExcerpt(j, 60));
            return -1;
        }
        // Deep nesting is refused before it is followed: each level costs the loader stack.
        const int depth = parent >= 0 ? m_level.objects[static_cast<size_t>(parent)].depth + 1 : 1;
        if (depth > limits::kObjectDepth) {
            err(file, ptr, "objects nest more than " + std::to_string(limits::kObjectDepth) +
                               " deep here (children and template instances inside one another); no level needs that many");
            return -1;
        }
        checkKeys(j, file, ptr);
        std::string localId;
        // A bad id is reported and the object goes on without one, so its other faults show in the
        // same run. A template instance stops just below, as it cannot do without an id.
        if (j.contains("id")) {
            if (!j["id"].is_string() || !validName(j["id"].get<std::string>()) ||
                j["id"].get<std::string>().find('/') != std::string::npos) {
                err(file, ptr + "/id", "an id is a non-empty text of letters, digits, '_', '-', '.' or spaces, found " + jsonExcerpt(j["id"]));
            } else {
                localId = j["id"].get<std::string>();
            }
        }
        int index;
        if (j.contains("template")) {
            if (localId.empty()) {
                err(file, ptr, "a template instance needs an \"id\": references reach inside it as \"#id/inner\"");
                return -1;
            }
            // Comes back with the template's root created, its properties applied and the
            // overrides in place; what is left is the instance's own data, patched on below.
            index = expandTemplate(j, file, ptr, scope, localId, parent);
            if (index < 0) return -1;
        } else {
            if (j.contains("overrides")) err(file, ptr + "/overrides", "\"overrides\" only applies to a template instance");
            index = newObject(parent, {m_level.texts(file), ptr, m_level.texts(scope)});
            if (index < 0) return -1;
            m_level.objects[index].name = localId.empty() ? "Object" : localId;
        }
        // A plain object's children share its scope, so registering it first makes a child that
        // repeats the id the duplicate, not its parent.
        if (!localId.empty()) registerId(joinScope(scope, localId), index, file, ptr + "/id");
        // Comes last for an instance, so its own properties win over those of the template's root
        // and over an override aimed at that root.
        patch(index, j, file, ptr, scope);
        return index;
    }

private:
    // Appends a default object below `parent`, which must already be in the list (or be -1).
    // Returns -1 past the limit; m_tooMany keeps the later refusals silent, as the one error
    // already refuses the level.
    int newObject(int parent, Origin origin) {
        // Templates inside templates multiply: the count is capped, once, where it runs over.
        if (m_level.objects.size() >= limits::kObjects) {
            if (!m_tooMany) err(origin.file, origin.pointer, "the level has more than " + std::to_string(limits::kObjects) +
                                                               " objects with its templates expanded; no level needs that many");
            m_tooMany = true;
            return -1;
        }
        ObjDesc o;
        o.parent = parent;
        o.depth = parent >= 0 ? m_level.objects[static_cast<size_t>(parent)].depth + 1 : 1;
        o.origin = std::move(origin);
        m_level.objects.push_back(std::move(o));
        return static_cast<int>(m_level.objects.size() - 1);
    }

    void registerId(const std::string& id, int index, const std::string& file, const std::string& ptr) {
        // emplace leaves the first holder of an id in place, so later references go on resolving
        // to that one and the error falls on the newcomer.
        auto [it, inserted] = m_level.byId.emplace(id, index);
        if (!inserted) {
            const Origin& first = m_level.objects[it->second].origin;
            err(file, ptr, "duplicate id " + quotedText(id) + " (first used at " + first.file.str() + ": " + first.pointer + ")");
            return;
        }
        // An instance is registered first under its template root's id, if that has one, and then
        // under its own. This field keeps the first ("station/base"); byId holds both.
        if (m_level.objects[index].id.empty()) m_level.objects[index].id = id;
    }

    void checkKeys(const Json& j, const std::string& file, const std::string& ptr) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || it.key() == k;
            if (!known)
                err(file, ptr + "/" + escapePointer(it.key()),
                    "unknown object key " + quotedText(it.key()) + "; valid: id, name, tag, layer, active, position, rotation, scale, components, children, template, overrides, comment");
        }
    }

    const Json* loadTemplate(const std::string& name, const std::string& file, const std::string& ptr) {
        // The returned pointer stays good while further templates load, since a std::map does not
        // move its nodes.
        if (auto it = m_templates.find(name); it != m_templates.end()) return it->second.is_null() ? nullptr : &it->second;
        // The slot starts as null and is filled once the file has passed the tests below. A null
        // slot therefore remembers a failure: a thousand instances of a broken template read and
        // report it once, and the later ones return null at once.
        Json& slot = m_templates[name];
        // The name becomes part of a path. A leading '/' would make it absolute, and joining an
        // absolute path drops the folder in front of it; ".." would climb out of that folder.
        bool safe = !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
        for (char c : name) safe = safe && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/');
        if (!safe) {
            err(file, ptr, "bad template name " + quotedText(name) + ": use letters, digits, '_', '-' and '/' for a file under assets/templates/");
            return nullptr;
        }
        const std::string path = (fs::path(m_level.assetsDir) / "templates" / (name + ".json")).string();
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            err(file, ptr, "template " + quotedText(name) + " not found (looked for " + path + ")");
            return nullptr;
        }
        std::string text, problem;
        if (!readTextFile(path, limits::kFileBytes, text, problem)) {
            err(file, ptr, "cannot read template " + quotedText(name) + " (" + path + "): " + problem);
            return nullptr;
        }
        Json t;
        if (!parseJsonText(text, limits::kJsonDepth, t, problem)) {
            err(path, "", problem);
            return nullptr;
        }
        if (!t.is_object()) {
            err(path, "", "a template file holds one object");
            return nullptr;
        }
        // checkKeys would report this key as unknown once the template is expanded.
        t.erase("$schema");
        // Finds a root that names its own file as its template. Longer loops, and ones that start
        // at a child, are found by the name stack in expandTemplate.
        if (t.contains("template") && t["template"] == name) {
            err(path, "/template", "template " + quotedText(name) + " instantiates itself");
            return nullptr;
        }
        slot = std::move(t);
        m_templatePaths[name] = path;
        return &slot;
    }

    int expandTemplate(const Json& j, const std::string& file, const std::string& ptr, const std::string& scope,
                       const std::string& localId, int parent) {
        if (!j["template"].is_string()) {
            err(file, ptr + "/template", "expected a template name, found " + jsonExcerpt(j["template"]));
            return -1;
        }
        const std::string name = j["template"].get<std::string>();
        // m_stack holds the templates being expanded now, outermost first, so its size is the
        // nesting depth and not the number of templates used.
        if (m_stack.size() >= static_cast<size_t>(limits::kTemplateDepth)) {
            err(file, ptr + "/template", "templates nest more than " + std::to_string(limits::kTemplateDepth) +
                                             " deep here (instances inside template files inside one another)");
            return -1;
        }
        // If "a" has a child made from "b" and "b" has one made from "a", the stack is [a, b] when
        // "a" comes up again, and the loop ends here. Using one template twice side by side is no
        // loop, as the first use has been popped by then.
        if (std::find(m_stack.begin(), m_stack.end(), name) != m_stack.end()) {
            err(file, ptr + "/template", "template " + quotedText(name) + " contains itself (through " + m_stack.back() + ")");
            return -1;
        }
        const Json* t = loadTemplate(name, file, ptr + "/template");
        if (!t) return -1;
        const std::string innerScope = joinScope(scope, localId);
        m_stack.push_back(name);
        // The template's root becomes the instance object; its own id (if any) names it inside.
        Json root = *t;
        std::string rootId;
        if (root.contains("id") && root["id"].is_string()) rootId = root["id"].get<std::string>();
        root.erase("id");
        // The template's own path and an empty pointer make errors point into the template file.
        // The inner scope keeps two instances apart: their bulbs register as "lampA/bulb" and
        // "lampB/bulb".
        const int index = expand(root, m_templatePaths[name], "", innerScope, parent);
        // Popped before the failure test, so the stack is balanced on both ways out.
        m_stack.pop_back();
        if (index < 0) return -1;
        if (!rootId.empty()) registerId(joinScope(innerScope, rootId), index, m_templatePaths[name], "/id");
        // The instance's id replaces the name the template gave its root. An override or the
        // instance's own "name" can still change it, since both are patched on afterwards.
        m_level.objects[index].name = localId;
        // Faults of the object as a whole, such as a world position out of range, are then
        // reported at the instance that placed it and not inside the template.
        m_level.objects[index].origin = {m_level.texts(file), ptr, m_level.texts(scope)};
        // Overrides: partial objects applied to objects inside the instance, keyed by inner id path.
        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) {
                err(file, ptr + "/overrides", "expected an object of {\"inner id\": {…}}");
            } else {
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    const std::string optr = ptr + "/overrides/" + escapePointer(it.key());
                    // The key is a path inside the instance: "wing/lamp" in the overrides of
                    // "station" finds "station/wing/lamp".
                    auto target = m_level.byId.find(joinScope(innerScope, it.key()));
                    if (target == m_level.byId.end()) {
                        err(file, optr, "no object " + quotedText(it.key()) + " inside template " + quotedText(name));
                        continue;
                    }
                    if (!it.value().is_object()) {
                        err(file, optr, "an override is a partial object");
                        continue;
                    }
                    // patch does not read these three keys, so without this error they would be
                    // dropped in silence.
                    for (const char* banned : {"id", "template", "overrides"})
                        if (it.value().contains(banned))
                            err(file, optr + "/" + banned, std::string("\"") + banned + "\" cannot be overridden");
                    checkKeys(it.value(), file, optr);
                    // Runs in the outer scope, so "#id" in an override starts its search where the
                    // override was written. The differing scope also lets component() see that the
                    // entry refines what the template has.
                    patch(target->second, it.value(), file, optr, scope);
                }
            }
        }
        return index;
    }

    /// Applies object properties, components and children from `j` (written in `file` at `ptr`,
    /// references resolving in `scope`) to object `index`.
    void patch(int index, const Json& j, const std::string& file, const std::string& ptr, const std::string& scope) {
        // Positions and scales have their own limits (far positions and huge scales break the physics
        // and the navmesh bake); rotations take any angle a number field may hold.
        auto vec = [&](const char* key, Vec3& out, double limit, const char* unit) {
            // A missing key leaves `out` as it was, which is what lets an override change the
            // position and keep the template's scale.
            if (!j.contains(key)) return;
            const Json& v = j[key];
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
                err(file, ptr + "/" + key, std::string("expected [x, y, z], found ") + jsonExcerpt(v));
                return;
            }
            for (size_t i = 0; i < 3; ++i) {
                const double d = v[i].get<double>();
                // Written as a negated range test so that NaN, for which each comparison is false,
                // is refused too. `out` is assigned after the loop, so a bad axis leaves the old
                // vector whole.
                if (!(d >= -limit && d <= limit)) {
                    err(file, ptr + "/" + key + "/" + std::to_string(i),
                        jsonExcerpt(v[i]) + " is out of range: each " + key + " number lies within ±" +
                            std::to_string(static_cast<long long>(limit)) + unit);
                    return;
                }
            }
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        };
        // Usable until the first child is expanded, which may move the vector's contents. That is
        // why children come last and `o` is not used after them.
        ObjDesc* o = &m_level.objects[index];
        if (j.contains("name")) {
            if (j["name"].is_string()) o->name = j["name"].get<std::string>();
            else err(file, ptr + "/name", "expected a text, found " + jsonExcerpt(j["name"]));
        }
        if (j.contains("tag")) {
            const Json& t = j["tag"];
            if (!t.is_string()) {
                err(file, ptr + "/tag", "expected a tag name, found " + jsonExcerpt(t));
            } else if (!Layers::isTag(t.get<std::string>())) {
                std::string valid;
                for (const auto& n : Layers::tags()) valid += (valid.empty() ? "" : ", ") + n;
                err(file, ptr + "/tag", "unknown tag " + quotedText(t.get<std::string>()) + "; tags of the project (assets/project.json): " + valid);
            } else {
                o->tag = t.get<std::string>();
            }
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // Compared at full width before it is narrowed to int: 4294967297 is refused and does
            // not wrap to layer 1. A number written as 3.0 is not an integer here and is refused
            // as well.
            if (l.is_number_integer() && (l.is_number_unsigned() ? l.get<uint64_t>() < 32 : l.get<int64_t>() >= 0 && l.get<int64_t>() < 32))
                o->layer = l.get<int>();
            else if (l.is_string() && Layers::nameToLayer(l.get<std::string>()) >= 0) o->layer = Layers::nameToLayer(l.get<std::string>());
            else {
                std::string valid;
                for (int i = 0; i < 32; ++i)
                    if (!Layers::layerToName(i).empty()) valid += (valid.empty() ? "" : ", ") + Layers::layerToName(i);
                err(file, ptr + "/layer", "unknown layer " + jsonExcerpt(l) + "; a number 0–31 or one of: " + valid);
            }
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean()) o->active = j["active"].get<bool>();
            else err(file, ptr + "/active", "expected true or false, found " + jsonExcerpt(j["active"]));
        }
        vec("position", o->position, limits::kPosition, " (metres; canvas units in UI)");
        vec("scale", o->scale, limits::kScale, "");
        if (j.contains("rotation")) {
            Vec3 e{0};
            // vec reports through the error list and returns nothing, so an unchanged count means
            // the angles were good. After an error the object keeps the rotation it had.
            const size_t before = m_errors.size();
            vec("rotation", e, limits::kFieldNumber, " degrees");
            if (m_errors.size() == before) o->rotation = eulerToQuat(e);
        }
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) {
                err(file, ptr + "/components", "expected a list of components");
            } else {
                for (size_t i = 0; i < cs.size(); ++i)
                    component(index, cs[i], file, ptr + "/components/" + std::to_string(i), scope);
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) {
                err(file, ptr + "/children", "expected a list of objects");
            } else {
                // Children take the scope of the text that wrote them: a child "lamp" that the
                // level adds to the instance "station" gets the id "lamp", not "station/lamp".
                for (size_t i = 0; i < ch.size(); ++i) expand(ch[i], file, ptr + "/children/" + std::to_string(i), scope, index);
            }
        }
    }

    /// A component entry: merged into the object's first component of that type when the entry comes
    /// from an instance or override and the template already has one ("add": true always appends).
    void component(int index, const Json& c, const std::string& file, const std::string& ptr, const std::string& scope) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            err(file, ptr, "a component is {\"type\": \"TypeName\", fields…}");
            return;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::global().find(typeName);
        if (!type) {
            err(file, ptr + "/type", "unknown component type " + quotedText(typeName) + suggestion(typeName));
            return;
        }
        ObjDesc& o = m_level.objects[index];
        CompDesc* target = nullptr;
        // Has to come before the value() call below, which throws when "add" holds something other
        // than a boolean.
        if (c.contains("add") && !c["add"].is_boolean()) {
            err(file, ptr + "/add", "expected true or false, found " + jsonExcerpt(c["add"]));
            return;
        }
        const bool append = c.value("add", false);
        auto& firsts = o.firstInScope[type];
        const SharedText inScope = m_level.texts(scope);
        if (!append) {
            // An instance or override entry (written in another scope) refines the template's
            // component: the first of that type written in any other scope.
            size_t first = o.components.size();
            // Suppose a template wrote two components of this type, at 0 and 2: its scope is
            // recorded with 0, and an entry from the level refines component 0. If the entry's own
            // scope is the only one recorded, `first` stays at the size and the entry is appended,
            // so an object that lists a type twice gets two components.
            for (const auto& [s, index] : firsts)
                if (!(s == inScope)) first = std::min(first, index);
            if (first < o.components.size()) target = &o.components[first];
        }
        if (!target) {
            // Just the first component of each scope is recorded, so the list grows with the
            // scopes and not with the components. The index is taken before the push_back and is
            // thus that of the new component.
            const bool newScope = std::none_of(firsts.begin(), firsts.end(), [&](const auto& f) { return f.first == inScope; });
            if (newScope) firsts.emplace_back(inScope, o.components.size());
            o.components.push_back({});
            target = &o.components.back();
            target->type = type;
            target->origin = {m_level.texts(file), ptr, inScope};
        }
        // The number under which this entry's fields are filed, so that fieldOrigin can find its
        // file and pointer later.
        const size_t entry = target->entries.size();
        target->entries.push_back({m_level.texts(file), ptr, inScope});
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            const std::string fptr = ptr + "/" + escapePointer(key);
            if (key == "type" || key == "add" || key == "comment") continue;
            if (key == "enabled") {
                // "enabled" belongs to the component itself and not to the fields of its type, so
                // it is kept apart from them. As with a field, the last entry that sets it wins.
                if (it.value().is_boolean()) target->enabled = it.value().get<bool>();
                else err(file, fptr, "expected true or false, found " + jsonExcerpt(it.value()));
                continue;
            }
            if (!type->field(key)) {
                std::string valid;
                for (const auto& f : type->fields) valid += (valid.empty() ? "" : ", ") + f.name;
                err(file, fptr, "unknown field " + quotedText(key) + " of " + typeName + "; its fields: " + (valid.empty() ? "none" : valid) + ", enabled");
                continue;
            }
            // Replaces value and entry number together. A list is replaced whole and not merged,
            // and fields this entry leaves out keep what an earlier entry wrote.
            target->fields[key] = {it.value(), entry};
        }
    }

    static std::string suggestion(const std::string& name) {
        // The registered type whose name differs least (case-insensitive prefix or small edit distance).
        auto lower = [](std::string s) {
            for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return s;
        };
        // A long name is no typo of a type's name; the distance costs its length times every name's.
        if (name.size() > 64) return "";
        const std::string n = lower(name);
        std::string best;
        // Starts one above the largest distance worth suggesting: a name four or more edits away
        // is not offered. On a tie the type listed first stays.
        size_t bestD = 4;
        for (const TypeInfo* t : TypeRegistry::global().types()) {
            const std::string m = lower(t->name);
            // Two names are at least as many edits apart as their lengths differ, so this skips
            // the table when the result could not be better.
            if ((m.size() > n.size() ? m.size() - n.size() : n.size() - m.size()) >= bestD) continue;
            // Edit distance with two rows: prev[b] is the cost of turning the letters of `n`
            // handled so far into the first b letters of `m`. Comparing "ligt" with "light" ends
            // at 1, for the one added letter.
            std::vector<size_t> prev(m.size() + 1), cur(m.size() + 1);
            for (size_t k = 0; k <= m.size(); ++k) prev[k] = k;
            for (size_t a = 1; a <= n.size(); ++a) {
                cur[0] = a;
                for (size_t b = 1; b <= m.size(); ++b)
                    cur[b] = std::min({prev[b] + 1, cur[b - 1] + 1, prev[b - 1] + (n[a - 1] == m[b - 1] ? 0 : 1)});
                // The finished row becomes prev, which is why the result is read from prev after
                // the loop.
                prev.swap(cur);
            }
            if (prev[m.size()] < bestD) {
                bestD = prev[m.size()];
                best = t->name;
            }
        }
        return best.empty() ? "" : "; did you mean " + quotedText(best) + "?";
    }

    PreparedLevel& m_level;
    std::vector<LevelError>& m_errors;
    std::map<std::string, Json> m_templates;
    std::map<std::string, std::string> m_templatePaths;
    std::vector<std::string> m_stack;
    bool m_tooMany = false;
};

}  // namespace

// --- Phase one ---------------------------------------------------------------------------------------

namespace {

/// Objects whose own position and scale are within the limits but whose place in the world is not:
/// positions add up and scales multiply down the hierarchy. Reported where it first happens, not
/// again for everything below.
std::vector<glm::dmat4> checkWorldTransforms(const PreparedLevel& level, std::vector<LevelError>& errors) {
    const size_t n = level.objects.size();
    // Parents stand before their children, so world[parent] is complete when a child needs it and
    // one forward pass is enough.
    std::vector<glm::dmat4> world(n);
    // Set for an object that was reported and for everything below it.
    std::vector<char> beyond(n, 0);
    auto text = [](const glm::dvec3& v) {
        std::ostringstream s;
        s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return s.str();
    };
    for (size_t i = 0; i < n; ++i) {
        const ObjDesc& o = level.objects[i];
        // Scale is applied first, then rotation, then translation, in doubles so that long chains
        // of parents lose little before they are compared with the limits.
        const glm::dmat4 local = glm::translate(glm::dmat4(1), glm::dvec3(o.position)) * glm::mat4_cast(glm::dquat(o.rotation)) *
                                 glm::scale(glm::dmat4(1), glm::dvec3(o.scale));
        // For a root this cast turns -1 into a huge number; it is used below only where o.parent
        // >= 0 holds.
        const size_t parent = static_cast<size_t>(o.parent);
        world[i] = o.parent >= 0 ? world[parent] * local : local;
        if (o.parent >= 0 && beyond[parent]) {
            beyond[i] = 1;
            continue;
        }
        const glm::dvec3 position(world[i][3]);
        // The lengths of the first three columns are the scale on each axis. A mirrored axis
        // counts by its size, as a length has no sign.
        const glm::dvec3 scale(glm::length(glm::dvec3(world[i][0])), glm::length(glm::dvec3(world[i][1])), glm::length(glm::dvec3(world[i][2])));
        const double far = std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)});
        const double big = std::max({scale.x, scale.y, scale.z});
        // A parent at x = 9000 with a child at x = 2000 puts the child at 11000, past 10000,
        // though each number alone is allowed. Negated so that NaN counts as beyond; the scale
        // test below is written the same way.
        if (!(far <= limits::kPosition)) {
            errors.push_back({o.origin.file, o.origin.pointer,
                              "its world position " + text(position) + " lies beyond ±" + std::to_string(static_cast<long>(limits::kPosition)) +
                                  " on an axis: the positions and scales of the objects above it add up to that"});
            beyond[i] = 1;
        } else if (!(big <= limits::kScale)) {
            errors.push_back({o.origin.file, o.origin.pointer,
                              "its world scale " + text(scale) + " is beyond " + std::to_string(static_cast<long>(limits::kScale)) +
                                  " on an axis: the scales of the objects above it multiply to that"});
            beyond[i] = 1;
        }
    }
    return world;
}

/// The level-data checks' view of a prepared level: its components with their values read, and
/// where each field was written.
class Checker final : public LevelCheck {
public:
    Checker(const PreparedLevel& level, std::vector<LevelError>& errors, std::vector<LevelError>& warnings)
        : m_level(level), m_errors(errors), m_warnings(warnings) {}

    // Filled by prepareInto while it reads the fields. Each `values` points to a throwaway
    // component owned there, so no check may run after those are gone.
    std::vector<CheckedComponent> list;     // in object order
    std::vector<glm::dmat4> worlds;         // per object
    std::vector<size_t> firstOfObject;      // per object, its first entry in `list`; one more at the end

    /// Indexes `list` by object once it is complete.
    void index() {
        // Object o owns the entries from firstOfObject[o] up to, not including, firstOfObject[o +
        // 1]. For three objects with 2, 0 and 1 components the array starts as [3, 3, 3, 3], the
        // next loop makes it [0, 3, 2, 3], and the last one [0, 2, 2, 3], which gives object 1 an
        // empty range.
        firstOfObject.assign(m_level.objects.size() + 1, list.size());
        // Runs backwards so that the first entry of an object is the last to be stored.
        for (size_t i = list.size(); i-- > 0;) firstOfObject[list[i].object] = i;
        for (size_t o = m_level.objects.size(); o-- > 0;)
            firstOfObject[o] = std::min(firstOfObject[o], firstOfObject[o + 1]);
    }

    const std::vector<CheckedComponent>& components() const override { return list; }
    void error(const CheckedComponent& c, std::string_view field, const std::string& message) override {
        m_errors.push_back(at(c, field, message));
    }
    void warning(const CheckedComponent& c, std::string_view field, const std::string& message) override {
        m_warnings.push_back(at(c, field, message));
    }
    std::string where(const CheckedComponent& c, std::string_view field) const override {
        const LevelError e = at(c, field, {});
        return e.file + ": " + (e.pointer.empty() ? "/" : e.pointer);
    }
    bool written(const CheckedComponent& c, std::string_view field) const override {
        // Looks just at the part before the first '/': "points/3" asks whether "points" was
        // written, not whether it has an entry 3.
        return desc(c).fields.count(std::string(field.substr(0, field.find('/')))) > 0;
    }
    Mat4 world(const CheckedComponent& c) const override { return c.object < worlds.size() ? Mat4(worlds[c.object]) : Mat4(1); }
    bool startsActive(const CheckedComponent& c) const override {
        if (!desc(c).enabled) return false;
        // Climbs by parent index until it passes a root; one inactive object on the way is enough
        // to keep the component from starting.
        for (int o = static_cast<int>(c.object); o >= 0; o = m_level.objects[static_cast<size_t>(o)].parent)
            if (!m_level.objects[static_cast<size_t>(o)].active) return false;
        return true;
    }
    std::vector<const CheckedComponent*> lineage(const CheckedComponent& c) const override {
        std::vector<const CheckedComponent*> out;
        // Uses the ranges made by index(), so that must have run. The pointers lead into `list`,
        // which must not grow while they are in use.
        for (int o = static_cast<int>(c.object); o >= 0; o = m_level.objects[static_cast<size_t>(o)].parent)
            for (size_t i = firstOfObject[static_cast<size_t>(o)]; i < firstOfObject[static_cast<size_t>(o) + 1]; ++i) out.push_back(&list[i]);
        return out;
    }
    const Json* settings(std::string_view section) const override {
        auto it = m_level.settings.find(std::string(section));
        return it == m_level.settings.end() ? nullptr : &it->second.first;
    }

private:
    const CompDesc& desc(const CheckedComponent& c) const { return m_level.objects[c.object].components[c.index]; }
    LevelError at(const CheckedComponent& c, std::string_view field, const std::string& message) const {
        const CompDesc& cd = desc(c);
        // "points/3" splits into "points" and "/3", and the error lands at the pointer of the
        // field plus "/3". A field that level data did not write has no place of its own, so the
        // component's first entry stands in for it.
        const size_t slash = field.find('/');
        const std::string name(field.substr(0, slash));
        const std::string rest = slash == std::string_view::npos ? "" : std::string(field.substr(slash));
        if (!name.empty() && cd.fields.count(name)) {
            const Origin o = cd.fieldOrigin(name);
            return {o.file, o.pointer + rest, message};
        }
        return {cd.origin.file, cd.origin.pointer, message};
    }

    const PreparedLevel& m_level;
    std::vector<LevelError>& m_errors;
    std::vector<LevelError>& m_warnings;
};

/// Drops repeated lines (a template used many times repeats its problems) and caps the list.
void tidy(std::vector<LevelError>& list, const std::string& file, const char* what) {
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    std::vector<LevelError> kept;
    size_t dropped = 0;
    for (LevelError& e : list) {
        // The set takes copies of the three texts, so the error itself can be moved into `kept`
        // afterwards.
        if (!seen.emplace(e.file, e.pointer, e.message).second) continue;
        if (kept.size() < limits::kErrors) kept.push_back(std::move(e));
        else ++dropped;
    }
    // For 1,203 different problems the list ends with 1,000 of them and one line that counts the
    // other 203.
    if (dropped) kept.push_back({file, "", "… and " + std::to_string(dropped) + " more " + what + " not listed"});
    list = std::move(kept);
}

void prepareInto(const LevelSource& source, std::atomic<float>* progress, PrepareResult& result) {
    auto level = std::make_shared<PreparedLevel>();
    level->file = source.file;
    level->assetsDir = source.assetsDir;
    // Without a given name, the file "levels/town.json" makes a level named "town".
    level->name = source.name.empty() ? fs::path(source.file).stem().string() : source.name;
    level->shared = source.sharedAssets;
    auto& errors = result.errors;
    auto setProgress = [&](float p) {
        if (progress) *progress = p;
    };
    setProgress(0);

    Json doc;
    // The source is tried in this order: a parsed value, a text in memory, the file. A parsed
    // value has no text to scan, so its depth is measured on the value itself, and before the
    // copy, which would recurse.
    if (source.inlineJson) {
        if (jsonDeeperThan(*source.inlineJson, limits::kJsonDepth)) {
            errors.push_back({source.file, "", "values nest more than " + std::to_string(limits::kJsonDepth) + " deep"});
            return;
        }
        doc = *source.inlineJson;
    } else {
        std::string read, problem;
        if (source.inlineText && source.inlineText->size() > limits::kFileBytes) {
            errors.push_back({source.file, "", "the level is more than the " + std::to_string(limits::kFileBytes) + " bytes it may have"});
            return;
        }
        if (!source.inlineText && !readTextFile(source.file, limits::kFileBytes, read, problem)) {
            errors.push_back({source.file, "", "cannot read the level file: " + problem});
            return;
        }
        const std::string& text = source.inlineText ? *source.inlineText : read;
        if (!parseJsonText(text, limits::kJsonDepth, doc, problem)) {
            errors.push_back({source.file, "", problem});
            return;
        }
    }
    setProgress(0.2f);
    if (!doc.is_object()) {
        errors.push_back({source.file, "", "a level file holds one object with \"settings\" and \"objects\""});
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "settings" && it.key() != "objects" && it.key() != "$schema" && it.key() != "comment")
            errors.push_back({source.file, "/" + escapePointer(it.key()), "unknown key " + quotedText(it.key()) + "; valid: settings, objects"});

    // Settings sections.
    if (doc.contains("settings")) {
        const Json& s = doc["settings"];
        if (!s.is_object()) {
            errors.push_back({source.file, "/settings", "expected an object of settings sections"});
        } else {
            for (auto it = s.begin(); it != s.end(); ++it) {
                const SettingsSection* sec = TypeRegistry::global().section(it.key());
                const std::string ptr = "/settings/" + escapePointer(it.key());
                if (!sec) {
                    std::string valid;
                    for (const auto& x : TypeRegistry::global().sections()) valid += (valid.empty() ? "" : ", ") + x.name;
                    errors.push_back({source.file, ptr, "unknown settings section " + quotedText(it.key()) + "; sections: " + (valid.empty() ? "none" : valid)});
                    continue;
                }
                // Just the sections the registry knows are stored, so the lookup by name further
                // down always finds its section.
                level->settings[it.key()] = {it.value(), Origin{level->texts(source.file), ptr, level->texts("")}};
            }
        }
    }

    // Objects and templates.
    Expander expander(*level, errors);
    if (doc.contains("objects")) {
        const Json& objs = doc["objects"];
        if (!objs.is_array()) {
            errors.push_back({source.file, "/objects", "expected a list of objects"});
        } else {
            // Roots have no parent and the empty scope. The returned index is not needed, as a
            // failure is already in the error list.
            for (size_t i = 0; i < objs.size(); ++i) expander.expand(objs[i], source.file, "/objects/" + std::to_string(i), "", -1);
        }
    }
    // Runs even when the expansion recorded errors, to report more in one go. The matrices are
    // kept for Checker::world.
    std::vector<glm::dmat4> worlds = checkWorldTransforms(*level, errors);
    setProgress(0.4f);

    // Check every field by reading it into a throwaway component, and every reference and asset.
    Reader reader(*level, errors);
    for (auto& [name, entry] : level->settings) {
        reader.at(entry.second);
        TypeRegistry::global().section(name)->validate(entry.first, reader);
    }
    // Holds the throwaway components until the checks are done, since the deferred setters and
    // Checker's list both refer to them. Keyed by object and component number, as types that
    // cannot be created leave gaps.
    std::map<std::pair<int, size_t>, std::unique_ptr<Component>> scratch;
    Checker checker(*level, errors, result.warnings);
    const size_t total = level->objects.size();
    for (size_t i = 0; i < total; ++i) {
        const ObjDesc& o = level->objects[i];
        for (size_t k = 0; k < o.components.size(); ++k) {
            const CompDesc& cd = o.components[k];
            if (!cd.type->type->create) continue;
            auto c = cd.type->type->create();
            readFields(cd, *c, reader);
            checker.list.push_back({c.get(), cd.type, i, k});
            scratch[{static_cast<int>(i), k}] = std::move(c);
        }
        // Moves from 0.4 to 0.9 over the objects: after 50 of 100 it stands at 0.65.
        if (progress && total) setProgress(0.4f + 0.5f * static_cast<float>(i + 1) / static_cast<float>(total));
    }
    // Each id is known by now. For an object reference it is enough that the id resolves, as there
    // is no GameObject yet to hand over; a component reference is really set on the throwaway
    // components, because its setter decides what fits.
    for (auto& p : reader.pending()) {
        const int target = reader.resolve(p.ref, p.scope);
        if (target < 0) {
            // Drops the '#' from the quoted id; the min keeps substr in range for an empty
            // reference.
            reader.reportAt(p, "no object with id " + quotedText(p.ref.substr(std::min<size_t>(1, p.ref.size()))) +
                                   (p.scope.empty() ? "" : " (looked in " + quotedText(p.scope.str()) + " and outward)"));
            continue;
        }
        if (p.setComponent) {
            const ObjDesc& t = level->objects[static_cast<size_t>(target)];
            const bool ok = resolveComponentRef(t, p.typeName, p.setComponent, [&](size_t k) -> Component* {
                auto it = scratch.find({target, k});
                return it == scratch.end() ? nullptr : it->second.get();
            });
            if (!ok)
                reader.reportAt(p, quotedText(p.ref) + " has no " + quotedText(p.typeName) + " that fits here (its components: " + componentList(t) + ")");
        }
    }

    // The types' own checks of their values, then the checks across objects.
    checker.worlds = std::move(worlds);
    // Needs the complete list, and has to come before the checks, whose lineage() reads the
    // ranges.
    checker.index();
    for (const CheckedComponent& c : checker.list) {
        if (!c.type->check) continue;
        ComponentCheck report(checker, c);
        c.type->check(*c.values, report);
    }
    // These see the components of all objects, so they run once the list is complete. Like the
    // types' own checks they also run when errors are already recorded.
    for (const LevelCheckEntry& check : TypeRegistry::global().levelChecks()) check.run(checker);
    // From here on the `values` pointers in checker.list lead nowhere.
    scratch.clear();
    setProgress(1.0f);
    if (errors.empty()) result.level = std::move(level);
}

}  // namespace

PrepareResult prepareLevel(const LevelSource& source, std::atomic<float>* progress) {
    PrepareResult result;
    // A level is outside input: whatever escapes the checks above is reported, never a crash.
    try {
        prepareInto(source, progress, result);
    } catch (const std::bad_alloc&) {
        // Sets apart a level that ended in an exception from one whose data was refused. bad_alloc
        // is caught ahead of std::exception, its base, to get a message of its own.
        result.faulted = true;
        result.errors.push_back({source.file, "", "out of memory while reading the level"});
    } catch (const std::exception& e) {
        result.faulted = true;
        result.errors.push_back({source.file, "", std::string("internal error while reading the level (a fault of the game, "
                                                              "please report it with this file): ") + e.what()});
    }
    // Keeps the rule that a result with errors carries no level, whichever way it got here.
    if (!result.errors.empty()) result.level.reset();
    tidy(result.errors, source.file, "errors");
    tidy(result.warnings, source.file, "warnings");
    // Also reached after an early return or an exception, so whoever watches the progress sees it
    // finish.
    if (progress) *progress = 1.0f;
    return result;
}


// --- Phase two ---------------------------------------------------------------------------------------

bool buildLevel(const PreparedLevel& level, Engine& engine, std::vector<LevelError>* errorsOut) {
    Scene& scene = engine.scene();
    std::vector<LevelError> errors;
    auto& lvl = const_cast<PreparedLevel&>(level);  // the asset cache is shared with the check pass
    Reader reader(lvl, errors);

    // Services take the level's settings before any of its components wakes.
    for (const SettingsSection& sec : TypeRegistry::global().sections()) {
        // A section's apply is called for each level, with an empty object when the level leaves
        // the section out.
        auto it = level.settings.find(sec.name);
        if (sec.apply) sec.apply(engine, it == level.settings.end() ? Json::object() : it->second.first);
    }

    scene.beginBuild();
    std::vector<GameObject*> objects(level.objects.size(), nullptr);
    std::vector<std::vector<Component*>> comps(level.objects.size());
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const ObjDesc& d = level.objects[i];
        // The parent's entry is already filled, because parents stand before their children in the
        // list.
        Transform* parent = d.parent >= 0 ? &objects[static_cast<size_t>(d.parent)]->transform() : nullptr;
        GameObject& o = scene.createObject(d.name, parent);
        objects[i] = &o;
        o.setTag(d.tag);
        o.setLayer(d.layer);
        o.setActive(d.active);
        o.transform().setLocal(d.position, d.rotation, d.scale);
        for (const CompDesc& cd : d.components) {
            if (!cd.type->type->create) {
                // The null keeps comps[i][k] in step with d.components[k]; resolveComponentRef
                // uses one number for both.
                comps[i].push_back(nullptr);
                continue;
            }
            Component& c = o.addComponent(*cd.type->type);
            c.setEnabled(cd.enabled);
            readFields(cd, c, reader);
            comps[i].push_back(&c);
        }
    }
    // All objects and components exist now, so the setters receive the live ones, whichever way a
    // reference points in the list.
    for (auto& p : reader.pending()) {
        const int target = reader.resolve(p.ref, p.scope);
        if (target < 0) {
            reader.reportAt(p, "no object with id " + quotedText(p.ref.substr(std::min<size_t>(1, p.ref.size()))));
            continue;
        }
        if (p.setObject) {
            p.setObject(*objects[static_cast<size_t>(target)]);
        } else {
            const ObjDesc& t = level.objects[static_cast<size_t>(target)];
            if (!resolveComponentRef(t, p.typeName, p.setComponent,
                                     [&](size_t k) { return comps[static_cast<size_t>(target)][k]; }))
                reader.reportAt(p, quotedText(p.ref) + " has no " + quotedText(p.typeName) + " that fits here");
        }
    }
    // Unlike the check phase, errors here mean that a half-built scene exists, which has to be
    // abandoned. The errors are logged before the list is moved to the caller.
    if (!errors.empty()) {
        scene.abandonBuild();
        for (const auto& e : errors) Log::error(e.str());
        if (errorsOut) *errorsOut = std::move(errors);
        return false;
    }
    // Placed after the error test, so a failed build leaves the ids of the previous level as they
    // were.
    clearLevelIds(scene);
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (!level.objects[i].id.empty()) registerLevelId(scene, level.objects[i].id, objects[i]->handle());
    // Adds the second ids that ObjDesc::id does not keep, such as "station" beside "station/base".
    // An id from the loop above is written again with the same handle.
    for (const auto& [id, index] : level.byId) registerLevelId(scene, id, objects[static_cast<size_t>(index)]->handle());
    // The ids are in place before this call, so code that runs during it can already look objects
    // up by id.
    scene.endBuild();
    return true;
}

}  // namespace lt
