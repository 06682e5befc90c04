// web_platform.h: the browser as the app's platform (Emscripten builds only): the frame loop
// on animation frames, the page going to the background, storage sync, facts of the browser.
#pragma once

#include <functional>
#include <string>

namespace engine::web {

// "zh-Hans", "zh-Hant", "ja", "en", … from navigator.languages (first one we know).
std::string BrowserLanguage();
bool BrowserOnline();

struct LoopHooks {
  std::function<bool()> frame;  // one frame; false when the app asked to quit
  std::function<void()> quit;   // tears the app down after the last frame
  // The automation dump of the live game, for the page's test drivers (Module._deskpick_web_dump).
  std::function<std::string()> dump;
  // One piece of work (a decode the next screen waits for) that an animation frame does
  // instead of a frame; false when there is none. Frames wait for it at most about a second.
  std::function<bool()> between;
  // Work done after each frame in a task of its own (decodes nothing waits for yet).
  std::function<void()> idle;
};
// Runs the app on the browser's animation frames and returns at once. A hidden or left page
// gets one more frame straight away, so its pause and focus notices and the background save
// are done, and the storage is flushed, before the browser may freeze or discard the page.
void RunBrowserLoop(LoopHooks hooks);

// Runs `step` in browser tasks of its own, one call each, until it returns false: a long
// start-up cut into parts, with the page's input, rendering and timers between them.
void RunInSteps(std::function<bool()> step);

// Listens for the page being left and for the touches that let audio start, from now on;
// RunBrowserLoop does it too when nobody did before.
void WatchPage();

// Call once the window exists: listens for the page being hidden from now on, and a page
// hidden or turned sideways before (between start-up steps) is told to the game now, before
// its first frame.
void WindowMade();

// Call first: keeps SDL from pausing the page itself (SDL_Delay as emscripten_sleep), which
// only the scripted path is built for.
void Prepare();

// Lets the browser run its event loop once (only on the scripted path, which is built to
// pause there).
void YieldToBrowser();

// Pushes the data folder to the browser's storage now (also done after every fsync).
void SyncStorage();

// Tells the page that a scripted run ended (status, error) so its driver can collect results.
void ReportScriptEnd(int status, const std::string& error);

}  // namespace engine::web
