// app_runner.cpp: an app's command line and main loop, shared by window and headless runs.
#include "engine/runner/app_runner.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/automation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/context.h"
#include "engine/language.h"
#if defined(__EMSCRIPTEN__)
#include "engine/backends/web/web_platform.h"
#endif
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runner/system_language.h"
#include "engine/world.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

}  // namespace

std::string DefaultDataDir(const std::string& app) {
#if defined(__EMSCRIPTEN__)
  (void)app;
  return "/data";  // the page mounts it on IndexedDB
#else
  // Relative values are not homes (the base directory rules ignore them).
  auto absolute = [](const char* p) { return p && p[0] == '/'; };
  if (const char* x = std::getenv("XDG_DATA_HOME"); absolute(x)) return std::string(x) + "/" + app;
  std::string home;
  if (const char* h = std::getenv("HOME"); absolute(h)) {
    home = h;
  } else {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(std::size_t(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        absolute(found->pw_dir))
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/share/" + app;
#endif
}

namespace {

std::string DefaultAssetsDir(const AppDefinition& def) {
#if defined(__EMSCRIPTEN__)
  return "/assets";  // preloaded with the page
#endif
  if (!def.assetsDir.empty()) return def.assetsDir;
  std::error_code ec;
  // Installed layout: <prefix>/bin/<app> (or games/) -> <prefix>/share/<app>/assets.
  fs::path installed;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    installed = exe.parent_path().parent_path() / "share" / def.name / "assets";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  if (!def.buildAssetsDir.empty() && fs::is_directory(def.buildAssetsDir, ec))
    return def.buildAssetsDir;
  return installed.empty() ? def.buildAssetsDir : installed.string();
}

// <prefix>/share/corvane beside an installed executable, else the app's build-time setting.
std::string FrameworkDir(const AppDefinition& def) {
#if defined(__EMSCRIPTEN__)
  (void)def;
  return "/corvane";  // preloaded with the page
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "corvane";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return def.buildFrameworkDir;
#endif
}

// The CJK face follows the texts' language; Korean (whose texts are English) keeps its own.
FontFace FaceFor(const std::string& lang) {
  if (lang.rfind("ko", 0) == 0) return FontFace::Korean;
  switch (LanguageOf(lang)) {
    case Language::Japanese:
      return FontFace::Japanese;
    case Language::TraditionalChinese:
      return FontFace::TraditionalChinese;
    default:
      return FontFace::SimplifiedChinese;
  }
}

}  // namespace

namespace {

// Per-frame work times for the benchmarks, written at quit when the app names a file
// (AppDefinition::frameStatsPath): the loop's own figures, without a profiler in the way.
struct FrameStats {
  std::string path;
  std::vector<float> ms;
  std::vector<std::uint64_t> px;  // screen pixels each frame sent
  std::vector<float> ends;        // when each frame ended, seconds after the first
  std::uint64_t sent = 0;
  double firstFrameAt = -1;  // CLOCK_MONOTONIC seconds when the first frame was shown
  double lastFrameAt = -1;

  void Write() const {
    if (path.empty()) return;
    std::vector<float> s = ms;
    std::sort(s.begin(), s.end());
    auto at = [&](double q) {
      return s.empty() ? 0.0 : double(s[std::size_t(q * (s.size() - 1))]);
    };
    std::ofstream out(path);
    out << "{\"frames\": " << s.size() << ", \"p50_ms\": " << at(0.5)
        << ", \"p99_ms\": " << at(0.99) << ", \"worst_ms\": " << (s.empty() ? 0.0 : s.back())
        << ", \"fps\": "
        << (s.size() > 1 ? double(s.size() - 1) / (lastFrameAt - firstFrameAt) : 0.0)
        << ", \"first_frame_at\": " << std::setprecision(17) << firstFrameAt;
    // Each frame in order, so a benchmark can take the frames of one screen of a fixed-step run.
    out << ", \"ms\": [" << std::setprecision(4);
    for (std::size_t i = 0; i < ms.size(); ++i) out << (i ? "," : "") << ms[i];
    out << "], \"px\": [";
    for (std::size_t i = 0; i < px.size(); ++i) out << (i ? "," : "") << px[i];
    out << "], \"at\": [" << std::setprecision(6);
    for (std::size_t i = 0; i < ends.size(); ++i) out << (i ? "," : "") << ends[i];
    out << "]}\n";
  }
};

// Without a worker thread, staged decodes take this much of each frame.
constexpr double kStageSeconds = 0.004;

double Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

// Members go in reverse order: the world, then the backend (closing the audio device), and
// the context (with the mixer and every store) last.
struct AppSession::Impl {
  std::unique_ptr<Context> context;  // made first, with the app's layers, by AppInit
  FrameStats stats;
  Options opt;
  AppDefinition def;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<World> world;
  BackendCapabilities caps;
  Recorder recorder;
  double last = 0;
  std::vector<InputEvent> events;
  int startStep = 0;  // AppStartStep's next step
  // A page decodes staged assets in tasks of their own between frames (see RunAppLoop).
  bool stageBetweenFrames = false;

  // One frame; returns the unscaled step it took (0 in the background).
  double Frame(double* idle) {
    if (stats.path.empty()) return FrameWork(idle);
    const double t0 = Monotonic();
    const double dt = FrameWork(idle);
    const double t1 = Monotonic();
    if (stats.firstFrameAt < 0) stats.firstFrameAt = t1;
    stats.lastFrameAt = t1;
    stats.ms.push_back(float((t1 - t0) * 1e3));
    const std::uint64_t sent = backend->PixelsSent();
    stats.px.push_back(sent - stats.sent);
    stats.sent = sent;
    stats.ends.push_back(float(t1 - stats.firstFrameAt));
    return dt;
  }

  double FrameWork(double* idle) {
    events.clear();
    backend->PollEvents(events);
    double now = backend->Now();
    double dt = caps.fixedStep ? opt.fixedDt : std::max(0.0, now - last);
    last = now;
    double before = world->unscaledTime;
    for (auto& e : events) {
      world->pendingInput().push_back(e);
      if (recorder.active()) {
        if (e.type == InputEvent::Type::Pause)
          recorder.Event(before, before + dt, std::string("pause ") + (e.on ? "on" : "off"));
        if (e.type == InputEvent::Type::Focus)
          recorder.Event(before, before + dt, std::string("focus ") + (e.on ? "on" : "off"));
        if (e.type == InputEvent::Type::Touches && e.touches > 1)
          recorder.Event(before, before + dt, "touches " + std::to_string(e.touches));
      }
    }
    if (recorder.active())
      world->onTap = [this, before, dt](const std::string& path) {
        recorder.Event(before, before + dt, "tap " + ScriptPathArgument(path));
      };
    // Like a phone's OS, the loop stops while the app is in the background: the pause and
    // focus notices still arrive, but no time passes for the run's timer and the sound holds.
    if (world->HoldInBackground()) {
      PlayerPrefs::SaveIfDirty();
      if (idle && caps.playerWindow) *idle = 0.02;
      last = backend->Now();
      return 0.0;
    }
    world->Frame(dt);
    if (!stageBetweenFrames) Resources::StageStep(kStageSeconds);
    backend->EndFrame(dt);
    return dt;
  }
};

AppSession::AppSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AppSession::~AppSession() = default;

std::unique_ptr<AppSession> AppInit(int argc, char** argv, const AppDefinition& def, int* status) {
  auto session = AppBegin(argc, argv, def, status);
  if (!session) return nullptr;
  for (;;) {
    switch (AppStartStep(*session, status)) {
      case StartStep::More:
        continue;
      case StartStep::Done:
        return session;
      case StartStep::Failed:
        return nullptr;
    }
  }
}

std::unique_ptr<AppSession> AppBegin(int argc, char** argv, const AppDefinition& def, int* status) {
  *status = 0;
  const std::string& name = def.name;
  std::string err;
  auto parsed = ParseOptions(argc, argv, &err);
  if (!parsed) {
    std::cerr << name << ": " << err << "; try '" << name << " --help'\n";
    *status = 2;
    return nullptr;
  }
  auto impl = std::make_unique<AppSession::Impl>();
  impl->context = std::make_unique<Context>(def.stores ? std::vector<StoreMaker>{def.stores}
                                                       : std::vector<StoreMaker>{});
  impl->def = def;
  Options& opt = impl->opt;
  opt = *parsed;
  if (opt.help) {
    std::cout << Usage(name, def.description);
    return nullptr;
  }
  if (opt.version) {
    std::cout << name << " " << def.version << "\n";
    return nullptr;
  }
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir(name);
  if (opt.dataDir.empty()) {
    std::cerr << name << ": no home directory to keep progress in; name one with --data-dir DIR\n";
    *status = 2;
    return nullptr;
  }
  if (opt.assetsDir.empty()) opt.assetsDir = DefaultAssetsDir(def);
  if (opt.language.empty()) opt.language = SystemLanguage();
  if (!opt.log.empty() && !OpenLogFile(opt.log)) {
    std::cerr << name << ": cannot open log file " << opt.log << "\n";
    *status = 2;
    return nullptr;
  }
  std::error_code ec;
  if (!opt.script.empty() &&
      (!fs::is_regular_file(opt.script, ec) || access(opt.script.c_str(), R_OK) != 0)) {
    std::cerr << name << ": cannot read script " << opt.script << " (not a readable file)\n";
    *status = 2;
    return nullptr;
  }
  if (!opt.record.empty() && !impl->recorder.Open(opt.record, name)) {
    std::cerr << name << ": cannot write recording " << opt.record << "\n";
    *status = 2;
    return nullptr;
  }

  Application::Config cfg;
  cfg.platform = opt.platform == "android"   ? RuntimePlatform::Android
                 : opt.platform == "ios"     ? RuntimePlatform::IPhone
                 : opt.platform == "desktop" ? RuntimePlatform::Desktop
                 : opt.platform == "web"     ? RuntimePlatform::Web
                                             : RuntimePlatform::Editor;
  cfg.language = opt.language;
  cfg.online = !opt.offline;
#if defined(__EMSCRIPTEN__)
  cfg.online = cfg.online && web::BrowserOnline();
#endif
  cfg.dataDir = opt.dataDir;
  cfg.assetsDir = opt.assetsDir;
  cfg.name = name;
  cfg.version = def.version;
  Application::Configure(cfg);
  Resources::SetRoot(opt.assetsDir);
  Resources::SetFrameworkRoot(FrameworkDir(def));
  if (!fs::is_directory(opt.assetsDir))
    Debug::LogError("assets folder not found: " + opt.assetsDir);

  // Two copies on one data directory would overwrite each other's saves.
  if (std::string why; !PlayerPrefs::Open(opt.dataDir, &why)) {
    std::cerr << name << ": " << why << "\n";
    PlayerPrefs::Close();
    *status = 1;
    return nullptr;
  }
  const std::uint64_t seed = opt.seed ? *opt.seed : std::uint64_t(std::random_device{}());
  Debug::Log(name + " starting: platform " + opt.platform + ", seed " + std::to_string(seed) +
             ", data " + opt.dataDir);
  // The first line tells whether the log takes what is written to it (a full disk does not).
  if (!opt.log.empty() && LogFileFailed()) {
    std::cerr << name << ": cannot write log file " << opt.log << "\n";
    PlayerPrefs::Close();
    *status = 2;
    return nullptr;
  }

  auto& world = impl->world;
  world = std::make_unique<World>();
  Rect safe{0, 0, float(opt.width), float(opt.height)};
  if (opt.safeArea) ParseSafeArea(*opt.safeArea, &safe);
  world->SetScreen(opt.width, opt.height, safe);
  Random::InitState(seed);
  return std::make_unique<AppSession>(std::move(impl));
}

namespace {

bool OpenBackend(AppSession::Impl& impl, int* status) {
  const Options& opt = impl.opt;
  std::string err;
  BackendOptions bo;
  bo.width = opt.width;
  bo.height = opt.height;
  bo.fixedDt = opt.fixedDt;
  bo.face = FaceFor(opt.language);
  bo.title = impl.def.name;
  auto& backend = impl.backend;
  Mixer& mixer = impl.context->Get<Mixer>();
  if (opt.headless) {
    backend = CreateHeadlessBackend(bo, mixer);
  } else {
    backend = CreateSdlWindowBackend(bo, mixer, &err);
    if (!backend) {
      std::cerr << impl.def.name << ": cannot open a window (" << err
                << "); run with --headless to play without a display\n";
      *status = 1;
      return false;
    }
  }
  impl.world->SetBackend(backend.get());
  impl.caps = backend->Capabilities();
  return true;
}

}  // namespace

StartStep AppStartStep(AppSession& s, int* status) {
  auto& impl = s.impl();
  switch (impl.startStep++) {
    case 0:
      return OpenBackend(impl, status) ? StartStep::More : StartStep::Failed;
    case 1: {
      // The text faces open now rather than in the first frame that draws text (ASCII is in
      // every face the drawer may pick first).
      DrawCmd probe;
      probe.kind = DrawCmd::Kind::Text;
      probe.text = "0";
      float w = 0, h = 0;
      for (bool bold : {false, true}) {
        probe.bold = bold;
        impl.backend->MeasureText(probe, &w, &h);
      }
      return StartStep::More;
    }
    case 2:
      std::signal(SIGINT, OnSignal);
      std::signal(SIGTERM, OnSignal);
      if (impl.def.setup) impl.def.setup(impl.opt);
      return StartStep::More;
    case 3:
      impl.world->LoadScene(impl.def.firstScene);
      impl.stats.path = impl.def.frameStatsPath;
      impl.last = impl.backend->Now();
      return StartStep::Done;
    default:
      return StartStep::Done;
  }
}

FrameResult AppIterate(AppSession& s) {
  FrameResult r;
  if (Application::quitRequested() || g_stop) {
    r.quit = true;
    return r;
  }
  s.impl().Frame(&r.idleSeconds);
  r.idleSeconds = std::max(r.idleSeconds, s.impl().backend->NextFrameIn());
  r.quit = Application::quitRequested() || g_stop;
  return r;
}

int AppRunScript(AppSession& s) {
  auto& impl = s.impl();
  if (impl.opt.script.empty()) return -1;
  // A script in a window runs in real time, paced like play.
  ScriptRunner runner(*impl.world, *impl.backend, [&impl] {
    double dt = impl.Frame(nullptr);
    if (double idle = impl.backend->NextFrameIn(); idle > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(idle));
    return dt;
  });
  // SIGINT and SIGTERM end a script like they end play: through AppQuit's final save.
  runner.SetStopCheck([] { return g_stop != 0; });
  int status = runner.Run(impl.opt.script);
  if (status != 0) std::cerr << impl.def.name << ": " << runner.error() << "\n";
  return status;
}

int AppQuit(std::unique_ptr<AppSession> s, int status) {
  if (!s) return status;
  auto& impl = s->impl();
  impl.stats.Write();
  if (impl.def.teardown) impl.def.teardown();
  impl.recorder.Close(impl.world->unscaledTime);
  PlayerPrefs::Close();
  impl.world.reset();
  impl.backend.reset();
  CloseLogFile();
  s.reset();
  return status;
}

#if defined(__EMSCRIPTEN__)
// The browser owns the loop: main returns and animation frames drive the session.
int RunAppLoop(int argc, char** argv, const AppDefinition& def) {
  web::Prepare();
  int status = 0;
  auto session = AppBegin(argc, argv, def, &status);
  if (!session) {
    web::ReportScriptEnd(status, "start-up failed");
    return status;
  }
  static std::unique_ptr<AppSession> live;
  if (session->impl().opt.script.empty()) {
    // Played: each start-up step is a task of its own, so the page is never held for long.
    live = std::move(session);
    live->impl().stageBetweenFrames = true;
    web::WatchPage();
    web::RunInSteps([] {
      int failed = 0;
      const bool hadWindow = live->impl().backend != nullptr;
      switch (AppStartStep(*live, &failed)) {
        case StartStep::More:
          if (!hadWindow && live->impl().backend) web::WindowMade();
          return true;
        case StartStep::Failed:
          live.reset();
          web::ReportScriptEnd(failed, "start-up failed");
          return false;
        case StartStep::Done:
          break;
      }
      web::RunBrowserLoop({[] { return !AppIterate(*live).quit; },
                           [] {
                             AppQuit(std::move(live), 0);
                             web::SyncStorage();
                           },
                           [] { return DumpState(*live->impl().world).dump(); },
                           [] { return Resources::StageOne(); },
                           [] { Resources::StageStep(kStageSeconds); }});
      return false;
    });
    return 0;
  }
  for (StartStep step = StartStep::More; step == StartStep::More;) {
    step = AppStartStep(*session, &status);
    if (step == StartStep::Failed) {
      web::ReportScriptEnd(status, "start-up failed");
      return status;
    }
  }
  // A handed-in script runs on fixed steps like a headless run; the page gets a turn every
  // few frames so fetches, timers and storage move on (each turn costs a browser timer tick).
  ScriptRunner runner(*session->impl().world, *session->impl().backend, [&session] {
    static unsigned frames = 0;
    double dt = session->impl().Frame(nullptr);
    if (++frames % 8 == 0) web::YieldToBrowser();
    return dt;
  });
  status = runner.Run(session->impl().opt.script);
  std::string error = runner.error();
  AppQuit(std::move(session), status);
  web::SyncStorage();
  web::ReportScriptEnd(status, error);
  return status;
}
#else
int RunAppLoop(int argc, char** argv, const AppDefinition& def) {
  int status = 0;
  auto session = AppInit(argc, argv, def, &status);
  if (!session) return status;
  status = AppRunScript(*session);
  if (status < 0) {
    status = 0;
    for (;;) {
      FrameResult r = AppIterate(*session);
      if (r.quit) break;
      if (r.idleSeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(r.idleSeconds));
    }
  }
  return AppQuit(std::move(session), status);
}

#endif

}  // namespace engine
