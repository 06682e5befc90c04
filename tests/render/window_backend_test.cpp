// window_backend_test.cpp: event translation order, touches, and the window backend on SDL's dummy
// video.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/sdl/window_events.h"
#include "engine/log.h"
#include "tests/render/render_support.h"

namespace {

using namespace engine;
using engine::sdl::EventMapper;

// Checks how SDL events become engine input events, first by feeding hand-built events to an
// EventMapper, then by driving the real window backend through SDL's own queue. Describe flattens
// a list of events into one string, so a test compares kinds, order and values at once;
// coordinates are cut to whole numbers. The mapper tests pass their own times to Translate and
// Flush, so a delay is tested without waiting for it. The backend tests each create a backend from
// the fixture's options and mixer, then look at what it captured, reported or left on the window
// surface.
std::string Describe(const std::vector<InputEvent>& evs) {
  std::string out;
  for (const InputEvent& e : evs) {
    if (!out.empty()) out += " ";
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        out += "down(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")";
        break;
      case InputEvent::Type::PointerUp:
        out += "up(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")";
        break;
      case InputEvent::Type::PointerMove:
        out += "move(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")";
        break;
      case InputEvent::Type::Wheel:
        out += "wheel(" + std::to_string(int(e.wheel)) + "@" + std::to_string(int(e.x)) + "," +
               std::to_string(int(e.y)) + ")";
        break;
      case InputEvent::Type::Touches:
        out += "touches(" + std::to_string(e.touches) + ")";
        break;
      case InputEvent::Type::Pause:
        out += e.on ? "pause:on" : "pause:off";
        break;
      case InputEvent::Type::Focus:
        out += e.on ? "focus:on" : "focus:off";
        break;
      case InputEvent::Type::Quit:
        out += "quit";
        break;
      case InputEvent::Type::Resize:
        out += "resize";
        break;
      case InputEvent::Type::Back:
        out += "back";
        break;
    }
  }
  return out;
}

// Sets only the event type and the window sub-event. The mapper tests pass the result straight to
// Translate, and the backend tests push it into SDL's queue.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 here and the
// mapper scales them by the size it was built with. The touch device is the same for every finger,
// which leaves the finger id as the only thing that tells two of them apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Positions are in pixels, unlike those of Finger. The default which stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

struct Step {
  SDL_Event event;
  // On the same made-up clock as the times given to Flush, so only differences between steps
  // matter.
  double time;
};

struct FocusCase {
  const char* name;
  bool startAway;  // begin minimised
  std::vector<Step> steps;
  // In the format of Describe; an empty string means that no event may come out at all.
  std::string expected;
};

class PauseFocusOrder : public ::testing::TestWithParam<FocusCase> {};

TEST_P(PauseFocusOrder, IsReportedInTheOrderTheFrameworkNeeds) {
  const FocusCase& c = GetParam();
  EventMapper m(640, 1136);
  std::vector<InputEvent> out;
  if (c.startAway) {
    // Puts the mapper in the minimised state. What this reports is thrown away, so expected lists
    // only what the steps themselves cause.
    m.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), 0, out);
    out.clear();
  }
  for (const Step& s : c.steps) {
    m.Translate(s.event, s.time, out);
    // Flushing at the step's own time gives the mapper a chance to report a focus loss too early.
    // In MinimiseAfterFocusLoss the loss is flushed at 0.0 and must still be held when the
    // minimise comes at 0.02, or focus:off would land before pause:on.
    m.Flush(s.time, out);
  }
  m.Flush(100, out);  // long after: any held-back focus loss has been decided
  EXPECT_EQ(Describe(out), c.expected);
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// Going away must read pause:on then focus:off, and coming back focus:on then pause:off, whichever
// order SDL delivers its events in. A focus loss alone is reported late: regained after 0.05 it
// leaves no trace, regained after 5.0 both changes are reported. A restore without an earlier
// minimise is no return, so it gives nothing. The lambda at the end names each test after its
// case, so case names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Window, PauseFocusOrder,
    ::testing::Values(
        FocusCase{
            "MinimiseAfterFocusLoss",
            false,
            {{Window(SDL_WINDOWEVENT_FOCUS_LOST), 0.0}, {Window(SDL_WINDOWEVENT_MINIMIZED), 0.02}},
            "pause:on focus:off"},
        FocusCase{
            "MinimiseThenFocusLoss",
            false,
            {{Window(SDL_WINDOWEVENT_MINIMIZED), 0.0}, {Window(SDL_WINDOWEVENT_FOCUS_LOST), 0.0}},
            "pause:on focus:off"},
        FocusCase{"HiddenAndMinimisedTogether",
                  false,
                  {{Window(SDL_WINDOWEVENT_HIDDEN), 0.0}, {Window(SDL_WINDOWEVENT_MINIMIZED), 0.0}},
                  "pause:on focus:off"},
        FocusCase{
            "RestoreWithFocusFirst",
            true,
            {{Window(SDL_WINDOWEVENT_FOCUS_GAINED), 1.0}, {Window(SDL_WINDOWEVENT_RESTORED), 1.0}},
            "focus:on pause:off"},
        FocusCase{"RestoreThenFocus",
                  true,
                  {{Window(SDL_WINDOWEVENT_RESTORED), 1.0},
                   {Window(SDL_WINDOWEVENT_SHOWN), 1.0},
                   {Window(SDL_WINDOWEVENT_FOCUS_GAINED), 1.0}},
                  "focus:on pause:off"},
        FocusCase{"AnotherWindowTakesFocus",
                  false,
                  {{Window(SDL_WINDOWEVENT_FOCUS_LOST), 0.0},
                   {Window(SDL_WINDOWEVENT_FOCUS_GAINED), 5.0}},
                  "focus:off focus:on"},
        FocusCase{"FocusBlipIsIgnored",
                  false,
                  {{Window(SDL_WINDOWEVENT_FOCUS_LOST), 0.0},
                   {Window(SDL_WINDOWEVENT_FOCUS_GAINED), 0.05}},
                  ""},
        FocusCase{"UnmaximiseIsNotAReturn", false, {{Window(SDL_WINDOWEVENT_RESTORED), 0.0}}, ""},
        FocusCase{"Quit", false, {{Quit(), 0.0}}, "quit"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WindowEvents, FocusLossIsHeldBackOnlyBriefly) {
  EventMapper m(640, 1136);
  std::vector<InputEvent> out;
  m.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), 10.0, out);
  // Brackets the delay from both sides: 0.1 after the loss nothing may be out yet, while a flush
  // at kFocusLossDelay after it must report the loss without any further SDL event.
  m.Flush(10.1, out);
  EXPECT_TRUE(out.empty());
  m.Flush(10.0 + EventMapper::kFocusLossDelay, out);
  EXPECT_EQ(Describe(out), "focus:off");
}

TEST(WindowEvents, FingersBecomeOnePointerAndATouchCount) {
  EventMapper m(640, 1136);
  std::vector<InputEvent> out;
  // The first finger down becomes the pointer: 0.5 * 640 = 320 and 0.25 * 1136 = 284. The count is
  // reported before the pointer goes down, and on lifting the pointer goes up before the count
  // drops.
  m.Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), 0, out);
  m.Translate(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), 0, out);
  m.Translate(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), 0, out);  // not the pointer
  m.Translate(Finger(SDL_FINGERMOTION, 1, 0.25f, 0.5f), 0, out);
  // Ends the pointer although finger 2 is still down. Finger 2 does not take over, so its own lift
  // later changes the count only.
  m.Translate(Finger(SDL_FINGERUP, 1, 0.25f, 0.5f), 0, out);
  m.Translate(Finger(SDL_FINGERUP, 2, 0.2f, 0.2f), 0, out);
  m.Translate(Finger(SDL_FINGERUP, 2, 0.2f, 0.2f), 0, out);  // duplicate: ignored
  EXPECT_EQ(Describe(out),
            "touches(1) down(320,284) touches(2) move(160,568) up(160,568) touches(1) touches(0)");
  // The repeated lift must not take the count below zero.
  EXPECT_EQ(m.touches(), 0);
}

TEST(WindowEvents, MouseLeftButtonAndWheelButNotTouchCopies) {
  EventMapper m(640, 1136);
  std::vector<InputEvent> out;
  m.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), 0, out);
  m.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21), 0, out);
  // Neither this right press nor the touch copy after it may show up in the result. The finger
  // events already report a touch, so passing on the copy would press the pointer twice for one
  // tap.
  m.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), 0, out);
  m.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), 0, out);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise amount is filled in, so that is the field the mapper has to read. A flipped
  // direction means the sign is reversed, which turns 3 into -3.
  wheel.wheel.preciseY = 3;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  // The wheel event's own position is not made logical by the renderer: the last motion's is.
  wheel.wheel.mouseX = 150;
  wheel.wheel.mouseY = 350;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 700;
  // The motion has to go in before the wheel, since the wheel is reported at 300,700 from here and
  // not at its own 150,350.
  m.Translate(motion, 0, out);
  m.Translate(wheel, 0, out);
  EXPECT_EQ(Describe(out), "down(10,20) up(11,21) move(300,700) wheel(-3@300,700)");
}

TEST(WindowEvents, EscapeIsBackOnceAKeyIsDown) {
  EventMapper m(640, 1136);
  std::vector<InputEvent> out;
  auto key = [](SDL_Keycode k, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  };
  m.Translate(key(SDLK_ESCAPE, 0), 0, out);
  m.Translate(key(SDLK_ESCAPE, 1), 0, out);  // held down: not a second press
  // The system's back key counts like Escape, while an ordinary letter gives nothing, so four key
  // events leave two backs.
  m.Translate(key(SDLK_AC_BACK, 0), 0, out);
  m.Translate(key(SDLK_a, 0), 0, out);
  EXPECT_EQ(Describe(out), "back back");
}

// The real window backend on SDL's dummy video driver (set by the test main).
class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    opt.width = 640;
    opt.height = 1136;
    opt.audio = false;
    // This renderer draws into the window's surface, which lets a test below read and overwrite
    // the shown pixels through SDL_GetWindowSurface.
    opt.softwareRenderer = true;
  }
  BackendOptions opt;
  // A fixture member, so it outlives the backend that each test holds as a local.
  Mixer mixer;
};

TEST_F(WindowBackend, OpensRendersAndCapturesAtScreenSize) {
  std::string error;
  auto b = CreateSdlWindowBackend(opt, mixer, &error);
  ASSERT_TRUE(b) << error;
  EXPECT_FALSE(b->Capabilities().fixedStep);
  EXPECT_TRUE(b->Capabilities().playerWindow);
  EXPECT_EQ(b->Width(), 640);
  DrawList dl = render_test::Frame(640, 1136, Color::Black());
  DrawCmd r;
  r.kind = DrawCmd::Kind::Rect;
  r.dst = {100, 200, 50, 60};
  r.color = {1, 0, 0, 1};
  dl.cmds.push_back(r);
  b->Render(dl);
  const ImageData img = b->Capture();
  // The capture has the size of the screen asked for, even where the window itself was shrunk to
  // fit the display.
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 1136);
  // Counting over the whole picture and then over the rectangle alone, with 3000 both times, shows
  // that the rectangle is filled and that no red lies outside it.
  EXPECT_EQ(render_test::Count(img, 0, 0, 640, 1136, render_test::Reddish), 50 * 60);
  EXPECT_EQ(render_test::Count(img, 100, 200, 150, 260, render_test::Reddish), 50 * 60);
  const double t0 = b->Now();
  EXPECT_GE(b->Now(), t0);
}

// Promotion and store links reach the desktop's browser from the played window only; headless
// runs record them.
TEST_F(WindowBackend, LinksReachABrowserOnlyWhileTheWindowIsOpen) {
  std::string error;
  {
    // The inner scope destroys the backend at its end, so the check after it sees what closing the
    // window leaves behind.
    auto b = CreateSdlWindowBackend(opt, mixer, &error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(Application::opensUrls());
    // One the desktop's opener cannot take is a warning, not silence.
    std::vector<std::string> warnings;
    auto id = LogEvents::Subscribe([&](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning) warnings.push_back(m);
    });
    // The part before the padding is 25 bytes and the padding 128 * 1024 = 131072, which gives the
    // 131097 in the expected message.
    Application::OpenURL("https://example.invalid/?" + std::string(128 * 1024, 'x'));
    // Comes before the assertions because the handler refers to the local list, and a failing
    // ASSERT returns from the test at once.
    LogEvents::Unsubscribe(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot open a link of 131097 bytes"), std::string::npos)
        << warnings[0].substr(0, 200);
  }
  // opensUrls belongs to Application and not to a backend, so closing the window has to withdraw
  // it. Creating a headless backend must not turn it on again.
  EXPECT_FALSE(Application::opensUrls());
  auto h = CreateHeadlessBackend(opt, mixer);
  ASSERT_TRUE(h);
  EXPECT_FALSE(Application::opensUrls());
}

TEST_F(WindowBackend, MousePositionsArriveInScreenPixels) {
  std::string error;
  auto b = CreateSdlWindowBackend(opt, mixer, &error);
  ASSERT_TRUE(b) << error;
  int ww = 0, wh = 0;  // the window shrinks to fit the dummy display (1024 × 768)
  Uint32 windowId = 0;
  // The id of the backend's window is not known here, so low ids are tried until one gives a
  // window with a size.
  for (Uint32 id = 1; id < 64 && ww == 0; ++id) {
    if (SDL_Window* win = SDL_GetWindowFromID(id)) {
      SDL_GetWindowSize(win, &ww, &wh);
      windowId = id;
    }
  }
  ASSERT_GT(ww, 0);
  std::vector<InputEvent> out;
  b->PollEvents(out);  // drain start-up events
  out.clear();
  // Given in window pixels: the middle across and a quarter down, which is 320 and 284 on a
  // 640x1136 screen. In a window at most 768 high one pixel covers about 1.5 screen pixels or
  // more, hence the tolerance of 3.
  SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, ww / 2, wh / 4);
  down.button.state = SDL_PRESSED;
  down.button.windowID = windowId;  // SDL maps positions of its renderer's window only
  SDL_PushEvent(&down);
  b->PollEvents(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEvent::Type::PointerDown);
  EXPECT_NEAR(out[0].x, 320, 3);
  EXPECT_NEAR(out[0].y, 284, 3);
}

TEST_F(WindowBackend, MinimisePausesThroughTheRealQueue) {
  std::string error;
  auto b = CreateSdlWindowBackend(opt, mixer, &error);
  ASSERT_TRUE(b) << error;
  std::vector<InputEvent> out;
  b->PollEvents(out);
  out.clear();
  SDL_Event e = Window(SDL_WINDOWEVENT_MINIMIZED);
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the same variable can be used again. Both events are queued
  // before the poll, and the restore alone must bring back focus and end the pause, as no focus
  // event is pushed.
  e = Window(SDL_WINDOWEVENT_RESTORED);
  SDL_PushEvent(&e);
  b->PollEvents(out);
  EXPECT_EQ(Describe(out), "pause:on focus:off focus:on pause:off");
}

// The window the backend opened (the dummy driver has one at a time in these tests).
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  // Reached when no id from 1 to 63 belongs to a window.
  return nullptr;
}

TEST_F(WindowBackend, AnUnchangedFrameIsNotDrawnAgainUntilTheWindowNeedsIt) {
  std::string error;
  auto b = CreateSdlWindowBackend(opt, mixer, &error);
  ASSERT_TRUE(b) << error;
  std::vector<InputEvent> out;
  b->PollEvents(out);
  DrawList dl = render_test::Frame(640, 1136, Color::Black());
  DrawCmd r;
  r.kind = DrawCmd::Kind::Rect;
  r.dst = {0, 0, 640, 1136};
  r.color = {1, 0, 0, 1};
  dl.cmds.push_back(r);
  // The surface the software renderer draws into. Wiping it by hand makes a skipped frame visible:
  // it stays black unless Render really draws.
  SDL_Surface* shown = SDL_GetWindowSurface(OpenWindow());
  ASSERT_TRUE(shown);
  // Reads the middle pixel. Rows are pitch bytes apart, which may be more than the width needs,
  // and memcpy avoids relying on alignment. Red alone is enough, since the surface is either red
  // or wiped to black.
  auto centre = [&] {
    Uint32 px = 0;
    SDL_LockSurface(shown);
    std::memcpy(&px,
                static_cast<Uint8*>(shown->pixels) + (shown->h / 2) * shown->pitch +
                    (shown->w / 2) * shown->format->BytesPerPixel,
                sizeof px);
    SDL_UnlockSurface(shown);
    Uint8 cr, cg, cb;
    SDL_GetRGB(px, shown->format, &cr, &cg, &cb);
    return cr;
  };
  b->Render(dl);
  EXPECT_GT(centre(), 200);
  SDL_FillRect(shown, nullptr, 0);  // stands in for the screen losing what it showed
  b->Render(dl);
  EXPECT_EQ(centre(), 0) << "the same frame was drawn twice";
  EXPECT_GT(b->NextFrameIn(), 0);  // no vsync here: the loop waits for the 60 Hz tick
  // At most two ticks of 1/60 s plus a millisecond of slack, about 0.034 s.
  EXPECT_LE(b->NextFrameIn(), 2.0 / 60 + 1e-3);
  // A change too small to see, so the comparison has to be on the draw commands and not on how the
  // frame looks.
  dl.cmds[0].color = {1, 0, 0, 0.999f};  // any change draws
  b->Render(dl);
  EXPECT_GT(centre(), 200);
  SDL_FillRect(shown, nullptr, 0);
  SDL_Event e = Window(SDL_WINDOWEVENT_EXPOSED);
  SDL_PushEvent(&e);
  // The poll has to come before Render, as it is how the backend learns of the exposure. The draw
  // list is the same as last time, so nothing else could cause a redraw.
  b->PollEvents(out);
  b->Render(dl);
  EXPECT_GT(centre(), 200) << "an exposed window must be drawn again";
}

// Runs body with the environment variable set to value ("" unsets it), then restores it.
void WithEnv(const char* name, const char* value, const std::function<void()>& body) {
  const char* old = std::getenv(name);
  // Copied before the variable changes, because setenv and unsetenv may invalidate what getenv
  // returned. Afterwards old only tells whether the variable was set, so an empty value and no
  // value are each restored as they were.
  const std::string saved = old ? old : "";
  if (*value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
  body();
  if (old) {
    setenv(name, saved.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

TEST_F(WindowBackend, NoVideoGivesAnErrorInsteadOfAWindow) {
  WithEnv("SDL_VIDEODRIVER", "no-such-driver", [&] {
    std::string error;
    EXPECT_FALSE(CreateSdlWindowBackend(opt, mixer, &error));
    EXPECT_NE(error.find("video"), std::string::npos) << error;
  });
}

TEST_F(WindowBackend, NoDisplayServerIsNoWindow) {
  // SDL's own fallback without X11 or Wayland is its offscreen driver, which shows nothing.
  WithEnv("SDL_VIDEODRIVER", "", [&] {
    // With no driver named SDL picks one itself, so both display variables have to go too; on a
    // desktop machine it could otherwise open a real window.
    WithEnv("DISPLAY", "", [&] {
      WithEnv("WAYLAND_DISPLAY", "", [&] {
        std::string error;
        EXPECT_FALSE(CreateSdlWindowBackend(opt, mixer, &error));
        EXPECT_FALSE(error.empty());
      });
    });
  });
}

}  // namespace
