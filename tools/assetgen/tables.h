// tables.h: writes the question table and the collection table as CSV text resources.
#pragma once

#include <string>

namespace assetgen {

// Returns false (after a message on stderr) when a file cannot be written.
bool WriteTables(const std::string& textDir);

}  // namespace assetgen
