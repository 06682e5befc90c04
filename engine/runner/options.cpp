// options.cpp: parsing and help text of deskpick's command line.
#include "engine/runner/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/automation.h"
#include "engine/compat.h"

namespace engine {
namespace {

// All of [p, end) as one number; from_chars takes no sign '+', spaces or hex prefix.
template <class T>
bool Whole(const char* p, const char* end, T* out) {
  // FromChars stops at the first character that is not part of the number, so "12px" leaves stop
  // short of end and is refused. *out may then already hold the 12, which is why callers parse
  // into locals.
  auto [stop, ec] = engine::FromChars(p, end, *out);
  return ec == std::errc() && stop == end && p != end;
}

bool ParseSize(const std::string& s, int* w, int* h) {
  // "640x1136" splits into 640 and 1136. A second x, as in "1x2x3", stays in the right half and
  // makes Whole refuse it.
  auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!Whole(s.data(), s.data() + x, &a) || !Whole(s.data() + x + 1, s.data() + s.size(), &b))
    return false;
  // Both limits are inclusive, and the outputs are written only after this, so a refused text
  // leaves *w and *h as they were.
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

}  // namespace

// Checks the form only: a negative x or y passes here, and whether the area lies on the screen is
// tested at the end of ParseOptions. *r is untouched on failure.
bool ParseSafeArea(const std::string& s, Rect* r) {
  float v[4];
  const char* p = s.data();
  const char* end = s.data() + s.size();
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at a comma and the fourth takes the rest, so a fifth field
    // leaves a comma inside the last number and Whole refuses it.
    const char* stop = i < 3 ? std::find(p, end, ',') : end;
    if (stop == end && i < 3) return false;
    // The number reader accepts "inf" and "nan", and a NaN would slip past the size comparison
    // below, since any comparison with it is false.
    if (!Whole(p, stop, &v[i]) || !std::isfinite(v[i])) return false;
    p = stop + 1;
  }
  if (v[2] <= 0 || v[3] <= 0) return false;
  *r = {v[0], v[1], v[2], v[3]};
  return true;
}

// The defaults quoted here are plain text and must be kept in step with the initializers in
// Options. The script commands come from ScriptCommandHelp, so they need no second list.
std::string Usage() {
  return std::string(R"(usage: deskpick [options]
A portrait puzzle game: find the one applicant who differs from the rest.

  --headless            no window and no sound device; fixed time step
  --data-dir DIR        where progress is kept (default $XDG_DATA_HOME/deskpick)
  --assets DIR          the game's assets folder
  --platform P          editor (default), android, ios, desktop or web
  --language L          zh-Hans, zh-Hant, zh, ja, en, ... (default: the user's locale)
  --screen WxH          screen size in pixels (default 640x1136)
  --safe-area X,Y,W,H   safe area in pixels, origin bottom-left (default: the whole screen)
  --seed N              seed of the shared random generator
  --offline             report no internet connection; no request is made, no name looked up
  --promo-base URL      scheme and host of the promotion server
  --fixed-dt S          time step of headless runs in seconds (default 1/60)
  --script FILE         run the automation script FILE, then quit
  --record FILE         write this session's taps, touches, pause and focus as a script
  --log FILE            append every log line as LEVEL<TAB>message
  --debug-overlay       show log lines on screen
  --help                this text

Script commands, one a line ('#' at the start or after a space starts a comment):
)") + ScriptCommandHelp() +
         "A bad command or a path that matches no active object stops the run with status 2.\n";
}

// Stops at the first bad word. A repeated option overwrites the earlier value, and --help only
// sets a flag, so a mistake after it is still reported.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The next word, unless it is missing or is itself an option (`--data-dir --offline`).
    auto value = [&](std::string* out) {
      // Only a double dash marks an option, so "-5,0,10,10" still reaches its own parser. On
      // success i, captured by reference, moves past the value and the loop does not read it as an
      // option.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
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
          o.platform != "desktop" && o.platform != "web") {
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
      // r serves only as a syntax check here; the text is what gets stored.
      if (!ParseSafeArea(v, &r)) {
        *error = "bad --safe-area '" + v + "' (want X,Y,W,H)";
        return std::nullopt;
      }
      o.safeArea = v;
    } else if (a == "--seed") {
      if (!value(&v)) return std::nullopt;
      unsigned long long s = 0;
      // An unsigned target makes "-1" fail as well as a number too large for 64 bits.
      if (!Whole(v.data(), v.data() + v.size(), &s)) {
        *error = "bad --seed '" + v + "' (want a whole number from 0 to 18446744073709551615)";
        return std::nullopt;
      }
      // seed is optional, so an explicit 0 stays distinct from no seed at all.
      o.seed = s;
    } else if (a == "--fixed-dt") {
      if (!value(&v)) return std::nullopt;
      // The range test below is a negated "inside" test so that NaN fails it too. 0.25 passes, 0.5
      // does not.
      double d = 0;
      // Above a third of a second a step skips whole animations and timeouts.
      if (!Whole(v.data(), v.data() + v.size(), &d) || !(d > 0 && d <= 1.0 / 3)) {
        *error = "bad --fixed-dt '" + v + "' (want seconds in (0, 1/3])";
        return std::nullopt;
      }
      o.fixedDt = d;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Waits until all words are read, because --screen may come after --safe-area; without --screen
  // the default 640x1136 applies.
  if (o.safeArea) {
    Rect r;
    // The result can be ignored, as the same text already passed in the loop.
    ParseSafeArea(*o.safeArea, &r);
    // Touching the edges is allowed. On 640x1136, "0,44,640,1058" ends at 1102 and passes, while
    // "0,100,640,1100" ends at 1200 and is refused.
    if (r.x < 0 || r.y < 0 || r.x + r.width > float(o.width) || r.y + r.height > float(o.height)) {
      *error = "--safe-area '" + *o.safeArea + "' is not inside the " + std::to_string(o.width) +
               "x" + std::to_string(o.height) + " screen";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace engine
