// font_lookup_test.cpp: finding the CJK font through fontconfig's library, without a process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backends/sdl/font_set.h"

namespace {

using engine::sdl::FontconfigMatch;

// The fallback where Debian's path is absent: it must name the installed collections.
TEST(FontLookup, FontconfigNamesTheInstalledCjkCollections) {
  struct Case {
    const char* pattern;
    const char* file;  // the installed file fontconfig should answer with
  } cases[] = {
      {"Noto Sans CJK SC:style=Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
      {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(c.file, ec)) continue;
    const std::string found = FontconfigMatch(c.pattern);
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(std::filesystem::equivalent(found, c.file, ec)) << found;
  }
}

}  // namespace
