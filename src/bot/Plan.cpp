/*
 * Turns a JSON plan, and the short condition texts inside it, into Plan, Goal and Condition
 * values, checking them on the way. Plan::load reads the file and hands the JSON to Plan::parse,
 * which walks the known keys with one Reader. A Reader method that rejects a value adds a message
 * with its JSON pointer and returns instead of stopping, so one run can report many mistakes. An
 * "until" text goes on to Condition::parse, which splits it with words() and matches the word
 * count and the shape of each word. The plan is accepted at the end only if the Reader has
 * collected no message.
 */
#include "bot/Plan.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace lt::bot {

namespace {

// Splits a condition into words and keeps their kind in the first character: '#' for an object
// reference, '"' for a quoted text, anything else is bare. A bare word ends only at white space,
// so "<2" is one word and not an operator with a number; the operator needs spaces around it. A
// quote left open sets `error`, and the words found so far are still returned.
std::vector<std::string> words(const std::string& s, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // Only trailing blanks were left; going on would add an empty word and upset the word
        // counts that Condition::parse relies on.
        if (i >= s.size()) break;
        std::string w;
        // #"a name with spaces" is one object reference.
        if (s[i] == '#' && i + 1 < s.size() && s[i + 1] == '"') {
            // The name runs to the very next quote, with no escapes, unlike a quoted text. For
            // #"old axe" at i = 0, close is 9, so 7 characters are taken and the word becomes
            // "#old axe", the same form as an unquoted reference.
            const size_t close = s.find('"', i + 2);
            if (close == std::string::npos) {
                error = "a quoted name is not closed";
                return out;
            }
            out.push_back("#" + s.substr(i + 2, close - i - 2));
            i = close + 1;
            continue;
        }
        if (s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                // A backslash takes the next character literally: \" puts a quote into the text,
                // and \n gives a plain n, not a line break. A backslash at the very end has
                // nothing to escape and is kept as it is.
                if (s[i] == '\\' && i + 1 < s.size()) {
                    w += s[i + 1];
                    i += 2;
                    continue;
                }
                if (s[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += s[i++];
            }
            if (!closed) error = "a quoted text is not closed";
            // The mark keeps "#axe" in quotes from passing as a reference and "3" in quotes from
            // passing as a number. Whoever uses the word has to cut the mark off again with
            // substr(1).
            w = "\"" + w;  // marks a quoted word
        } else {
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) w += s[i++];
        }
        out.push_back(w);
    }
    return out;
}

bool isOp(const std::string& w) { return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">="; }
// A lone "#" names nothing, so at least one character must follow it; #"" is turned down by the
// same test.
bool isRef(const std::string& w) { return w.size() > 1 && w[0] == '#'; }
bool isQuoted(const std::string& w) { return !w.empty() && w[0] == '"'; }

bool toNumber(const std::string& w, double& out) {
    // Without this test an empty word would count as 0: strtod stops where it began, which is also
    // the end of the word.
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    // The whole word must be used up, so "2m" fails, and the value must be finite, so "nan" and
    // "1e999" fail too. `out` has been written by then even when the answer is false.
    return end == w.c_str() + w.size() && std::isfinite(out);
}

/// Collects problems at JSON pointers.
struct Reader {
    std::string file;
    // One line per problem, in the order found. Being empty is what Plan::parse takes as success.
    std::string errors;
    void error(const std::string& pointer, const std::string& message) { errors += file + ": " + pointer + ": " + message + "\n"; }

    // Takes a non-empty string and drops one leading '#', so "#axe" and "axe" name the same
    // object. When it returns false, `out` is untouched and a default such as the player's id
    // stays in place.
    bool text(const Json& j, const std::string& at, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty()) {
            error(at, "expected a text (a level object id), found " + j.dump());
            return false;
        }
        out = j.get<std::string>();
        if (out[0] == '#') out.erase(0, 1);
        return true;
    }
    // A number out of range is reported, not clamped: keepAway 0.5 against 1 to 50 is an error and
    // the field keeps its default. The type test must come first, since get<double>() throws on a
    // text.
    bool number(const Json& j, const std::string& at, float& out, float lo, float hi) {
        if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi) {
            std::ostringstream s;
            s << "expected a number from " << lo << " to " << hi << ", found " << j.dump();
            error(at, s.str());
            return false;
        }
        out = j.get<float>();
        return true;
    }
    // A bad entry is reported under its own index and skipped, while the good ones around it are
    // still appended. `out` is not cleared first.
    void texts(const Json& j, const std::string& at, std::vector<std::string>& out) {
        if (!j.is_array()) {
            error(at, "expected a list of level object ids, found " + j.dump());
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            std::string t;
            if (text(j[i], at + "/" + std::to_string(i), t)) out.push_back(t);
        }
    }
    void place(const Json& j, const std::string& at, Place& out) {
        if (j.is_string()) {
            // text() reports a bad id itself; the place then stays empty, which callers can see
            // from Place::empty().
            text(j, at, out.object);
            return;
        }
        if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
            bool ok = true;
            for (const Json& v : j) ok = ok && v.is_number();
            if (ok) {
                // With two numbers the second is z, not y: [0, -40] becomes x = 0, z = -40. NaN
                // marks the height as not given; it is unequal even to itself, so test it with
                // isnan and not with ==.
                out.point = j.size() == 2 ? Vec3{j[0].get<float>(), std::numeric_limits<float>::quiet_NaN(), j[1].get<float>()}
                                          : Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
                return;
            }
        }
        error(at, "expected a place: [x, z] on the ground, [x, y, z], or a level object id, found " + j.dump());
    }
    void condition(const Json& j, const std::string& at, std::optional<Condition>& out) {
        // Parsed into a local, because Condition::parse can leave a half-filled value behind when
        // it fails. The optional is set only by a condition that reads in full.
        Condition c;
        std::string why;
        if (!j.is_string()) {
            error(at, "expected a condition such as \"hidden #axe\", found " + j.dump());
            return;
        }
        if (!Condition::parse(j.get<std::string>(), c, why)) {
            error(at, why);
            return;
        }
        out = c;
    }
    /// Every key of `j` must be one of `valid`.
    void keys(const Json& j, const std::string& at, const std::set<std::string>& valid) {
        // Callers make sure that `j` is an object first, as key() is only defined there. A
        // misspelt optional key would otherwise go unnoticed and leave its default in force.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!valid.count(it.key())) {
                std::string list;
                for (const auto& v : valid) list += (list.empty() ? "" : ", ") + v;
                error(at + "/" + it.key(), "unknown key \"" + it.key() + "\"; valid: " + list);
            }
    }
};

// A key that Plan::parse learns to read must be added here as well, or plans that use it are
// refused as having an unknown key. "comment" is allowed but not read.
const std::set<std::string> kGoalKeys = {"name", "comment", "mode", "goTo", "within", "clearOf", "carry", "lookAt", "tap", "hold",
                                         "seconds", "typeCode", "ride", "wait", "until", "timeout", "tries"};
const std::set<std::string> kPlanKeys = {"comment", "player", "camera", "viewLayers", "threats", "dismiss", "obstacles",
                                         "hideouts", "end", "goals"};

}  // namespace

bool Condition::parse(const std::string& text, Condition& c, std::string& error) {
    const char* valid =
        "a condition is one of (#\"a name\" for names with spaces): active #id, hidden #id, shown #id, held #id, free #id, text #id == \"words\" (or !=), "
        "distance #a #b OP METRES, size #id OP METRES, sound \"clip\" OP COUNT, scene NAME; OP is ==, !=, <, <=, >, >=";
    std::string why;
    const std::vector<std::string> w = words(text, why);
    // Cleared first, so that nothing from an earlier use of `c` shows through. After a failure `c`
    // holds the source and perhaps a number, and is not to be used.
    c = Condition{};
    c.source = text;
    // Always returns false, so each refusal can set the message and leave in one statement.
    auto bad = [&](const std::string& what) {
        error = "\"" + text + "\": " + what + "; " + valid;
        return false;
    };
    if (!why.empty()) return bad(why);
    if (w.empty()) return bad("it is empty");
    const std::string& k = w[0];
    // The exact word count makes leftovers an error: "hidden #axe now" has three words and falls
    // through to the last line.
    if ((k == "active" || k == "hidden" || k == "shown" || k == "held" || k == "free") && w.size() == 2 && isRef(w[1])) {
        c.kind = k == "active" ? Kind::Active : k == "hidden" ? Kind::Hidden : k == "shown" ? Kind::Shown : k == "held" ? Kind::Held : Kind::Free;
        c.a = w[1].substr(1);
        return true;
    }
    // Words are compared for equality only, so < and the like are refused here. For text #sign ==
    // "10" this gives a = sign, op = == and text = 10, both marks cut off.
    if (k == "text" && w.size() == 4 && isRef(w[1]) && (w[2] == "==" || w[2] == "!=") && isQuoted(w[3])) {
        c.kind = Kind::Text;
        c.a = w[1].substr(1);
        c.op = w[2];
        c.text = w[3].substr(1);
        return true;
    }
    // toNumber stands last, so c.number is written only once the other words fit. "distance #a #b
    // < 2" has five words and gives a = a, b = b, op = < and number = 2.
    if (k == "distance" && w.size() == 5 && isRef(w[1]) && isRef(w[2]) && isOp(w[3]) && toNumber(w[4], c.number)) {
        c.kind = Kind::Distance;
        c.a = w[1].substr(1);
        c.b = w[2].substr(1);
        c.op = w[3];
        return true;
    }
    if (k == "size" && w.size() == 4 && isRef(w[1]) && isOp(w[2]) && toNumber(w[3], c.number)) {
        c.kind = Kind::Size;
        c.a = w[1].substr(1);
        c.op = w[2];
        return true;
    }
    if (k == "sound" && w.size() == 4 && isQuoted(w[1]) && isOp(w[2]) && toNumber(w[3], c.number)) {
        c.kind = Kind::Sound;
        c.a = w[1].substr(1);
        c.op = w[2];
        return true;
    }
    if (k == "scene" && w.size() == 2) {
        c.kind = Kind::Scene;
        c.a = w[1];
        return true;
    }
    return bad("it does not read as a condition");
}

// `out` is reset to the defaults and then filled as far as the JSON allows, even when problems
// turn up, so it must not be used after false. Each lookup is guarded by contains(), because []
// with a missing key on a const Json is undefined.
bool Plan::parse(const Json& j, const std::string& file, Plan& out, std::string& error) {
    Reader r{file, {}};
    out = Plan{};
    out.file = file;
    if (!j.is_object()) {
        error = file + ": : a plan is an object {\"goals\": [...], ...}\n";
        return false;
    }
    r.keys(j, "", kPlanKeys);
    if (j.contains("player")) r.text(j["player"], "/player", out.player);
    if (j.contains("camera")) r.text(j["camera"], "/camera", out.camera);
    if (j.contains("viewLayers")) r.texts(j["viewLayers"], "/viewLayers", out.viewLayers);
    if (j.contains("dismiss")) r.texts(j["dismiss"], "/dismiss", out.dismiss);
    if (j.contains("obstacles")) r.texts(j["obstacles"], "/obstacles", out.obstacles);
    if (j.contains("hideouts")) {
        if (!j["hideouts"].is_array()) r.error("/hideouts", "expected a list of places: [x, z], [x, y, z] or level object ids");
        // The array test is repeated in the loop condition, so a value of the wrong type gives one
        // message and no passes.
        for (size_t i = 0; j["hideouts"].is_array() && i < j["hideouts"].size(); ++i) {
            Place p;
            r.place(j["hideouts"][i], "/hideouts/" + std::to_string(i), p);
            if (!p.empty()) out.hideouts.push_back(p);
        }
    }
    if (j.contains("end")) {
        if (j["end"].is_boolean()) out.end = j["end"].get<bool>();
        else r.error("/end", "expected true or false, found " + j["end"].dump());
    }
    if (j.contains("threats")) {
        const Json& t = j["threats"];
        if (!t.is_object()) {
            r.error("/threats", "expected {\"chasers\": [ids], \"caught\": [screen ids], \"caughtAllowed\": false}");
        } else {
            r.keys(t, "/threats", {"chasers", "caught", "caughtAllowed", "comment"});
            if (t.contains("chasers")) {
                const Json& list = t["chasers"];
                if (!list.is_array()) r.error("/threats/chasers", "expected a list of ids, or {\"id\": id, \"keepAway\": metres}");
                for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
                    const std::string at = "/threats/chasers/" + std::to_string(i);
                    Plan::Chaser c;
                    // A chaser is either a bare id, which keeps the defaults (keepAway 6,
                    // watchRange 12, cone 0), or an object that may override them.
                    if (list[i].is_object()) {
                        r.keys(list[i], at, {"id", "keepAway", "watchRange", "cone"});
                        if (list[i].contains("id")) r.text(list[i]["id"], at + "/id", c.id);
                        else r.error(at + "/id", "the chaser's id is missing");
                        if (list[i].contains("keepAway")) r.number(list[i]["keepAway"], at + "/keepAway", c.keepAway, 1, 50);
                        if (list[i].contains("watchRange")) r.number(list[i]["watchRange"], at + "/watchRange", c.watchRange, 0, 60);
                        if (list[i].contains("cone")) r.number(list[i]["cone"], at + "/cone", c.cone, 0, 360);
                    } else {
                        r.text(list[i], at, c.id);
                    }
                    if (!c.id.empty()) out.chasers.push_back(c);
                }
            }
            if (t.contains("caught")) r.texts(t["caught"], "/threats/caught", out.caught);
            if (t.contains("caughtAllowed")) {
                if (t["caughtAllowed"].is_boolean()) out.caughtAllowed = t["caughtAllowed"].get<bool>();
                else r.error("/threats/caughtAllowed", "expected true or false, found " + t["caughtAllowed"].dump());
            }
        }
    }
    // The only required key of a plan. An empty list is accepted.
    if (!j.contains("goals") || !j["goals"].is_array()) {
        r.error("/goals", "expected the list of goals");
    } else {
        const Json& goals = j["goals"];
        for (size_t i = 0; i < goals.size(); ++i) {
            const std::string at = "/goals/" + std::to_string(i);
            const Json& g = goals[i];
            if (!g.is_object()) {
                r.error(at, "a goal is an object such as {\"goTo\": [0, -40]}, found " + g.dump());
                // Nothing is stored for this entry, so from here on positions in out.goals lag
                // behind the indices in the messages, which count JSON entries.
                continue;
            }
            r.keys(g, at, kGoalKeys);
            Goal goal;
            if (g.contains("name")) r.text(g["name"], at + "/name", goal.name);
            if (g.contains("mode")) {
                r.text(g["mode"], at + "/mode", goal.mode);
                if (goal.mode != "Easy" && goal.mode != "Medium" && goal.mode != "Hard")
                    r.error(at + "/mode", "expected \"Easy\", \"Medium\" or \"Hard\", found " + g["mode"].dump());
            }
            if (g.contains("goTo")) r.place(g["goTo"], at + "/goTo", goal.goTo);
            if (g.contains("within")) r.number(g["within"], at + "/within", goal.within, 0.05f, 50);
            if (g.contains("clearOf")) r.number(g["clearOf"], at + "/clearOf", goal.clearOf, 0, 60);
            if (g.contains("carry")) r.text(g["carry"], at + "/carry", goal.carry);
            if (g.contains("lookAt")) r.text(g["lookAt"], at + "/lookAt", goal.lookAt);
            if (g.contains("tap")) r.text(g["tap"], at + "/tap", goal.tap);
            if (g.contains("hold")) r.text(g["hold"], at + "/hold", goal.hold);
            if (g.contains("seconds")) r.number(g["seconds"], at + "/seconds", goal.seconds, 0.02f, 60);
            if (g.contains("wait")) r.number(g["wait"], at + "/wait", goal.wait, 0, 600);
            if (g.contains("timeout")) r.number(g["timeout"], at + "/timeout", goal.timeout, 1, 3600);
            if (g.contains("tries")) {
                float t = 0;
                // Read as a float and cut to a whole number: 2.9 gives 2. The lower bound of 1
                // keeps the result from becoming 0.
                if (r.number(g["tries"], at + "/tries", t, 1, 100)) goal.tries = static_cast<int>(t);
            }
            if (g.contains("until")) r.condition(g["until"], at + "/until", goal.until);
            if (g.contains("typeCode")) {
                const Json& c = g["typeCode"];
                Goal::Code code;
                if (!c.is_object()) {
                    r.error(at + "/typeCode", "expected {\"clue\": [ids of the coloured marks], \"keys\": \"id prefix of key 0-9\", \"close\": id}");
                } else {
                    r.keys(c, at + "/typeCode", {"clue", "keys", "close"});
                    if (c.contains("clue")) r.texts(c["clue"], at + "/typeCode/clue", code.clue);
                    else r.error(at + "/typeCode/clue", "the clue's marks are missing");
                    if (c.contains("keys")) r.text(c["keys"], at + "/typeCode/keys", code.keys);
                    else r.error(at + "/typeCode/keys", "the keys' id prefix is missing");
                    if (c.contains("close")) r.text(c["close"], at + "/typeCode/close", code.close);
                    // Stored even when a part is missing; the message already recorded makes the
                    // whole plan fail. "close" is the one part that may be left out.
                    goal.typeCode = code;
                }
            }
            if (g.contains("ride")) {
                const Json& c = g["ride"];
                Goal::Ride ride;
                const std::set<std::string> rideKeys = {"bike", "getOn", "pedal", "back", "brake", "left", "right", "to"};
                if (!c.is_object()) {
                    r.error(at + "/ride", "expected {\"bike\", \"getOn\", \"pedal\", \"back\", \"brake\", \"left\", \"right\", \"to\"}");
                } else {
                    r.keys(c, at + "/ride", rideKeys);
                    for (const char* k : {"bike", "getOn", "pedal", "back", "brake", "left", "right"}) {
                        // The last arm takes whatever name is left over. A name added to the list
                        // above without its own arm here would be written into ride.right.
                        std::string* field = std::string(k) == "bike"    ? &ride.bike
                                             : std::string(k) == "getOn" ? &ride.getOn
                                             : std::string(k) == "pedal" ? &ride.pedal
                                             : std::string(k) == "back"  ? &ride.back
                                             : std::string(k) == "brake" ? &ride.brake
                                             : std::string(k) == "left"  ? &ride.left
                                                                         : &ride.right;
                        if (c.contains(k)) r.text(c[k], at + "/ride/" + k, *field);
                        else r.error(at + "/ride/" + k, std::string("the riding control \"") + k + "\" is missing");
                    }
                    if (c.contains("to")) r.place(c["to"], at + "/ride/to", ride.to);
                    else r.error(at + "/ride/to", "where to ride is missing");
                    goal.ride = ride;
                }
            }
            if (!goal.tap.empty() && !goal.hold.empty()) r.error(at, "a goal taps or holds a control, not both");
            bool acts = false;  // (a step given but misspelt is reported where it stands)
            // Having the key is enough, whatever its value, so "wait": 0 passes, while carry or
            // within alone do not count as doing something.
            for (const char* k : {"goTo", "lookAt", "tap", "hold", "typeCode", "ride", "wait", "until"}) acts = acts || g.contains(k);
            if (!acts) r.error(at, "the goal does nothing: give goTo, lookAt, tap, hold, typeCode, ride, wait or until");
            // The first step that fits names the goal, with the press ahead of the walk that leads
            // to it: goTo "door" with tap "bell" becomes "tap bell". A goal with only an until of
            // "hidden #axe" becomes "wait until hidden #axe".
            if (goal.name.empty()) {
                goal.name = !goal.tap.empty()       ? "tap " + goal.tap
                            : !goal.hold.empty()    ? "hold " + goal.hold
                            : !goal.lookAt.empty()  ? "look at " + goal.lookAt
                            : goal.typeCode         ? "type the code"
                            : goal.ride             ? "ride"
                            : !goal.goTo.object.empty() ? "go to " + goal.goTo.object
                            : goal.goTo.point       ? "go to a place"
                            : goal.until            ? "wait until " + goal.until->source
                                                    : "wait";
            }
            out.goals.push_back(std::move(goal));
        }
    }
    // Replaces whatever the caller had in `error`, so it ends up empty on success.
    error = r.errors;
    return error.empty();
}

// When the file cannot be read or is not JSON, `out` is left as it was; only parse() resets it.
// The path doubles as the file name in the messages.
bool Plan::load(const std::string& path, Plan& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot read the plan\n";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // The false turns exceptions off: broken JSON comes back as a discarded value, which has to be
    // tested before use.
    const Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not JSON\n";
        return false;
    }
    return parse(j, path, out, error);
}

}  // namespace lt::bot
