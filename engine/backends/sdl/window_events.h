// window_events.h: turns SDL window, mouse and touch events into the engine's InputEvents.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/backend.h"

union SDL_Event;

namespace engine::sdl {

// Pause and focus follow one order: going away is Pause on, then Focus off; coming back is
// Focus on, then Pause off. Window managers send the focus loss before the minimise, so a
// focus loss is held back briefly to see whether the window is going away.
class EventMapper {
 public:
  // Logical screen size: touch positions arrive normalised over it.
  EventMapper(int width, int height) : width_(width), height_(height) {}

  // Mouse coordinates must already be logical (SDL's renderer converts them).
  void Translate(const SDL_Event& e, double now, std::vector<InputEvent>& out);
  // Reports a held-back focus loss once no minimise followed it in time.
  void Flush(double now, std::vector<InputEvent>& out);

  bool paused() const { return paused_; }
  bool focused() const { return focused_; }
  int touches() const { return static_cast<int>(fingers_.size()); }

  static constexpr double kFocusLossDelay = 0.25;  // seconds

 private:
  void GoAway(std::vector<InputEvent>& out);
  void ComeBack(std::vector<InputEvent>& out);

  int width_, height_;
  bool paused_ = false;
  bool focused_ = true;
  bool focusLossPending_ = false;
  double focusLossAt_ = 0;
  std::set<std::pair<std::int64_t, std::int64_t>> fingers_;  // (device, finger)
  std::pair<float, float> lastMouse_{0, 0};  // logical position of the last mouse event
  bool hasPrimary_ = false;
  std::pair<std::int64_t, std::int64_t> primary_{0, 0};
};

}  // namespace engine::sdl
