#include "LevelFuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/scene/JsonText.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/Project.h"
#include "runtime/scene/SceneManager.h"

namespace fs = std::filesystem;

namespace lt::fuzz {

namespace {

using Json = nlohmann::json;

// Levels this large are only prepared: building one in the sanitizer build takes long enough to
// starve the search of inputs (the town, with 1,020 objects, is prepared on every run).
constexpr size_t kBuildObjects = 400;
// Frames run after a build: every start step, then one update and fixed step of everything.
constexpr int kFrames = 2;

struct Harness {
    std::string assets;
    std::string data;
    Project project;
    // Sounds and meshes are made once for all inputs: they depend on their descriptor alone.
    std::shared_ptr<SharedAssets> assetsCache = std::make_shared<SharedAssets>();

    Harness() {
        Log::setStderr(std::getenv("LT_FUZZ_LOG") != nullptr);
        const char* a = std::getenv("LT_FUZZ_ASSETS");
        assets = a && *a ? a : LT_ASSETS_DIR;
        app::registerAllTypes();
        if (!app::loadProject(assets, project)) {
            std::fprintf(stderr, "fuzz: cannot load %s/project.json\n", assets.c_str());
            std::abort();
        }
        data = (fs::temp_directory_path() / ("lasttrain-fuzz-" + std::to_string(::getpid()))).string();
    }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

Harness& harness() {
    static Harness h;
    return h;
}

[[noreturn]] void finding(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "\n==== level fuzz finding: %s\n%s\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void runLevelInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PrepareResult r = prepareLevel({h.assets, "fuzz.json", "Fuzz", nullptr, &text, h.assetsCache});
    if (r.faulted) finding("a fault escaped the loader's checks", r.errorText());
    if (!r.ok() || preparedObjectCount(*r.level) > kBuildObjects) return;

    // Built as the game builds it: every service, a fresh store, a fixed seed.
    std::error_code ec;
    fs::remove_all(h.data, ec);
    Random::seed(1);
    app::EngineSetup setup;
    setup.assetsDir = h.assets;
    setup.dataDir = h.data;
    setup.headless = true;
    setup.offline = true;
    std::string err;
    auto engine = app::makeEngine(setup, h.project, err);
    if (!engine) finding("no engine", err);
    std::vector<LevelError> errors;
    const Json doc = Json::parse(text);
    auto* scenes = engine->service<SceneManager>();
    scenes->setSharedAssets(h.assetsCache);
    if (!scenes->loadJson(doc, "Fuzz", &errors)) {
        std::string list;
        for (const auto& e : errors) list += e.str() + "\n";
        finding("a level that prepares is refused when it is built", list);
    }
    for (int i = 0; i < kFrames; ++i) engine->frame(1.0f / 60.0f);
    engine->shutdown();
}

// --- Mutations ---------------------------------------------------------------------------------------

namespace {

using Rng = std::mt19937;

size_t pick(Rng& rng, size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; }

/// Every value of a document, parents before children (no recursion: inputs may nest deep).
std::vector<Json*> values(Json& doc) {
    std::vector<Json*> out{&doc};
    for (size_t i = 0; i < out.size() && out.size() < 200000; ++i)
        if (out[i]->is_structured())
            for (Json& child : *out[i]) out.push_back(&child);
    return out;
}

template <class P>
Json* pickWhere(Rng& rng, std::vector<Json*>& all, P&& pred) {
    std::vector<Json*> some;
    for (Json* v : all)
        if (pred(*v)) some.push_back(v);
    return some.empty() ? nullptr : some[pick(rng, some.size())];
}

// Numbers past every range a field or a transform has: they are written as text, since some cannot
// be held in a double (1e999) and others lose their digits in one.
const char* const kNumbers[] = {"1e999", "-1e999", "1e39", "-3.5e38", "1e300", "4294967296", "18446744073709551615",
                                "18446744073709551616", "-2147483649", "2147483648", "9007199254740993", "-0.0",
                                "1e-320", "0", "-1", "1e6", "1000001", "10000.5", "1e4", "255", "65536"};
const char* const kStrings[] = {"", "#", "#/", "round", "#round", "#nope", "#/nope", "#a/b/c", "#../x", "../levels/Town",
                                "/etc/passwd", "#\u00e9", "cube", "audio/none.wav", "models/none.obj", "Player", "Default",
                                "Hard", "SetInteractable", "#g/", "##", "# ", "\\u0000"};
const char* const kTemplates[] = {"House", "Coin", "KeypadLocker", "ChaserEnemy", "Train", "Fuzz", "../levels/Town", "", "House/"};

/// A placeholder in the document whose text replaces it after the dump.
struct Splice {
    std::string marker;
    std::string text;
};

void mutateJson(Json& doc, Rng& rng, std::vector<Splice>& splices) {
    std::vector<Json*> all = values(doc);
    auto placeholder = [&](Json& at, std::string text) {
        const std::string marker = "@@splice" + std::to_string(splices.size()) + "@@";
        at = marker;
        splices.push_back({"\"" + marker + "\"", std::move(text)});
    };
    switch (pick(rng, 11)) {
        case 0:  // a number past a range
            if (Json* v = pickWhere(rng, all, [](const Json& j) { return j.is_number(); })) placeholder(*v, kNumbers[pick(rng, std::size(kNumbers))]);
            break;
        case 1:  // an odd or empty reference, name or path
            if (Json* v = pickWhere(rng, all, [](const Json& j) { return j.is_string(); })) *v = kStrings[pick(rng, std::size(kStrings))];
            break;
        case 2: {  // a value of another type
            const Json others[] = {nullptr, true, 0, 1.5, "", Json::array(), Json::object(), Json::array({1, 2}), Json{{"ref", ""}}};
            if (!all.empty()) *all[pick(rng, all.size())] = others[pick(rng, std::size(others))];
            break;
        }
        case 3: {  // deep nesting of arrays or objects around a value
            if (all.empty()) break;
            Json* v = all[pick(rng, all.size())];
            const size_t depth = 1 + pick(rng, 400);
            std::string open, close;
            const bool arrays = pick(rng, 2);
            for (size_t i = 0; i < depth; ++i) {
                open += arrays ? "[" : "{\"children\": [";
                close += arrays ? "]" : "]}";
            }
            placeholder(*v, open + v->dump() + close);
            break;
        }
        case 4: {  // a huge or far transform on an object
            Json* o = pickWhere(rng, all, [](const Json& j) { return j.is_object() && (j.contains("id") || j.contains("components")); });
            if (!o) break;
            const char* key = pick(rng, 3) == 0 ? "position" : pick(rng, 2) ? "scale" : "rotation";
            const char* big[] = {"[1e4, 1, 1e4]", "[1e6, 1, 1e6]", "[-2147483649, 1, 1]", "[0, 0, 0]", "[1e39, 1, 1]",
                                 "[1000, 1000, 1000]", "[9999, 9999, 9999]", "[-0.0, 1e-30, 1]"};
            placeholder((*o)[key], big[pick(rng, std::size(big))]);
            break;
        }
        case 5: {  // copies of an array's element (many objects, many components of one type)
            Json* a = pickWhere(rng, all, [](const Json& j) { return j.is_array() && !j.empty(); });
            if (!a) break;
            const Json e = (*a)[pick(rng, a->size())];
            for (size_t n = 1 + pick(rng, 64); n > 0; --n) a->push_back(e);
            break;
        }
        case 6: {  // a key or an element removed
            Json* s = pickWhere(rng, all, [](const Json& j) { return j.is_structured() && !j.empty(); });
            if (!s) break;
            if (s->is_array()) s->erase(pick(rng, s->size()));
            else s->erase(std::next(s->begin(), static_cast<long>(pick(rng, s->size()))).key());
            break;
        }
        case 7: {  // a template instance
            Json* a = pickWhere(rng, all, [](const Json& j) { return j.is_array(); });
            if (!a) break;
            Json inst{{"id", "fz" + std::to_string(pick(rng, 1000))}, {"template", kTemplates[pick(rng, std::size(kTemplates))]}};
            if (pick(rng, 2)) inst["overrides"] = {{"root", {{"scale", {2, 2, 2}}}}};
            a->push_back(inst);
            break;
        }
        case 8: {  // a key of an object given to another object
            Json* from = pickWhere(rng, all, [](const Json& j) { return j.is_object() && !j.empty(); });
            Json* to = pickWhere(rng, all, [](const Json& j) { return j.is_object(); });
            if (!from || !to || from == to) break;
            auto it = std::next(from->begin(), static_cast<long>(pick(rng, from->size())));
            (*to)[it.key()] = it.value();
            break;
        }
        case 9: {  // an id made the same as another (duplicates, references that change target)
            Json* a = pickWhere(rng, all, [](const Json& j) { return j.is_object() && j.contains("id") && j["id"].is_string(); });
            Json* b = pickWhere(rng, all, [](const Json& j) { return j.is_object() && j.contains("id"); });
            if (a && b) (*b)["id"] = (*a)["id"];
            break;
        }
        default: {  // a long text
            if (Json* v = pickWhere(rng, all, [](const Json& j) { return j.is_string(); })) *v = std::string(1 + pick(rng, 100000), 'x');
            break;
        }
    }
}

const char* const kTokens[] = {"[", "]", "{", "}", ",", ":", "\"", "\\", "1e999", "-", "#", "null", "true", "0", "\"#\"",
                               "\"\"", "{\"children\": [", "[[[[[[[[", "\xc3", "\xff", "\n", "1e39", "/*"};

}  // namespace

size_t mutateBytes(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    Rng rng(seed);
    std::string s(reinterpret_cast<const char*>(data), size);
    const size_t rounds = 1 + pick(rng, 4);
    for (size_t r = 0; r < rounds; ++r) {
        const size_t at = pick(rng, s.size() + 1);
        switch (pick(rng, 6)) {
            case 0:
                if (!s.empty()) s[pick(rng, s.size())] ^= static_cast<char>(1u << pick(rng, 8));
                break;
            case 1: s.insert(at, kTokens[pick(rng, std::size(kTokens))]); break;
            case 2: s.erase(at, pick(rng, 64)); break;
            case 3:
                if (!s.empty()) {
                    const size_t from = pick(rng, s.size());
                    s.insert(at, s.substr(from, pick(rng, 256)));
                }
                break;
            case 4: s.resize(at); break;  // truncated
            default:
                if (!s.empty()) s[pick(rng, s.size())] = static_cast<char>(pick(rng, 256));
                break;
        }
    }
    if (s.size() > maxSize) s.resize(maxSize);
    std::memcpy(data, s.data(), s.size());
    return s.size();
}

size_t mutateLevel(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator bytes) {
    Rng rng(seed);
    Json doc = Json::parse(data, data + size, nullptr, false);
    // One time in four, or when the input is no JSON (any more), the bytes themselves; so too for a
    // document nested too deep to write out again without running out of stack.
    if (doc.is_discarded() || jsonDeeperThan(doc, 2000) || pick(rng, 4) == 0) return bytes(data, size, maxSize);
    std::vector<Splice> splices;
    const size_t rounds = 1 + pick(rng, 3);
    for (size_t i = 0; i < rounds; ++i) mutateJson(doc, rng, splices);
    std::string out = doc.dump(pick(rng, 2) ? 1 : -1, ' ', false, Json::error_handler_t::replace);
    for (const Splice& s : splices)
        if (const size_t at = out.find(s.marker); at != std::string::npos) out.replace(at, s.marker.size(), s.text);
    if (out.size() > maxSize) return bytes(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace lt::fuzz
