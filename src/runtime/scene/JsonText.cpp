/*
 * Brings outside JSON text into memory and turns values back into short quotes for messages. A
 * caller reads a file with readTextFile and hands the text to parseJsonText, which counts bracket
 * depth before nlohmann's parser sees the text and rewrites the parser's exceptions as places in
 * it. jsonDeeperThan applies the same depth count to a value that is already parsed. quotedText
 * wraps its text as a JSON value and goes through jsonExcerpt, so one recursive helper does the
 * cutting for both.
 */
#include "runtime/scene/JsonText.h"

#include <sys/stat.h>

#include <fstream>
#include <utility>
#include <vector>

namespace lt {

bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    // stat, not open-and-read: a device or a pipe would be read for ever, and a folder opens as an
    // empty stream.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "it does not exist or is not readable";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file (a device, a pipe or a socket)";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "it is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " it may have";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return false;
    }
    // Read at most one byte past the limit, in case the file grew since stat.
    out.assign(static_cast<size_t>(st.st_size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // A file that shrank since stat gives fewer bytes than asked for; gcount is what really
    // arrived, and the resize cuts off the zero padding.
    out.resize(static_cast<size_t>(in.gcount()));
    // With maxBytes 10 and 8 bytes at stat time, a file grown to 50 stops this loop at 11 bytes
    // and is refused below; one grown to 10 is taken whole.
    char extra;
    while (out.size() <= maxBytes && in.get(extra)) out.push_back(extra);
    if (out.size() > maxBytes) {
        error = "it is more than the " + std::to_string(maxBytes) + " bytes it may have";
        return false;
    }
    // A good read also ends with eof and fail set, because the loop above runs until get finds
    // nothing; testing the stream itself would refuse good files.
    if (in.bad()) {
        error = "it cannot be read";
        return false;
    }
    return true;
}

namespace {

std::string lineColumn(std::string_view text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// The first offset in `text` outside strings (skipped with their escapes) where `stop(offset)` holds,
/// or npos.
template <class Stop>
size_t firstOutsideStrings(std::string_view text, Stop stop) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (stop(i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

/// The offset of the first array or object opened deeper than `maxDepth`, or npos. The parser judges
/// everything else afterwards.
size_t tooDeepAt(std::string_view text, size_t maxDepth) {
    size_t depth = 0;
    return firstOutsideStrings(text, [&](size_t i) {
        const char c = text[i];
        if (c == '[' || c == '{') return ++depth > maxDepth;
        // Kinds of bracket are not matched here. A stray closer at depth 0 is passed over, since
        // the unsigned count would wrap.
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return false;
    });
}

/// Where the number literal `literal` (outside strings) first appears, or npos.
size_t numberAt(std::string_view text, std::string_view literal) {
    // The character before must be one that can precede a value, so a search for 1e999 does not
    // stop inside 21e999.
    return firstOutsideStrings(text, [&](size_t i) {
        return text.compare(i, literal.size(), literal) == 0 && (i == 0 || std::string_view("[:, \t\r\n").find(text[i - 1]) != std::string_view::npos);
    });
}

}  // namespace

bool parseJsonText(std::string_view text, size_t maxDepth, Json& out, std::string& error) {
    if (const size_t at = tooDeepAt(text, maxDepth); at != std::string_view::npos) {
        error = lineColumn(text, at) + ": values nest more than " + std::to_string(maxDepth) +
                " deep (arrays and objects inside one another); no level needs that many";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based offset of the fault.
        error = "not valid JSON at " + lineColumn(text, e.byte ? e.byte - 1 : 0) + ": " + e.what();
    } catch (const Json::out_of_range& e) {
        // A number beyond a double ("1e999"): the message quotes it, which finds its place.
        std::string what = e.what();
        // The text between the first and the last quote is the number: "parsing '1e999'" yields
        // 1e999. Without quotes the literal stays empty and the message names neither place nor
        // number.
        const size_t q0 = what.find('\''), q1 = what.rfind('\'');
        const std::string literal = q0 != std::string::npos && q1 > q0 ? what.substr(q0 + 1, q1 - q0 - 1) : "";
        const size_t at = literal.empty() ? std::string_view::npos : numberAt(text, literal);
        error = (at == std::string_view::npos ? std::string("not valid JSON") : lineColumn(text, at)) + ": the number " +
                (literal.empty() ? std::string() : literal + " ") + "is too large (numbers lie within ±1.7e308)";
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    // Leaves null rather than whatever `out` held before the call.
    out = Json();
    return false;
}

bool jsonDeeperThan(const Json& value, size_t maxDepth) {
    std::vector<std::pair<const Json*, size_t>> stack{{&value, 0}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        // A container counts itself, as in tooDeepAt: with maxDepth 1, [1] passes (0 + 1) and
        // [[1]] does not (1 + 1).
        if (depth + 1 > maxDepth) return true;
        for (const Json& child : *j) stack.emplace_back(&child, depth + 1);
    }
    return false;
}

namespace {

void excerpt(const Json& j, std::string& out, size_t maxChars, int depth) {
    // `out` is shared by the whole recursion, so its size is the budget used so far. The limit is
    // soft: brackets, separators and escapes may run past it.
    if (out.size() >= maxChars) return;
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        const size_t room = maxChars - out.size();
        if (s.size() <= room) {
            out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
        } else {
            // Cut text may end inside a UTF-8 sequence: replace what is broken.
            out += Json(s.substr(0, room)).dump(-1, ' ', false, Json::error_handler_t::replace);
            // The dump ends in a quote, and the mark goes in front of it: "abcdef" with room for 3
            // becomes "abc…".
            out.insert(out.size() - 1, "…");
        }
        return;
    }
    if (!j.is_structured()) {
        out += j.dump();
        return;
    }
    const bool array = j.is_array();
    out += array ? '[' : '{';
    // Bounds the recursion too: the root is depth 0, so the fifth container inside one another
    // shows as […].
    if (depth >= 4 && !j.empty()) {
        out += "…";
    } else {
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // With maxChars 6, [10, 20, 30] has reached "[10, 20" (7 bytes) at the third item and
            // ends as "[10, 20, …]".
            if (out.size() >= maxChars) {
                out += ", …";
                break;
            }
            if (!first) out += ", ";
            first = false;
            if (!array) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
            excerpt(it.value(), out, maxChars, depth + 1);
        }
    }
    out += array ? ']' : '}';
}

}  // namespace

std::string quotedText(std::string_view text, size_t maxChars) { return jsonExcerpt(Json(std::string(text)), maxChars); }

std::string jsonExcerpt(const Json& value, size_t maxChars) {
    std::string out;
    excerpt(value, out, maxChars, 0);
    return out;
}

}  // namespace lt
