// options.cpp: parsing and help text of deskpick's command line.
#include "engine/runner/options.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

bool ParseSize(const std::string& s, int* w, int* h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

}  // namespace

bool ParseSafeArea(const std::string& s, Rect* r) {
  float v[4];
  char extra = 0;
  if (std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &extra) != 4)
    return false;
  if (v[2] <= 0 || v[3] <= 0) return false;
  *r = {v[0], v[1], v[2], v[3]};
  return true;
}

std::string Usage() {
  return R"(usage: deskpick [options]
A portrait puzzle game: find the one applicant who differs from the rest.

  --headless            no window and no sound device; fixed time step
  --data-dir DIR        where progress is kept (default $XDG_DATA_HOME/deskpick)
  --assets DIR          the game's assets folder
  --platform P          editor (default), android, ios or desktop
  --language L          zh-Hans, zh-Hant, zh, ja, en, ... (default from $LANG)
  --screen WxH          screen size in pixels (default 640x1136)
  --safe-area X,Y,W,H   safe area in pixels, origin bottom-left (default: the whole screen)
  --seed N              seed of the shared random generator
  --offline             report no internet connection
  --promo-base URL      scheme and host of the promotion server
  --fixed-dt S          time step of headless runs in seconds (default 1/60)
  --script FILE         run the automation script FILE, then quit
  --record FILE         write this session's taps, touches, pause and focus as a script
  --log FILE            append every log line as LEVEL<TAB>message
  --debug-overlay       show log lines on screen
  --help                this text

Script commands, one a line ('#' starts a comment):
  wait S | frames N | tap PATH | tap-odd PATH | tap-even PATH | touches N
  pause on|off | focus on|off | send OBJECT METHOD [ARG] | scene NAME
  screenshot FILE | dump FILE | quit
A bad command or a path that matches no active object stops the run with status 2.
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = "option " + a + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--offline")
      o.offline = true;
    else if (a == "--debug-overlay")
      o.debugOverlay = true;
    else if (a == "--data-dir") {
      if (!value(&o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(&o.assetsDir)) return std::nullopt;
    } else if (a == "--language") {
      if (!value(&o.language)) return std::nullopt;
    } else if (a == "--promo-base") {
      if (!value(&o.promoBase)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(&o.script)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(&o.record)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(&o.log)) return std::nullopt;
    } else if (a == "--platform") {
      if (!value(&o.platform)) return std::nullopt;
      if (o.platform != "editor" && o.platform != "android" && o.platform != "ios" &&
          o.platform != "desktop") {
        *error = "unknown platform '" + o.platform + "'";
        return std::nullopt;
      }
    } else if (a == "--screen") {
      if (!value(&v)) return std::nullopt;
      if (!ParseSize(v, &o.width, &o.height)) {
        *error = "bad --screen '" + v + "' (want WxH)";
        return std::nullopt;
      }
    } else if (a == "--safe-area") {
      if (!value(&v)) return std::nullopt;
      Rect r;
      if (!ParseSafeArea(v, &r)) {
        *error = "bad --safe-area '" + v + "' (want X,Y,W,H)";
        return std::nullopt;
      }
      o.safeArea = v;
    } else if (a == "--seed") {
      if (!value(&v)) return std::nullopt;
      char* end = nullptr;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) {
        *error = "bad --seed '" + v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--fixed-dt") {
      if (!value(&v)) return std::nullopt;
      char* end = nullptr;
      double d = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !(d > 0 && d <= 1)) {
        *error = "bad --fixed-dt '" + v + "' (want seconds in (0, 1])";
        return std::nullopt;
      }
      o.fixedDt = d;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace engine
