// singleton.cpp: type names for singleton holders and creation errors.
#include "framework/core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace corvane::detail {

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status != 0 || !out) return mangled;
  std::string name(out);
  std::free(out);
  return name;
}

std::string ShortName(const std::string& fullName) {
  // Skip namespaces but not "::" inside template arguments.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < fullName.size(); ++i) {
    char c = fullName[i];
    if (c == '<')
      ++depth;
    else if (c == '>')
      --depth;
    else if (depth == 0 && c == ':' && fullName[i + 1] == ':')
      start = i + 2;
  }
  return fullName.substr(start);
}

}  // namespace corvane::detail
