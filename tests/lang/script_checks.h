// script_checks.h: whether a text is written in its language's script: English without Han
// characters, kana or full-width marks; traditional Chinese without simplified forms or kana.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/language.h"
#include "tests/support/scripts.h"

namespace langcheck {

// A shipped text file, "" when missing.
inline std::string AssetText(const std::string& name) {
  const char* env = std::getenv("DESKPICK_ASSETS");
  std::ifstream in(std::filesystem::path(env ? env : DESKPICK_SOURCE_ASSETS) / "text" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using scripts::Decode;
using scripts::IsHan;
using scripts::IsKana;

inline bool HasHan(std::string_view s) {
  for (char32_t c : Decode(s))
    if (IsHan(c)) return true;
  return false;
}
inline bool HasKana(std::string_view s) {
  for (char32_t c : Decode(s))
    if (IsKana(c)) return true;
  return false;
}

// Simplified forms whose traditional character differs (of the words this game uses, and more).
inline constexpr std::u32string_view kSimplifiedOnly =
    U"与专业东丝两严个举么乐书争产从仓价众优会传伤关写决刚创别务勋单却历发吗听员响国场坏声备"
    U"复头夹奖学实审对尔尘师带帮广库应开张归当录忆总惊战户扰护报换据摆摇斗无时显暂术机条来柜"
    U"标样梦检气没浃浓温滚满灯灵点烂热爱猫环电画盖盘着矿码礼禅笔简紧红线练绅细绍经结统编缝网"
    U"翘职脚脸艺节营装观视计认让议记讶论设访诉译试话语误说请诺读贝财败账货质购贴赞车轮输辩过"
    U"运还这进连针钱铅销错键镜长闪问间随顶顺须领颗题额饭饼骄验麦齐选击档种闭荐戏欢评们动为";

inline void ExpectScript(std::string_view text, engine::Language language) {
  const std::u32string s = Decode(text);
  for (char32_t c : s) {
    switch (language) {
      case engine::Language::English:
        EXPECT_FALSE(IsHan(c) || IsKana(c) || (c >= 0x3000 && c <= 0x303F) ||
                     (c >= 0xFF00 && c <= 0xFFEF))
            << "not English: U+" << std::hex << unsigned(c) << " in \"" << text << "\"";
        break;
      case engine::Language::TraditionalChinese:
        EXPECT_FALSE(IsKana(c) || kSimplifiedOnly.find(c) != std::u32string_view::npos)
            << "not traditional: U+" << std::hex << unsigned(c) << " in \"" << text << "\"";
        break;
      case engine::Language::Japanese:
        // Shinjitai share many simplified shapes; only Chinese-only forms are told apart.
        EXPECT_EQ(std::u32string_view(U"这说话试录应选择击题库读关闭们吗").find(c),
                  std::u32string_view::npos)
            << "Chinese in Japanese: U+" << std::hex << unsigned(c) << " in \"" << text << "\"";
        break;
      case engine::Language::SimplifiedChinese:
        break;
    }
  }
}

}  // namespace langcheck
