/*
 * Drives the engine's Input service from a text script, checks expectations against the live
 * level, and writes live input back out as a script. Parsing tests the shape of the lines before
 * anything runs, so bad ones are reported together. The runner is an input stage: once a frame,
 * before events, it runs lines until a wait is not yet due, and the first failing line ends the
 * replay. The recorder is a stage too and turns the events of a frame into commands with waits
 * between them. A session owns both; call its finish() after the run and destroy it while the
 * engine still exists.
 */
#include "runtime/input/Replay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/audio/Audio.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/JsonText.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/TypeRegistry.h"
#include "runtime/store/Store.h"

namespace lt {

bool compareNumbers(double a, const std::string& op, double b) {
    // The tolerance is 1e-4, scaled up by b once b exceeds 1 in size. Against 12 it is 0.0012, so
    // 11.999 equals 12 and is not < 12. Only b sets the scale, so pass the expected value second.
    const bool eq = std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b));
    if (op == "==") return eq;
    if (op == "!=") return !eq;
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a < b || eq;
    if (op == ">") return a > b && !eq;
    // Every operator not matched above ends here, so callers must pass one that isOperator()
    // accepts.
    return a > b || eq;  // ">="
}

namespace {

using Words = std::vector<std::string>;

// These lists only feed the messages. A new command must be added here, in check() and in run().
const char* const kCommands =
    "wait, screen, down, move, up, cancel, press, release, tap, key, joystick, mouse, expect";
const char* const kExpectations = "store, log, active, hidden, text, field, distance, sound";
const char* const kOperators = "==, !=, <, <=, >, >=";

// Splits a line into words; "quoted text" (with \" and \\ inside) is one word and keeps its quotes.
// A '#' word on its own, or one that starts the line, begins a comment.
bool split(const std::string& line, Words& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // In "press #door # open it" the first '#' is followed by a letter and stays part of a
        // reference, while the second ends the line. A line that begins with "#door" is all
        // comment.
        if (line[i] == '#' && (out.empty() || i + 1 >= line.size() || std::isspace(static_cast<unsigned char>(line[i + 1])))) break;
        std::string w;
        if (line[i] == '"') {
            w += line[i++];
            bool closed = false;
            while (i < line.size()) {
                // Both characters of an escape are copied together, so \" does not close the text.
                // The backslash stays in the word until unquote() removes it.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i++];
                    w += line[i++];
                    continue;
                }
                w += line[i];
                if (line[i++] == '"') {
                    closed = true;
                    break;
                }
            }
            // A closing quote ends the word even with no space after it: "a"b gives two words. A
            // quote inside a bare word has no special meaning.
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return true;
}

// The size test keeps a lone quote character from counting as both the opening and the closing
// one.
bool isQuoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

// Unquoted words come back unchanged. In quoted ones a backslash is dropped and the next character
// kept as it is, so \" gives a quote and \n gives the letter n, not a line break.
std::string unquote(const std::string& w) {
    if (!isQuoted(w)) return w;
    std::string s;
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        if (w[i] == '\\' && i + 2 < w.size()) ++i;
        s += w[i];
    }
    return s;
}

bool number(const std::string& w, double& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    // The whole word must be consumed, so "12px" fails, and strtod's "inf" and "nan" are refused
    // as well. out may have been written even when the result is false.
    return end == w.c_str() + w.size() && std::isfinite(out);
}

// Whole numbers are held to ±2^53, where a double still counts every one.
bool wholeNumber(const std::string& w, long& out) {
    double d;
    // The spelling matters, not just the value: "1.0" and "1e3" are refused although they are
    // whole. expect store relies on this to tell an integer from a float.
    if (!number(w, d) || d != std::floor(d) || w.find_first_of(".eE") != std::string::npos || std::abs(d) > 9007199254740992.0)
        return false;
    out = static_cast<long>(d);
    return true;
}

// What a script may ask for: a file of at most this many bytes, waits of at most a billion frames or
// seconds (over 190 days of play), finger ids that fit an int.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;
constexpr double kMaxWait = 1e9;
bool fingerId(const std::string& w, long& out) { return wholeNumber(w, out) && out >= -2147483647 && out <= 2147483647; }

bool isRef(const std::string& w) { return w.size() > 1 && w[0] == '#'; }
bool isOperator(const std::string& w) { return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">="; }

// Puts back together what split() separated, such as the key name "Left Shift". Runs of spaces
// between words become one space; spaces inside quoted text are kept.
std::string joinFrom(const Words& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

// Equality of field values: numbers within a small tolerance, lists element by element.
bool sameJson(const Json& a, const Json& b) {
    // Makes 1 and 1.0 equal. The tolerance follows b, which is the expected value when expect()
    // calls this.
    if (a.is_number() && b.is_number()) return compareNumbers(a.get<double>(), "==", b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i])) return false;
        return true;
    }
    // Texts, booleans, objects and mixed kinds must match exactly; numbers inside an object get no
    // tolerance.
    return a == b;
}

// Reads "[canvas] X Y" starting at words[i].
bool position(const Words& w, size_t i, Vec2& p, bool& canvas) {
    canvas = i < w.size() && w[i] == "canvas";
    if (canvas) ++i;
    double x, y;
    // The coordinates must be the last two words, which also keeps both indexes in range. For
    // "down 1 canvas 960 540" i goes from 2 to 3, and 3 + 2 matches the 5 words.
    if (i + 2 != w.size() || !number(w[i], x) || !number(w[i + 1], y)) return false;
    p = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Checks the shape of one line; the message says what is valid.
std::string check(const Words& w) {
    // The caller guarantees at least one word. An empty result means the line is valid.
    const std::string& c = w[0];
    const size_t n = w.size();
    long id;
    double d;
    Vec2 p;
    bool canvas;
    if (c == "wait") {
        // A whole number counts frames and anything else needs a trailing 's', so "wait 1.5" is
        // refused while "wait 1.5s" passes. A lone "s" fails the length test.
        if (n == 2 && (wholeNumber(w[1], id) ? id >= 0 && id <= kMaxWait
                                             : (w[1].size() > 1 && w[1].back() == 's' && number(w[1].substr(0, w[1].size() - 1), d) &&
                                                d >= 0 && d <= kMaxWait)))
            return {};
        return "wait takes a number of frames (wait 10) or seconds (wait 1.5s), at most 1000000000";
    }
    if (c == "screen") {
        long a, b;
        // Both sizes must be above zero because toScreen() divides by them.
        return n == 3 && wholeNumber(w[1], a) && wholeNumber(w[2], b) && a > 0 && b > 0 ? "" : "screen takes the width and height in pixels (screen 1280 720)";
    }
    if (c == "down" || c == "move")
        return n >= 4 && fingerId(w[1], id) && position(w, 2, p, canvas) ? "" : c + " takes a finger id and a position: " + c + " 1 640 360, or " + c + " 1 canvas 960 540";
    if (c == "up")
        return n >= 2 && fingerId(w[1], id) && (n == 2 || position(w, 2, p, canvas)) ? "" : "up takes a finger id and, optionally, a position (up 1, up 1 640 360)";
    if (c == "cancel") return n == 2 && fingerId(w[1], id) ? "" : "cancel takes a finger id (cancel 1)";
    if (c == "press" || c == "release" || c == "tap") return n == 2 && isRef(w[1]) ? "" : c + " takes a level object id (" + c + " #collectButton)";
    if (c == "key") {
        if (n < 3 || (w[1] != "down" && w[1] != "up" && w[1] != "tap")) return "key takes down, up or tap and a key name (key tap Space)";
        // Names may contain spaces, so all words from the third on are joined. Looking the name up
        // now reports a misspelt key before the replay starts.
        return Input::keyCode(joinFrom(w, 2)) < 0 ? "unknown key name \"" + joinFrom(w, 2) + "\"; names are SDL's: A, Space, Return, Left Shift, Up, F1 …" : "";
    }
    if (c == "joystick") {
        double h, v;
        return (n == 2 && w[1] == "release") || (n == 3 && number(w[1], h) && number(w[2], v)) ? "" : "joystick takes a deflection (joystick 0 1) or release";
    }
    if (c == "mouse") {
        double x, y;
        return n == 3 && number(w[1], x) && number(w[2], y) ? "" : "mouse takes the pointer motion in pixels (mouse 10 -4)";
    }
    if (c == "expect") {
        const std::string kind = n > 1 ? w[1] : "";
        // Quotes around the value choose a text comparison, which has no ordering; a bare number
        // allows all six operators.
        if (kind == "store")
            return n == 5 && isOperator(w[3]) && (isQuoted(w[4]) ? (w[3] == "==" || w[3] == "!=") : number(w[4], d)) ? ""
                   : std::string("expect store KEY OP VALUE (expect store \"Scene\" == 1); OP is one of ") + kOperators + ", a text compares with == or !=";
        if (kind == "log") return n == 3 && isQuoted(w[2]) ? "" : "expect log \"text\" (a log line containing it since the last expect log)";
        if (kind == "active" || kind == "hidden") return n == 3 && isRef(w[2]) ? "" : "expect " + kind + " takes a level object id (expect " + kind + " #door)";
        if (kind == "text") return n == 5 && isRef(w[2]) && (w[3] == "==" || w[3] == "!=") && isQuoted(w[4]) ? "" : "expect text #id == \"content\" (or !=)";
        if (kind == "field") {
            // The JSON value may itself contain spaces: [1, 2, 3] arrives as three words. Hence a
            // minimum of six words rather than an exact count, and a join from index 5.
            if (n < 6 || !isRef(w[2]) || w[3].find('.') == std::string::npos || !isOperator(w[4]))
                return "expect field #id Type.field OP VALUE (expect field #player PlayerMovementMobile.speed == 12); VALUE is JSON";
            Json value;
            std::string why;
            if (!parseJsonText(joinFrom(w, 5), 64, value, why)) return "the value \"" + joinFrom(w, 5) + "\" is not JSON (" + why + ")";
            return {};
        }
        if (kind == "sound") {
            long count;
            return n == 5 && isQuoted(w[2]) && isOperator(w[3]) && wholeNumber(w[4], count) && count >= 0
                       ? ""
                       : "expect sound \"clip\" OP COUNT (expect sound \"bell\" >= 1): plays of the clip since the script started";
        }
        if (kind == "distance")
            return n == 6 && isRef(w[2]) && isRef(w[3]) && isOperator(w[4]) && number(w[5], d) ? "" : "expect distance #a #b OP METRES (expect distance #player #door < 2)";
        return "unknown expectation \"" + kind + "\"; valid: " + kExpectations;
    }
    return "unknown command \"" + c + "\"; valid: " + kCommands;
}

std::string jsonText(const Json& j) { return j.is_null() ? "none" : j.dump(); }

}  // namespace

// --- Script --------------------------------------------------------------------------------------

bool ReplayScript::parse(std::string_view text, const std::string& fileName, ReplayScript& out, std::string& error) {
    out.fileName = fileName;
    out.lines.clear();
    error.clear();
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the file.
        ++number;
        // getline removes only the '\n', so a file with Windows line ends would otherwise keep a
        // '\r' in the text shown in messages.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ReplayLine line{number, raw, {}};
        std::string problem;
        // When split() fails it has already set problem, and check() is skipped so that message is
        // kept.
        if (split(raw, line.words, problem) && !line.words.empty()) problem = check(line.words);
        if (!problem.empty()) error += fileName + ":" + std::to_string(number) + ": " + problem + "\n";
        else if (!line.words.empty()) out.lines.push_back(std::move(line));
    }
    return error.empty();
}

bool ReplayScript::load(const std::string& path, ReplayScript& out, std::string& error) {
    std::string text, why;
    if (!readTextFile(path, kMaxScriptBytes, text, why)) {
        error = path + ": cannot read the replay script: " + why + "\n";
        return false;
    }
    return parse(text, path, out, error);
}

// --- Runner --------------------------------------------------------------------------------------

ReplayRunner::ReplayRunner(Engine& engine, ReplayScript script) : m_engine(engine), m_script(std::move(script)) {
    // Collecting starts at construction, so lines logged before the first replayed frame can
    // satisfy an expect log. The sink captures this and must be removed before the runner goes
    // away.
    m_sink = Log::addSink([this](Log::Level, std::string_view line) {
        std::lock_guard lock(m_logMutex);
        m_log.emplace_back(line);
    });
    // Remembers how many sounds had been played already, so that expect sound counts only later
    // ones.
    if (const Audio* audio = engine.service<Audio>()) m_playsAtStart = audio->plays().size();
    if (Input* input = engine.service<Input>()) {
        input->addStage(this);
    } else {
        m_done = true;
        m_failure = m_script.fileName + ": the engine has no input service to replay into";
    }
}

// The log sink and the input stage both point at this object, so both are detached here. The
// engine must outlive the runner.
ReplayRunner::~ReplayRunner() {
    Log::removeSink(m_sink);
    if (Input* input = m_engine.service<Input>()) input->removeStage(this);
}

// Keeps the message as file:number: line: reason before ending the run, so the failure can still
// be read after the quit request.
void ReplayRunner::fail(const ReplayLine& line, const std::string& why) {
    m_failure = m_script.fileName + ":" + std::to_string(line.number) + ": " + line.text + ": " + why;
    Log::error("replay failed: " + m_failure);
    end();
}

void ReplayRunner::end() {
    // Set before the quit request, since more frames may follow it; beforeEvents() then returns at
    // once.
    m_done = true;
    if (quitWhenDone) m_engine.requestQuit();
}

void ReplayRunner::stopEarly() {
    if (m_done) return;
    // m_next moves on before a line is run, so during a wait it points at the line after it.
    // Quitting during a last "wait 100" is therefore no failure, while any line still to come
    // makes it one.
    if (m_next < m_script.lines.size()) fail(m_script.lines[m_next], "the run ended before this line was reached");
    else end();  // only a final wait was left
}

void ReplayRunner::beforeEvents(Input& input, float dt) {
    if (m_done) return;
    m_clock += dt;
    const long frame = m_frame++;
    // Frames and time must both be reached, but only the latest wait can still hold, as earlier
    // ones have passed. The 1e-9 allows for rounding in the summed steps: a wait until 1 s is met
    // at 0.9999999995.
    if (frame < m_resumeFrame || m_clock + 1e-9 < m_resumeTime) return;
    while (m_next < m_script.lines.size()) {
        // Lines with no wait between them run in the same frame, in script order.
        const ReplayLine& line = m_script.lines[m_next++];
        if (line.words[0] == "wait") {
            const std::string& a = line.words[1];
            if (a.back() == 's') m_resumeTime = m_clock + std::strtod(a.c_str(), nullptr);
            else m_resumeFrame = frame + std::strtol(a.c_str(), nullptr, 10);
            // "wait 0" and "wait 0s" are already due, so the script continues without giving up
            // the frame.
            if (frame < m_resumeFrame || m_clock + 1e-9 < m_resumeTime) return;
            continue;
        }
        std::string why;
        if (!run(line, input, why)) {
            fail(line, why);
            return;
        }
    }
    Log::info("replay passed: " + m_script.fileName);
    end();
}

// Scales a position from the recorded screen size to the present one, each axis by itself. After
// "screen 1280 720" in a 1920 by 1080 window, 640 360 becomes 960 540. With no recorded width the
// position is used as it stands.
Vec2 ReplayRunner::toScreen(Vec2 p) const {
    if (m_recordedScreen.x <= 0) return p;
    const Input* input = m_engine.service<Input>();
    return p * Vec2{static_cast<float>(input->screenWidth()) / m_recordedScreen.x,
                    static_cast<float>(input->screenHeight()) / m_recordedScreen.y};
}

bool ReplayRunner::run(const ReplayLine& line, Input& input, std::string& why) {
    const Words& w = line.words;
    const std::string& c = w[0];
    auto finger = [&] { return static_cast<int>(std::strtol(w[1].c_str(), nullptr, 10)); };
    auto screenPosition = [&](size_t from, Vec2& out) {
        bool canvas = false;
        // The result can be ignored because check() accepted the same words when the script was
        // parsed.
        position(w, from, out, canvas);
        // Only plain pixel positions depend on the recorded screen; canvas ones are converted by
        // the UI's control driver instead.
        if (!canvas) {
            out = toScreen(out);
            return true;
        }
        ControlDriver* d = input.controlDriver();
        if (!d) {
            why = "canvas positions need the UI, and there is none";
            return false;
        }
        return d->canvasToScreen(out, out, why);
    };
    auto object = [&](const std::string& ref) -> GameObject* {
        GameObject* o = findLevelObject(m_engine.scene(), ref.substr(1));
        if (!o) why = "there is no object " + ref + " in the level";
        return o;
    };

    if (c == "screen") {
        // Applies to the lines that follow, so a script may change the size partway through.
        m_recordedScreen = {std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr)};
        return true;
    }
    if (c == "down" || c == "move" || c == "up") {
        Vec2 p{0};
        if (w.size() > 2 && !screenPosition(2, p)) return false;
        if (c == "down") input.queueFingerDown(finger(), p);
        else if (c == "move") input.queueFingerMove(finger(), p);
        else if (w.size() > 2) input.queueFingerUp(finger(), p);
        else input.queueFingerUp(finger());
        return true;
    }
    if (c == "cancel") {
        input.queueFingerCancel(finger());
        return true;
    }
    if (c == "press" || c == "tap" || c == "release") {
        // The object is looked up for release as well, so it must still be in the level by then.
        GameObject* o = object(w[1]);
        if (!o) return false;
        // m_pressed links the reference as written to the finger that press was given; release
        // needs it to lift the right finger. An entry also stops a second press of the same
        // control.
        auto held = std::find_if(m_pressed.begin(), m_pressed.end(), [&](const auto& e) { return e.first == w[1]; });
        if (c == "release") {
            if (held == m_pressed.end()) {
                why = w[1] + " is not pressed";
                return false;
            }
            input.queueFingerUp(held->second);
            m_pressed.erase(held);
            return true;
        }
        if (held != m_pressed.end()) {
            why = w[1] + " is pressed already";
            return false;
        }
        ControlDriver* d = input.controlDriver();
        if (!d) {
            why = "pressing controls needs the UI, and there is none";
            return false;
        }
        const int id = d->press(*o, why);
        // A negative id means the press did not happen, so nothing is queued or remembered.
        if (id < 0) return false;
        // A tap's finger lifts in the next frame (the input service holds the lift back one frame).
        if (c == "tap") input.queueFingerUp(id);
        else m_pressed.emplace_back(w[1], id);
        return true;
    }
    if (c == "key") {
        const std::string name = joinFrom(w, 2);
        // The two tests overlap for tap: down queues only the first event, up only the second, and
        // tap both in that order.
        if (w[1] != "up") input.queueKey(name, true);
        if (w[1] != "down") input.queueKey(name, false);
        return true;
    }
    if (c == "joystick") {
        ControlDriver* d = input.controlDriver();
        if (!d) {
            why = "the joystick needs the UI, and there is none";
            return false;
        }
        if (w[1] == "release") return d->holdJoystick(Vec2{0}, true, why);
        return d->holdJoystick({std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr)}, false, why);
    }
    if (c == "mouse") {
        // This is relative motion in pixels and is not scaled to the recorded screen.
        input.queuePointerMotion({std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr)});
        return true;
    }
    // check() refuses unknown commands, so only expect is left at this point.
    return expect(line, why);
}

bool ReplayRunner::expect(const ReplayLine& line, std::string& why) {
    const Words& w = line.words;
    const std::string& kind = w[1];
    auto object = [&](const std::string& ref) -> GameObject* {
        GameObject* o = findLevelObject(m_engine.scene(), ref.substr(1));
        if (!o) why = "there is no object " + ref + " in the level";
        return o;
    };
    // A described field or piece of run-time state of a component as it is now, written as level
    // data writes it; "enabled" is the component's switch.
    auto field = [&](GameObject& o, const std::string& typeName, const std::string& fieldName, Json& out) {
        const TypeInfo* info = TypeRegistry::global().find(typeName);
        if (!info) {
            why = "unknown component type \"" + typeName + "\"";
            return false;
        }
        const FieldInfo* f = info->field(fieldName);
        // Described fields come first, then run-time state. "enabled" is used as the component's
        // switch only when neither has that name, leaving f null.
        if (!f) f = info->stateField(fieldName);
        if (!f && fieldName != "enabled") {
            std::string valid;
            for (const FieldInfo& x : info->fields) valid += (valid.empty() ? "" : ", ") + x.name;
            for (const FieldInfo& x : info->state) valid += (valid.empty() ? "" : ", ") + x.name;
            why = typeName + " has no field \"" + fieldName + "\"; its fields: " + (valid.empty() ? "none" : valid) + ", enabled";
            return false;
        }
        for (const auto& c : o.components())
            if (c->type().fields == info) {
                // The first component of this type on the object answers; further ones of the same
                // type are not looked at.
                out = f ? f->codec->write(f->access(*c)) : Json(c->enabled());
                return true;
            }
        why = w[2] + " has no " + typeName;
        return false;
    };

    if (kind == "store") {
        Store* store = m_engine.service<Store>();
        if (!store) {
            why = "the engine has no store";
            return false;
        }
        const std::string key = unquote(w[2]);
        const std::string& op = w[3];
        if (isQuoted(w[4])) {
            const std::string found = store->getString(key);
            // Comparing the two results covers both operators: for != the texts have to differ.
            // The expressions below use the same form.
            if ((found == unquote(w[4])) == (op == "==")) return true;
            why = "found \"" + found + "\"";
            return false;
        }
        double expected;
        number(w[4], expected);
        long whole;
        // The spelling of the expected number chooses the getter: 1 reads an integer and 1.0 a
        // float. Write the value the way the game stores it.
        const double found = wholeNumber(w[4], whole) ? store->getInt(key) : store->getFloat(key);
        if (compareNumbers(found, op, expected)) return true;
        std::ostringstream s;
        s << "found " << found << (store->hasKey(key) ? "" : " (the key is not set)");
        why = s.str();
        return false;
    }
    if (kind == "log") {
        const std::string text = unquote(w[2]);
        // Shared with the sink, which takes the same mutex for every line logged. Do not log while
        // holding it.
        std::lock_guard lock(m_logMutex);
        for (size_t i = 0; i < m_log.size(); ++i)
            if (m_log[i].find(text) != std::string::npos) {
                // Drops the match and everything before it, so successive expect logs must follow
                // the order of the log. With lines A, B, C, finding B leaves only C, and a later
                // search for A fails. A failed search drops nothing.
                m_log.erase(m_log.begin(), m_log.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return true;
            }
        why = "no such log line since the last expect log (" + std::to_string(m_log.size()) + " lines)";
        return false;
    }
    if (kind == "active" || kind == "hidden") {
        GameObject* o = object(w[2]);
        if (!o) return false;
        if (o->activeInHierarchy() == (kind == "active")) return true;
        why = o->activeInHierarchy() ? "it is active" : "it is hidden";
        return false;
    }
    if (kind == "text" || kind == "field") {
        GameObject* o = object(w[2]);
        if (!o) return false;
        std::string typeName = "Text", fieldName = "text";
        if (kind == "field") {
            // The first dot separates the type from the field, so any later dot belongs to the
            // field name.
            typeName = w[3].substr(0, w[3].find('.'));
            fieldName = w[3].substr(w[3].find('.') + 1);
        }
        Json found;
        if (!field(*o, typeName, fieldName, found)) return false;
        const std::string& op = kind == "text" ? w[3] : w[4];
        // The false makes the parser return a discarded value rather than throw. The text was
        // already accepted as JSON by check().
        const Json expected = kind == "text" ? Json(unquote(w[4])) : Json::parse(joinFrom(w, 5), nullptr, false);
        bool ok;
        if (op == "==" || op == "!=") {
            ok = sameJson(found, expected) == (op == "==");
        } else if (found.is_number() && expected.is_number()) {
            // Ordering is defined for numbers only; other kinds fail with a message rather than
            // being converted.
            ok = compareNumbers(found.get<double>(), op, expected.get<double>());
        } else {
            why = "found " + jsonText(found) + ", which does not compare with " + op;
            return false;
        }
        if (!ok) why = "found " + jsonText(found);
        return ok;
    }
    if (kind == "sound") {
        const Audio* audio = m_engine.service<Audio>();
        if (!audio || !audio->silent()) {
            why = "sounds are recorded only when the game plays silently (headless runs)";
            return false;
        }
        const std::string clip = unquote(w[2]);
        long played = 0;
        // With 3 plays at the start and 5 now, entries 3 and 4 are examined. The min keeps the
        // start within the list should it be shorter than at construction.
        for (size_t i = std::min(m_playsAtStart, audio->plays().size()); i < audio->plays().size(); ++i) played += audio->plays()[i].clip == clip;
        if (compareNumbers(static_cast<double>(played), w[3], std::strtod(w[4].c_str(), nullptr))) return true;
        why = "\"" + clip + "\" played " + std::to_string(played) + " time" + (played == 1 ? "" : "s");
        return false;
    }
    // distance
    GameObject* a = object(w[2]);
    if (!a) return false;
    GameObject* b = object(w[3]);
    if (!b) return false;
    // Measured between the two transform positions, so the size of the objects plays no part. The
    // shared tolerance applies: at 1.9999 the check "< 2" fails, because that counts as equal to
    // 2.
    const double dist = glm::distance(a->transform().position(), b->transform().position());
    if (compareNumbers(dist, w[4], std::strtod(w[5].c_str(), nullptr))) return true;
    std::ostringstream s;
    s << "the distance is " << dist;
    why = s.str();
    return false;
}

// --- Recorder ------------------------------------------------------------------------------------

InputRecorder::InputRecorder(Input& input, const std::string& path, std::string& error) : m_input(input), m_out(path, std::ios::trunc) {
    // On failure error is filled and the recorder is not added as a stage; the session tests ok()
    // and gives up.
    if (!m_out) {
        error = path + ": cannot write the recording";
        return;
    }
    m_out << "# input recorded by lasttrain; play it back with --replay\n";
    // Gives toScreen() the size it needs when the recording is played in a window of another size.
    m_out << "screen " << input.screenWidth() << " " << input.screenHeight() << "\n";
    input.addStage(this);
}

InputRecorder::~InputRecorder() {
    m_input.removeStage(this);
    // Keeps the quiet time after the last event. If that event came in frame 10 and 100 frames
    // were counted, "wait 90" is written, so playback lasts as long as the recording.
    if (m_out && m_frame > m_lastFrame) m_out << "wait " << (m_frame - m_lastFrame) << "\n";
}

void InputRecorder::afterEvents(Input& input, float) {
    char buf[128];
    auto pos = [&](Vec2 p) {
        // Seven significant digits keep fractions of a pixel at usual screen sizes. The text is
        // copied out because buf is reused by the next call.
        std::snprintf(buf, sizeof buf, "%.7g %.7g", static_cast<double>(p.x), static_cast<double>(p.y));
        return std::string(buf);
    };
    for (const InputEvent& e : input.frameEvents()) {
        // Only the first event of a frame can write a wait; later ones find m_lastFrame equal to
        // m_frame and stay in the same frame on playback. Events in frames 5 and 8 are separated
        // by "wait 3".
        if (m_frame > m_lastFrame) m_out << "wait " << (m_frame - m_lastFrame) << "\n";
        m_lastFrame = m_frame;
        using T = InputEvent::Type;
        switch (e.type) {
            case T::FingerDown: m_out << "down " << e.id << " " << pos(e.value) << "\n"; break;
            case T::FingerMove: m_out << "move " << e.id << " " << pos(e.value) << "\n"; break;
            // Leaving the position out keeps the difference between a lift with a place and one
            // without, which run() queues differently.
            case T::FingerUp: m_out << "up " << e.id << (e.hasPosition ? " " + pos(e.value) : "") << "\n"; break;
            case T::FingerCancel: m_out << "cancel " << e.id << "\n"; break;
            case T::KeyDown: m_out << "key down " << Input::keyName(e.id) << "\n"; break;
            case T::KeyUp: m_out << "key up " << Input::keyName(e.id) << "\n"; break;
            case T::PointerMotion: m_out << "mouse " << pos(e.value) << "\n"; break;
        }
    }
    // Counts frames without events too, since the waits are differences of this counter.
    ++m_frame;
}

// --- Session -------------------------------------------------------------------------------------

std::unique_ptr<ReplaySession> ReplaySession::open(Engine& engine, const std::string& replayPath,
                                                   const std::string& recordPath, std::string& error) {
    std::unique_ptr<ReplaySession> s(new ReplaySession());
    // With neither path the session is valid but empty, and finish() gives 0. A null result is
    // kept for errors.
    if (replayPath.empty() && recordPath.empty()) return s;
    Input* input = engine.service<Input>();
    if (!input) {
        error = "the engine has no input service";
        return nullptr;
    }
    if (!recordPath.empty()) {
        s->m_recorder = std::make_unique<InputRecorder>(*input, recordPath, error);
        if (!s->m_recorder->ok()) return nullptr;
    }
    if (!replayPath.empty()) {
        ReplayScript script;
        // Returning here destroys the session and any recorder in it, which removes itself from
        // the input stages.
        if (!ReplayScript::load(replayPath, script, error)) return nullptr;
        s->m_runner = std::make_unique<ReplayRunner>(engine, std::move(script));
        // Makes the engine stop as soon as the script passes or fails, without waiting for someone
        // to close the game.
        s->m_runner->quitWhenDone = true;
    }
    return s;
}

// Destroying the members detaches them from the input service, and the recorder writes its last
// wait then.
ReplaySession::~ReplaySession() = default;

int ReplaySession::finish() {
    if (!m_runner) return 0;
    // Must come before the exit code is read: it turns lines that were never reached into a
    // failure. With only a recording there is nothing to judge, so the result is 0.
    m_runner->stopEarly();
    return m_runner->exitCode();
}

}  // namespace lt
