// player_texts.h: the player-facing texts of the run's pause, the result panel's states, the
// title's sound switches and best run, in one place (simplified Chinese).
#pragma once

#include <string>

namespace game::texts {

// Result panel, a run with no hire: shown in the empty box instead of portraits.
inline constexpr const char* kNobodyHired = "这一轮没有录取任何人";
inline constexpr const char* kNobodyHiredHint = "找出与众不同的那一位，再来一局吧";
// Result panel, a run that beat the best run.
inline constexpr const char* kNewBest = "新纪录!";

// The pause dialog of a run.
inline constexpr const char* kPauseTitle = "暂停";
inline constexpr const char* kResume = "继续面试";
inline constexpr const char* kEndRun = "结束本轮";

// The title's sound switches; the state word follows the name.
inline constexpr const char* kMusic = "音乐";
inline constexpr const char* kSound = "音效";
inline constexpr const char* kOn = "开";
inline constexpr const char* kOff = "关";

// The title's best run: the most hires in one run.
inline std::string BestRun(int hires) {
  return "最佳纪录 " + std::to_string(hires) + " 人";
}

}  // namespace game::texts
