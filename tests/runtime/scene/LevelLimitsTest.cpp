// Bad level files are refused with a message at their place, and never crash or exhaust the loader:
// numbers out of range, odd references, nesting past the limits, files that are not files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/scene/Binding.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLimits.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/TypeRegistry.h"

#include "LevelFolder.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

enum class Dial { Low, High };

// Carries one field for each kind of value the cases below feed to the loader: whole number,
// decimal, enum, vector, object reference, component reference and bindings. The two setters give
// a binding's "arg" an int and a float target.
class Gauge : public Component {
public:
    int count = 0;
    float level = 0;
    Dial dial = Dial::Low;
    Vec3 size{1};
    Ref<GameObject> target;
    Ref<Gauge> peer;
    std::vector<Binding> onTap;
    void SetCount(int n) { count = n; }
    void SetLevel(float v) { level = v; }
    static void describe(Describe<Gauge>& d) {
        d.field("count", &Gauge::count)
            .field("level", &Gauge::level)
            .field("dial", &Gauge::dial)
            .field("size", &Gauge::size)
            .field("target", &Gauge::target)
            .field("peer", &Gauge::peer)
            .field("onTap", &Gauge::onTap)
            .op("SetCount", &Gauge::SetCount)
            .op("SetLevel", &Gauge::SetLevel);
    }
};

}  // namespace

// The specialization has to stand outside the unnamed namespace, in one that encloses lt, so that
// namespace is closed here and opened again below.
template <>
struct lt::EnumNames<Dial> {
    static constexpr std::pair<const char*, int> values[] = {{"Low", 0}, {"High", 1}};
};

namespace {

class LevelLimits : public lt::test::LevelFolder {
protected:
    // The shipped project is loaded as well because levels are checked against its layers and
    // tags; the cases with an unknown layer and tag rely on it.
    static void SetUpTestSuite() {
        TypeRegistry::global().add<Gauge>("Gauge");
        loadShippedProject();
    }
    /// A level of one object whose Gauge carries `fields` (a JSON object's inside).
    PrepareResult gauge(const std::string& fields) {
        // The fields are pasted in after the type, so they must be the inside of an object without
        // braces: "count": 2.5 gives {"type": "Gauge", "count": 2.5}.
        return prepare(R"({"objects": [{"id": "g", "components": [{"type": "Gauge", )" + fields + "}]}]}");
    }
    /// Whether some error sits at `pointer` and contains `words`.
    static bool has(const PrepareResult& r, const std::string& pointer, const std::string& words) {
        // Both conditions must hold for the same error. The pointer has to match exactly, while
        // the message needs to contain the words somewhere.
        for (const auto& e : r.errors)
            if (e.pointer == pointer && e.message.find(words) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LevelLimits, NumbersAndReferencesThatCannotBeReadAreRefusedAtTheirField) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* words;
    };
    // The common start of the pointers; a case adds its own part, so /level is looked up as
    // /objects/0/components/0/level.
    const char* c = "/objects/0/components/0";
    // 1e39 is beyond the largest float, about 3.4e38. 4294967296 is 2^32 and would become 0 if cut
    // to 32 bits, which for the dial would pass as Low; 18446744073709551615 would become -1. -2e6
    // fits a float but lies outside the allowed range.
    const Case cases[] = {
        // Numbers past what the field holds: never read as infinity or wrapped round.
        {R"("level": 1e39)", "/level", "out of range"},
        {R"("level": -2e6)", "/level", "out of range"},
        {R"("size": [1, 1e300, 1])", "/size", "out of range"},
        {R"("count": 1e12)", "/count", "out of range"},
        {R"("count": 4294967296)", "/count", "out of range"},
        {R"("count": 18446744073709551615)", "/count", "out of range"},
        {R"("count": 2.5)", "/count", "whole number"},
        {R"("dial": 4294967296)", "/dial", "unknown value 4294967296"},
        // References: what to write instead.
        {R"("target": "round")", "/target", "must start with '#': write \"#round\""},
        {R"("target": "")", "/target", "an empty reference"},
        {R"("target": "#")", "/target", "names an object after '#'"},
        {R"("peer": {"ref": ""})", "/peer/ref", "an empty reference"},
        {R"("peer": "#/")", "/peer", "names an object after '#'"},
        {R"("onTap": [{"target": "", "component": "Gauge", "call": "SetCount"}])", "/onTap/0/target", "an empty reference"},
        {R"("onTap": [{"target": "round", "component": "Gauge", "call": "SetCount"}])", "/onTap/0/target", "write \"#round\""},
        {R"("onTap": [{"target": "#g", "component": "Gauge", "call": "SetCount", "arg": 1e12}])", "/onTap/0/arg", "whole number"},
        {R"("onTap": [{"target": "#g", "component": "Gauge", "call": "SetLevel", "arg": 1e300}])", "/onTap/0/arg", "within ±1000000"},
        {R"("onTap": [{"key": "E", "mode": 1}])", "/onTap/0/mode", "key mode"},
        // Keys of the component entry itself.
        {R"("add": 1)", "/add", "true or false"},
        {R"("enabled": "yes")", "/enabled", "true or false"},
    };
    for (const Case& k : cases) {
        const PrepareResult r = gauge(k.fields);
        EXPECT_FALSE(r.ok()) << k.fields;
        EXPECT_TRUE(has(r, std::string(c) + k.pointer, k.words)) << k.fields << "\n" << r.errorText();
    }
    // The same numbers at their limits are read.
    const PrepareResult fine = gauge(R"("level": -1e6, "count": -2147483648, "size": [1e6, 0, -1e6], "dial": 1)");
    // -2147483648 is the smallest 32-bit int, ±1e6 are the ends of the decimal range, and dial 1
    // shows that an enum may also be given by number.
    EXPECT_TRUE(fine.ok()) << fine.errorText();
}

TEST_F(LevelLimits, TransformsOutsideTheLimitsAreRefusedLocallyAndInTheWorld) {
    struct Case {
        const char* object;
        const char* pointer;
        const char* words;
    };
    // A value out of range in the file is reported at its own axis, such as /scale/0, while a
    // world value is reported at the object, since it has no field of its own. Scale 100 under
    // scale 100 gives 10000; position 1000 under scale 2 at 9000 gives 9000 + 2 * 1000 = 11000.
    // Layer 4294967303 is 2^32 + 7 and would pass for layer 7 if cut to 32 bits.
    const Case cases[] = {
        {R"({"id": "a", "scale": [1e4, 1, 1e4]})", "/objects/0/scale/0", "within ±1000"},
        {R"({"id": "a", "scale": [-2147483649, 1, 1]})", "/objects/0/scale/0", "within ±1000"},
        {R"({"id": "a", "position": [0, 1e39, 0]})", "/objects/0/position/1", "within ±10000"},
        {R"({"id": "a", "rotation": [0, 0, 1e300]})", "/objects/0/rotation/2", "out of range"},
        {R"({"id": "a", "position": [1, "far", 0]})", "/objects/0/position", "expected [x, y, z]"},
        // Each value within the limits, their product not.
        {R"({"id": "a", "scale": [100, 1, 100], "children": [{"id": "b", "scale": [100, 1, 1]}]})", "/objects/0/children/0",
         "world scale (10000, 1, 100)"},
        {R"({"id": "a", "position": [9000, 0, 0], "scale": [2, 2, 2], "children": [{"id": "b", "position": [1000, 0, 0]}]})",
         "/objects/0/children/0", "world position (11000, 0, 0)"},
        {R"({"id": "a", "layer": 4294967303})", "/objects/0/layer", "unknown layer"},
    };
    for (const Case& k : cases) {
        const PrepareResult r = prepare(std::string(R"({"objects": [)") + k.object + "]}");
        EXPECT_FALSE(r.ok()) << k.object;
        EXPECT_TRUE(has(r, k.pointer, k.words)) << k.object << "\n" << r.errorText();
    }
    // A world transform past the limits is reported where it first happens, not for each object below.
    const PrepareResult deep = prepare(R"({"objects": [{"id": "a", "scale": [1000, 1, 1], "children": [{"id": "b", "scale": [2, 1, 1],
        "children": [{"id": "c"}, {"id": "d"}]}]}]})");
    // a sits exactly at the limit of 1000 and passes, b reaches 2000 and is reported. c and d
    // inherit 2000 but add no lines of their own.
    ASSERT_EQ(deep.errors.size(), 1u) << deep.errorText();
    EXPECT_EQ(deep.errors[0].pointer, "/objects/0/children/0");
}

TEST_F(LevelLimits, FilesThatAreNotJsonWithinTheLimitsAreRefusedWithTheirPlace) {
    struct Case {
        std::string text;
        const char* words;
    };
    // Column 39 is where 1e999 starts, a number too large even for a double. Column 14 is the
    // brace after the trailing comma. The byte \xc3 opens a two-byte UTF-8 character that the
    // quote after it cannot finish; it stands in an ordinary literal because raw ones do not read
    // escapes.
    const Case cases[] = {
        {R"({"objects": [{"id": "a", "position": [1e999, 0, 0]}]})", "line 1, column 39: the number 1e999 is too large"},
        {"{\"objects\": [\n  {\"id\": \"a\",}\n]}", "not valid JSON at line 2, column 14"},
        {R"({"objects": [{"components": [{"type": "Gauge", "count": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}]}",
         "values nest more than 256 deep"},
        {R"({"objects": [)" + [] {
             // An object and its children array are two levels of JSON, so 10000 rounds nest 20000
             // deep. A recursive reader without a limit could run out of stack on this.
             std::string s;
             for (int i = 0; i < 10000; ++i) s += R"({"children": [)";
             for (int i = 0; i < 10000; ++i) s += "]}";
             return s;
         }() + "]}",
         "values nest more than 256 deep"},
        {R"({"objects": [{"id": "a", "name": "caf)" "\xc3" R"("}]})", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const Case& k : cases) {
        const PrepareResult r = prepare(k.text);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.errorText().find(k.words), std::string::npos) << r.errorText();
    }

    // Paths that are not regular files of a sane size.
    const std::string big = assets + "/levels/Big.json";
    { std::ofstream(big) << " "; }
    // Grows the file to one byte past the limit without writing its contents here. The stream
    // above sits in its own block so that it is closed before the size changes.
    fs::resize_file(big, limits::kFileBytes + 1);
    // Opening a pipe for reading normally waits for a writer, and this one has none, so the loader
    // must find out the file's type first or the test would hang. /dev/zero, in turn, would never
    // reach an end.
    ASSERT_EQ(mkfifo((assets + "/levels/Pipe.json").c_str(), 0600), 0);
    const std::pair<std::string, const char*> paths[] = {
        {"/dev/zero", "not a regular file"},
        {assets + "/levels/Pipe.json", "not a regular file"},
        {assets + "/levels", "a folder, not a file"},
        {big, "more than the 16777216"},
        {assets + "/levels/Missing.json", "does not exist"},
    };
    for (const auto& [path, words] : paths) {
        const PrepareResult r = prepareFile(path);
        ASSERT_FALSE(r.ok()) << path;
        EXPECT_NE(r.errorText().find(words), std::string::npos) << r.errorText();
    }
    // A template that is a folder, too large or too deep is refused where it is used.
    fs::create_directories(assets + "/templates/Shed.json");
    // The outer object and its array are levels 1 and 2 and take 14 characters, so inner bracket n
    // is at level n + 2 and column n + 14. The 255th is the first past 256, hence column 269
    // below.
    write("templates/Deep.json", "{\"children\": [" + std::string(300, '[') + std::string(300, ']') + "]}");
    const PrepareResult t = prepare(R"({"objects": [{"id": "a", "template": "Shed"}, {"id": "b", "template": "Deep"}]})");
    // A folder has no contents to point into, so the error sits at the object that asked for it.
    // Deep.json can be read, so its error names that file and the place inside it.
    EXPECT_TRUE(has(t, "/objects/0/template", "a folder, not a file")) << t.errorText();
    EXPECT_NE(t.errorText().find("Deep.json: /: line 1, column 269: values nest more than 256 deep"), std::string::npos) << t.errorText();
}

TEST_F(LevelLimits, NestingAndTemplatesThatMultiplyStopAtTheirLimits) {
    // 70 objects inside one another: fine as JSON, past the objects' limit.
    std::string nest;
    // 70 objects make 140 levels of JSON, 142 with the outer object and array. That stays below
    // 256, so the objects' own limit of 64 is what stops them.
    for (int i = 0; i < 70; ++i) nest += R"({"children": [)";
    for (int i = 0; i < 70; ++i) nest += "]}";
    const PrepareResult deep = prepare(R"({"objects": [)" + nest + "]}");
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.errorText().find("objects nest more than 64 deep"), std::string::npos) << deep.errorText();

    // A chain of 20 templates, each instancing the next.
    for (int i = 0; i < 20; ++i)
        write("templates/Chain" + std::to_string(i) + ".json",
              R"({"children": [{"id": "next", "template": "Chain)" + std::to_string(i + 1) + R"("}]})");
    // Ends the chain with a real file, so that neither a missing template nor a cycle can be the
    // cause of the refusal.
    write("templates/Chain20.json", "{}");
    const PrepareResult chain = prepare(R"({"objects": [{"id": "c", "template": "Chain0"}]})");
    ASSERT_FALSE(chain.ok());
    EXPECT_NE(chain.errorText().find("templates nest more than 16 deep"), std::string::npos) << chain.errorText();

    // Ten instances of a template of ten instances of … six deep: a million objects, capped.
    for (int i = 0; i < 6; ++i) {
        std::string kids;
        // Writes k0 to k9 with a comma before all but the first; the ids differ, so the refusal
        // cannot come from duplicates.
        for (int k = 0; k < 10; ++k) kids += std::string(k ? ", " : "") + R"({"id": "k)" + std::to_string(k) + R"(", "template": "Fan)" + std::to_string(i + 1) + "\"}";
        write("templates/Fan" + std::to_string(i) + ".json", R"({"children": [)" + kids + "]}");
    }
    // Fan0 to Fan5 multiply by ten at each step and Fan6 is the leaf, so the last layer alone
    // would hold 10^6 objects. The nesting is six templates deep, below the limit of 16, which
    // leaves the object count as the limit to hit.
    write("templates/Fan6.json", "{}");
    const PrepareResult fan = prepare(R"({"objects": [{"id": "f", "template": "Fan0"}]})");
    ASSERT_FALSE(fan.ok());
    EXPECT_NE(fan.errorText().find("more than 100000 objects"), std::string::npos) << fan.errorText();
    // Without this bound, every instance refused after the cap could add a line of its own.
    EXPECT_LE(fan.errors.size(), 2u) << "the cap is reported once";
}

TEST_F(LevelLimits, RepeatedErrorsAreListedOnceAndLongListsAreCut) {
    // A template with a fault, used a hundred times: one line for it.
    write("templates/Bad.json", R"({"components": [{"type": "Gauge", "count": "many"}]})");
    std::string objects;
    for (int i = 0; i < 100; ++i) objects += std::string(i ? ", " : "") + R"({"id": "b)" + std::to_string(i) + R"(", "template": "Bad"})";
    const PrepareResult repeated = prepare(R"({"objects": [)" + objects + "]}");
    // All hundred uses lead to the same place in Bad.json with the same message, so they fold into
    // one entry. Its file is the template and not the level, because that is where the fault has
    // to be mended.
    ASSERT_EQ(repeated.errors.size(), 1u) << repeated.errorText();
    EXPECT_NE(repeated.errors[0].file.find("Bad.json"), std::string::npos);

    // Two thousand different faults: the first thousand, then a count of the rest.
    objects.clear();
    // The index makes each pointer different, /objects/0 up to /objects/1999, so these errors do
    // not fold together as those above did.
    for (int i = 0; i < 2000; ++i) objects += std::string(i ? ", " : "") + R"({"id": "o)" + std::to_string(i) + R"(", "tag": "Nope"})";
    const PrepareResult many = prepare(R"({"objects": [)" + objects + "]}");
    // The extra entry is the closing line that counts what was left out: 2000 faults less the 1000
    // listed leaves 1000.
    ASSERT_EQ(many.errors.size(), limits::kErrors + 1);
    EXPECT_NE(many.errors.back().message.find("and 1000 more errors"), std::string::npos) << many.errors.back().message;
}

TEST_F(LevelLimits, ALongValueIsQuotedShortInItsMessage) {
    std::string list;
    // Builds 100000 ones with commas between them, 199999 characters, as the value of a field that
    // expects a single number.
    for (int i = 0; i < 100000; ++i) list += std::string(i ? "," : "") + "1";
    const PrepareResult r = gauge(R"("count": [)" + list + "]");
    ASSERT_FALSE(r.ok());
    // The message may quote just a small part of the value. If it fails, the output is itself cut
    // to 300 characters so as not to flood the log.
    EXPECT_LT(r.errors[0].message.size(), 200u) << r.errors[0].message.substr(0, 300);
}

}  // namespace
