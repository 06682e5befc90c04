// window_events.cpp: SDL event translation with the pause/focus ordering the framework needs.
#include "engine/backends/sdl/window_events.h"

#include <SDL.h>

namespace engine::sdl {

namespace {

// Wheel events use this too, with the scroll amount in y.
InputEvent Pointer(InputEvent::Type type, float x, float y) {
  InputEvent ev;
  ev.type = type;
  ev.x = x;
  ev.y = y;
  return ev;
}

InputEvent Toggle(InputEvent::Type type, bool on) {
  InputEvent ev;
  ev.type = type;
  ev.on = on;
  return ev;
}

}  // namespace

// Reports the pause before the focus loss. The paused_ check makes a second signal, such as hidden
// after minimised, add nothing, and clearing the pending loss keeps Flush from reporting it again.
void EventMapper::GoAway(std::vector<InputEvent>& out) {
  if (paused_) return;
  paused_ = true;
  out.push_back(Toggle(InputEvent::Type::Pause, true));
  if (focused_) out.push_back(Toggle(InputEvent::Type::Focus, false));
  focused_ = false;
  focusLossPending_ = false;
}

// Undoes GoAway in reverse: focus returns before the pause ends. It marks the window focused
// without waiting for SDL's focus event, so a FOCUS_GAINED that follows adds nothing.
void EventMapper::ComeBack(std::vector<InputEvent>& out) {
  if (!paused_) return;
  if (!focused_) out.push_back(Toggle(InputEvent::Type::Focus, true));
  focused_ = true;
  paused_ = false;
  out.push_back(Toggle(InputEvent::Type::Pause, false));
}

void EventMapper::Translate(const SDL_Event& e, double now, std::vector<InputEvent>& out) {
  Flush(now, out);  // a focus loss that has waited long enough comes before later events
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Quit;
      out.push_back(ev);
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        InputEvent ev;
        ev.type = InputEvent::Type::Back;
        out.push_back(ev);
      }
      break;
    case SDL_APP_DIDENTERBACKGROUND:
      GoAway(out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      ComeBack(out);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          GoAway(out);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          ComeBack(out);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // While away, the focus loss was already reported with the pause.
          if (!paused_ && focused_ && !focusLossPending_) {
            focusLossPending_ = true;
            focusLossAt_ = now;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (paused_) {
            ComeBack(out);  // a window with focus is visible, whatever else the WM sends
          } else if (focusLossPending_) {
            focusLossPending_ = false;  // lost and regained before it counted: nothing happened
          } else if (!focused_) {
            focused_ = true;
            out.push_back(Toggle(InputEvent::Type::Focus, true));
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events too; their mouse copies would tap twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      lastMouse_ = {float(e.button.x), float(e.button.y)};
      if (e.button.button != SDL_BUTTON_LEFT) break;
      out.push_back(Pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                          : InputEvent::Type::PointerUp,
                            float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      lastMouse_ = {float(e.motion.x), float(e.motion.y)};
      out.push_back(Pointer(InputEvent::Type::PointerMove, float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float amount = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      // The wheel scrolls what is under the pointer: where the last motion left it, as the
      // renderer has made that logical (it leaves the wheel event's own position as it is).
      InputEvent ev = Pointer(InputEvent::Type::Wheel, lastMouse_.first, lastMouse_.second);
      ev.wheel = amount;
      out.push_back(ev);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // synthesised from the mouse
      const std::pair<std::int64_t, std::int64_t> id{e.tfinger.touchId, e.tfinger.fingerId};
      const float x = e.tfinger.x * float(width_), y = e.tfinger.y * float(height_);
      const bool isPrimary = hasPrimary_ && primary_ == id;
      InputEvent count;
      count.type = InputEvent::Type::Touches;
      if (e.type == SDL_FINGERDOWN) {
        if (!fingers_.insert(id).second) break;
        count.touches = touches();
        out.push_back(count);
        if (!hasPrimary_) {
          hasPrimary_ = true;
          primary_ = id;
          out.push_back(Pointer(InputEvent::Type::PointerDown, x, y));
        }
      } else if (e.type == SDL_FINGERUP) {
        if (fingers_.erase(id) == 0) break;
        if (isPrimary) {
          hasPrimary_ = false;
          out.push_back(Pointer(InputEvent::Type::PointerUp, x, y));
        }
        count.touches = touches();
        out.push_back(count);
      } else if (isPrimary) {
        out.push_back(Pointer(InputEvent::Type::PointerMove, x, y));
      }
      break;
    }
    default:
      break;
  }
}

// Translate calls this first, but when no events arrive the caller has to call it too, or a
// waiting loss stays unreported. The time given must come from the same clock as Translate's,
// since the two are subtracted. A loss exactly kFocusLossDelay old already counts.
void EventMapper::Flush(double now, std::vector<InputEvent>& out) {
  if (focusLossPending_ && now - focusLossAt_ >= kFocusLossDelay) {
    focusLossPending_ = false;
    focused_ = false;
    out.push_back(Toggle(InputEvent::Type::Focus, false));
  }
}

}  // namespace engine::sdl
