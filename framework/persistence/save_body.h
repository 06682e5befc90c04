// save_body.h: the save file's JSON body, written straight from the model's maps and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class XPlayerPrefsSaveModel;

// Appends the compact body: the six pools in order, then "IsLoaded". Texts are escaped as the
// framework's JSON writer does (quote, backslash, control characters, U+0085, U+2028, U+2029;
// ill-formed UTF-8 becomes U+FFFD); floats use the shortest text that reads back to the same
// 32-bit value, and non-finite floats are written as the strings "NaN", "Infinity", "-Infinity".
void AppendSaveBody(std::string& out, const XPlayerPrefsSaveModel& model);
// The same into buf from offset `at` (the buffer grows as needed and is not shrunk, so that a
// buffer kept from save to save is not allocated again); returns the offset after the body.
std::size_t WriteSaveBody(std::vector<std::uint8_t>& buf, std::size_t at,
                          const XPlayerPrefsSaveModel& model);

// Reads a body into the six pools of `into` (which the caller has just made empty), matching
// member names without regard to case and ignoring members it does not know. Throws
// std::runtime_error on malformed JSON and on values of the wrong kind (a record or pool that is
// null, an integer out of range, ...), so that the caller can treat the body as damaged.
void ReadSaveBody(std::string_view json, XPlayerPrefsSaveModel& into);

// Pieces of the writer, for tests.
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonFloat(std::string& out, float value);

}  // namespace corvane
