// web_platform.cpp: browser glue. The page (web/index.html) mounts the data folder on IndexedDB
// before main runs; this side keeps it in sync and turns page life events into app events.
#include "engine/backends/web/web_platform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/application.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/context.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine::web {
namespace {

bool g_syncWanted = false;
std::unique_ptr<LoopHooks> g_hooks;
bool g_stopped = false;
bool g_idleQueued = false;

// clang-format off
EM_JS(void, JsSync, (), {
  if (Module.deskpickStorage) Module.deskpickStorage.sync();
});
EM_JS(int, JsOnline, (), { return navigator.onLine ? 1 : 0; });
EM_JS(char*, JsLanguages, (), {
  var l = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
  return stringToNewUTF8(l.join(","));
});
EM_JS(void, JsOpenUrl, (const char* url), {
  var u = UTF8ToString(url);
  var low = u.toLowerCase();
  if (low.indexOf("http:") === 0 || low.indexOf("https:") === 0) window.open(u, "_blank", "noopener");
});
EM_JS(void, JsAudio, (int on), {
  var ctx = Module.SDL2 ? Module.SDL2.audioContext : null;
  if (ctx) { if (on) ctx.resume().catch(function() {}); else ctx.suspend().catch(function() {}); }
});
EM_JS(void, JsFrameShown, (int n), { performance.mark("deskpick-frame-" + n); });
EM_JS(void, JsLanguage, (const char* lang), {
  if (Module.deskpickLanguage) Module.deskpickLanguage(UTF8ToString(lang));
});
EM_JS(void, JsWatchPage, (), {
  var call = function(name) { return function() { Module["_" + name](); }; };
  window.addEventListener("pagehide", call("deskpick_web_pagehide"));
  window.addEventListener("online", call("deskpick_web_online"));
  window.addEventListener("offline", call("deskpick_web_online"));
  // Browsers keep audio blocked until a touch lets it start, and not every event does (a
  // touchstart does not, its touchend does): try on each until the context runs.
  var events = ["touchstart", "touchend", "pointerdown", "pointerup", "mousedown", "keydown", "click"];
  var off = function() { events.forEach(function(e) { window.removeEventListener(e, unlock, true); }); };
  var unlock = function() {
    var ctx = Module.SDL2 ? Module.SDL2.audioContext : null;
    if (!ctx || document.hidden) return;
    if (ctx.state === "running") { off(); return; }
    ctx.resume().then(function() { if (ctx.state === "running") off(); }, function() {});
  };
  events.forEach(function(e) { window.addEventListener(e, unlock, true); });
});
EM_JS(void, JsScriptEnd, (int status, const char* error), {
  if (Module.onScriptEnd) Module.onScriptEnd(status, UTF8ToString(error));
});
// clang-format on

// The game's language for one of the browser's tags: the first tag in ja, zh or en decides,
// read as every text of the app reads it; "" for any other language.
std::string MapLanguage(const std::string& tag) {
  std::string t;
  for (char c : tag) t += char(std::tolower(static_cast<unsigned char>(c)));
  const auto base = t.substr(0, t.find_first_of("-_"));
  if (base != "zh" && base != "ja" && base != "en") return "";
  return LanguageTag(LanguageOf(tag));
}

bool g_hidden = false;
bool g_turned = false;  // a phone held sideways: the page shows its hint, the game holds
// Hidden before SDL listened: the game was told by us, and SDL, which still thinks its window
// shown, drops the shown event when the page comes back; we tell that too.
bool g_toldHidden = false;

void PushWindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  SDL_PushEvent(&e);
}

void RunIdle(void*) {
  g_idleQueued = false;
  if (g_hooks && !g_stopped && g_hooks->idle) g_hooks->idle();
}

void RunOneFrame() {
  if (!g_hooks || g_stopped) return;
  static int shown = 0;
  const bool more = g_hooks->frame();
  if (more && g_hooks->idle && !g_idleQueued) {
    g_idleQueued = true;
    emscripten_async_call(RunIdle, nullptr, 0);
  }
  // The page's language follows the game's (its loader texts, lang="…").
  static const char* language = nullptr;
  if (const char* now = LanguageTag(CurrentLanguage()); now != language) {
    language = now;
    JsLanguage(language);
  }
  // The page's record of the splash and the title's first frame, for the start-up benchmark.
  if (shown < 2) JsFrameShown(++shown);
  if (!more) {
    g_stopped = true;
    emscripten_cancel_main_loop();
    g_hooks->quit();
    return;
  }
  if (g_syncWanted) SyncStorage();
}

// The browser's animation frame: work that would make the next frame long (a decode the
// next screen claims at once) gets a frame of its own first, one piece at a time, so no task
// is a frame and a decode; after a second of that a frame is drawn anyway.
void OnAnimationFrame() {
  constexpr double kMaxHoldMs = 1000;
  static double heldSince = -1;
  if (g_hooks && !g_stopped && g_hooks->between) {
    const double now = emscripten_get_now();
    if (heldSince < 0) heldSince = now;
    if (now - heldSince < kMaxHoldMs && g_hooks->between()) return;
  }
  heldSince = -1;
  RunOneFrame();
}

void GoBackground(bool hidden) {
  if (hidden == g_hidden) return;
  g_hidden = hidden;
  JsAudio(hidden || g_turned ? 0 : 1);
  // Animation frames stop on a hidden page: handle the notices and the save now.
  if (hidden) {
    RunOneFrame();
    SyncStorage();
  }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // SDL's own listener has queued the window's hidden/shown event by now.
  GoBackground(e->hidden != 0);
  // Shown again while still held sideways: the game stays held behind the hint.
  if (!e->hidden && g_turned) PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  if (!e->hidden && g_toldHidden) {
    g_toldHidden = false;
    if (!g_turned) PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
  }
  return EM_FALSE;
}

}  // namespace

std::string BrowserLanguage() {
  char* raw = JsLanguages();
  std::string all = raw ? raw : "";
  std::free(raw);
  std::size_t start = 0;
  bool named = false;
  while (start <= all.size()) {
    std::size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    const std::string tag = all.substr(start, end - start);
    named = named || !tag.empty();
    std::string lang = MapLanguage(tag);
    if (!lang.empty()) return lang;
    start = end + 1;
  }
  // As on the desktop: a reader of other languages gets English, no language at all Chinese.
  return named ? "en" : "zh-Hans";
}

bool BrowserOnline() {
  return JsOnline() != 0;
}

void SyncStorage() {
  g_syncWanted = false;
  JsSync();
}

void Prepare() {
  SDL_SetHint("SDL_EMSCRIPTEN_ASYNCIFY", "0");
}

void YieldToBrowser() {
  emscripten_sleep(0);
}

void ReportScriptEnd(int status, const std::string& error) {
  JsScriptEnd(status, error.c_str());
}

void RunInSteps(std::function<bool()> step) {
  struct Steps {
    static void Next(void* p) {
      auto* s = static_cast<Steps*>(p);
      if (s->step()) {
        emscripten_async_call(Next, s, 0);
      } else {
        delete s;
      }
    }
    std::function<bool()> step;
  };
  emscripten_async_call(Steps::Next, new Steps{std::move(step)}, 0);
}

void WatchPage() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  JsWatchPage();
}

namespace {
// After SDL's own listener (made with the window), so its hidden or shown event is queued when
// ours runs a frame for it.
void WatchVisibility() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}
}  // namespace

void WindowMade() {
  WatchVisibility();
  EmscriptenVisibilityChangeEvent v{};
  const bool hidden =
      emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden != 0;
  if (hidden && !g_hidden) {
    g_hidden = true;
    g_toldHidden = true;
    JsAudio(0);
  }
  if (g_hidden || g_turned) PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
}

void RunBrowserLoop(LoopHooks hooks) {
  g_hooks = std::make_unique<LoopHooks>(std::move(hooks));
  Application::SetUrlOpener([](const std::string& url) { JsOpenUrl(url.c_str()); });
  WatchPage();
  WatchVisibility();
  emscripten_set_main_loop(OnAnimationFrame, 0, 0);
}

}  // namespace engine::web

extern "C" {

// Every durable write ends in an fsync (file, then folder): push the folder to IndexedDB after
// the frame that made it. The in-memory file system has nothing to flush itself, and its own
// fsync would pause the page (asyncify), which only the scripted path can take.
int __wrap_fsync(int fd) {
  if (fcntl(fd, F_GETFD) == -1) return -1;  // errno is EBADF, as fsync reports it
  engine::web::g_syncWanted = true;
  return 0;
}

EMSCRIPTEN_KEEPALIVE void deskpick_web_pagehide() {
  if (!engine::Context::IfAny()) return;  // between runs: no game to send away
  // A page being left may never be shown again: say so as the platform would.
  engine::web::PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  engine::web::GoBackground(true);
}

// A phone turned sideways (on != 0) or upright again: the game is held as on a hidden page
// while the page asks for it to be turned back.
EMSCRIPTEN_KEEPALIVE void deskpick_web_turned(int on) {
  using namespace engine::web;
  if (g_turned == (on != 0)) return;
  g_turned = on != 0;
  if (g_hidden) return;  // the hidden page holds it already
  PushWindowEvent(g_turned ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN);
  JsAudio(g_turned ? 0 : 1);
}

// The scene on screen, for the page's update offer (made between runs only).
EMSCRIPTEN_KEEPALIVE const char* deskpick_web_scene() {
  if (!engine::Context::IfAny()) return "";
  return engine::SceneManager::activeSceneName().c_str();
}

// The state dump as JSON text (malloc'd; the caller frees it), "" when no game runs.
EMSCRIPTEN_KEEPALIVE char* deskpick_web_dump() {
  using engine::web::g_hooks;
  std::string text = g_hooks && g_hooks->dump && !engine::web::g_stopped ? g_hooks->dump() : "";
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The page's answer to each push of the data folder to IndexedDB (after its read-back). A failed
// push, a full quota included, is a failed save: the player is told and the push is retried
// with the other failing saves until one lands.
EMSCRIPTEN_KEEPALIVE void deskpick_web_storage_result(int ok) {
  static constexpr const char* kWhat = "IndexedDB";
  if (!engine::Context::IfAny()) return;  // the answer to a run's last push, after the run
  if (ok) {
    engine::SaveHealth::Recovered(kWhat);
    return;
  }
  engine::SaveHealth::Failed(kWhat, [] {
    engine::web::SyncStorage();
    return false;  // the page's next answer says whether it landed
  });
}

// The page has filled in files that stood empty (loader.js).
EMSCRIPTEN_KEEPALIVE void deskpick_web_files_arrived() {
  engine::Resources::NoteFilesArrived();
}

// The page has written font files over the ones the game started with (loader.js).
EMSCRIPTEN_KEEPALIVE void deskpick_web_fonts_changed() {
  engine::sdl::FontFilesChanged();
}

EMSCRIPTEN_KEEPALIVE void deskpick_web_online() {
  if (!engine::Context::IfAny()) return;  // the next run reads the browser's state itself
  engine::Application::SetOnline(engine::web::BrowserOnline());
}

}  // extern "C"
