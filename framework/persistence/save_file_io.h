// save_file_io.h: the few POSIX file operations behind the save file, each reporting by exception.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane::savefile {

// False when nothing is at `path`; throws std::runtime_error when it cannot be told.
bool Exists(const std::string& path);
// The whole content of a regular file; throws std::runtime_error on any failure.
std::vector<std::uint8_t> ReadAll(const std::string& path);
// Creates `dir` and its parents if needed; throws std::runtime_error on failure.
void EnsureDirectory(const std::string& dir);
// Opens `path` for writing (creating it), cuts it to length 0, writes `bytes` (short and
// interrupted writes are continued), syncs and closes it; a newly created file also has its
// directory synced. On disk when it returns; throws std::runtime_error on failure, leaking no
// descriptor.
void WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::savefile
