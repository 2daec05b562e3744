#pragma once
// Reading JSON that comes from outside (level and template files, script lines) without trusting its
// size or its shape: regular files only, a cap on their size, a cap on how deep values nest (checked
// before anything is built, so a file of a million '[' costs nothing), and every parse fault turned
// into a message with its line and column.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lt {

using Json = nlohmann::json;

/// Reads a whole regular file of at most `maxBytes` bytes. False with `error` ("it is a folder, not a
/// file") when the path is not a regular file (a folder, a device such as /dev/zero, a pipe), is
/// larger, or cannot be read.
bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

/// Parses `text`, whose arrays and objects may nest at most `maxDepth` deep. False with `error`
/// ("line L, column C: what is wrong") on a syntax fault, a value nested too deep or a number too
/// large for a double.
bool parseJsonText(std::string_view text, size_t maxDepth, Json& out, std::string& error);

/// Whether a parsed value nests deeper than `maxDepth` (walks without recursion: safe at any depth).
bool jsonDeeperThan(const Json& value, size_t maxDepth);

/// The value's JSON text for a message, cut to about `maxChars` characters ("[1, 2, …]").
std::string jsonExcerpt(const Json& value, size_t maxChars = 80);

/// A text from a file, quoted for a message and cut to about `maxChars` characters.
std::string quotedText(std::string_view text, size_t maxChars = 64);

}  // namespace lt
