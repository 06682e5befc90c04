// options.cpp: the runner's command line: one table parses it and prints --help.
#include "engine/runner/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/automation.h"
#include "engine/compat.h"

namespace engine {
namespace {

// All of [p, end) as one number; from_chars takes no sign '+', spaces or hex prefix.
template <class T>
bool Whole(const char* p, const char* end, T* out) {
  // Both tests are needed: for "12x" the parse succeeds but stops at the x, so stop differs from
  // end. In that case *out may already hold 12, which is why the callers parse into a local and
  // copy it only after success.
  auto [stop, ec] = engine::FromChars(p, end, *out);
  return ec == std::errc() && stop == end && p != end;
}

// Writes *w and *h only once both halves have parsed and are in range, so a refused --screen
// leaves the earlier size in place.
bool ParseSize(const std::string& s, int* w, int* h) {
  // Splits at the first x alone: "1x2x3" leaves "2x3" as the height, which Whole refuses.
  auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!Whole(s.data(), s.data() + x, &a) || !Whole(s.data() + x + 1, s.data() + s.size(), &b))
    return false;
  // Each side must lie in 16..8192, both ends included.
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

}  // namespace

// Checks the form only: a negative X or Y passes here, and whether the area lies on the screen is
// tested at the end of ParseOptions. *r is written only on success.
bool ParseSafeArea(const std::string& s, Rect* r) {
  float v[4];
  const char* p = s.data();
  const char* end = s.data() + s.size();
  for (int i = 0; i < 4; ++i) {
    // The first three numbers must end at a comma, while the fourth takes all that is left. A
    // fifth value thus fails, because "4,5" is not one whole number.
    const char* stop = i < 3 ? std::find(p, end, ',') : end;
    if (stop == end && i < 3) return false;
    // from_chars also reads "inf" and "nan"; a NaN would slip past the size test below, since
    // every comparison with it is false.
    if (!Whole(p, stop, &v[i]) || !std::isfinite(v[i])) return false;
    p = stop + 1;
  }
  if (v[2] <= 0 || v[3] <= 0) return false;
  *r = {v[0], v[1], v[2], v[3]};
  return true;
}

namespace {

// Returns true so that a table entry can store its value and report success in one expression. An
// empty value is accepted.
bool Text(std::string* field, const std::string& v) {
  *field = v;
  return true;
}

}  // namespace

// Built once, on the first call. ParseOptions searches this table and Usage prints it in this
// order, so a new entry is at once parsed and documented. The lambdas must capture nothing,
// because OptionSpec::apply is a plain function pointer.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {"--headless", nullptr, "no window and no sound device; fixed time step",
       [](Options& o, const std::string&, std::string*) { return o.headless = true; }},
      {"--data-dir", "DIR", "where progress is kept (default $XDG_DATA_HOME/{app})",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.dataDir, v); }},
      {"--assets", "DIR", "the app's assets folder",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.assetsDir, v); }},
      {"--platform", "P", "editor (default), android, ios, desktop or web",
       [](Options& o, const std::string& v, std::string* error) {
         if (v != "editor" && v != "android" && v != "ios" && v != "desktop" && v != "web") {
           *error = "unknown platform '" + v + "'";
           return false;
         }
         return Text(&o.platform, v);
       }},
      {"--language", "L", "zh-Hans, zh-Hant, zh, ja, en, ... (default: the user's locale)",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.language, v); }},
      {"--screen", "WxH", "screen size in pixels (default 640x1136)",
       [](Options& o, const std::string& v, std::string* error) {
         if (ParseSize(v, &o.width, &o.height)) return true;
         *error = "bad --screen '" + v + "' (want WxH)";
         return false;
       }},
      {"--safe-area", "X,Y,W,H",
       "safe area in pixels, origin bottom-left (default: the whole screen)",
       [](Options& o, const std::string& v, std::string* error) {
         // The parsed rectangle is dropped and the text kept. It cannot be compared with the
         // screen yet, as a --screen may still follow.
         Rect r;
         if (!ParseSafeArea(v, &r)) {
           *error = "bad --safe-area '" + v + "' (want X,Y,W,H)";
           return false;
         }
         o.safeArea = v;
         return true;
       }},
      {"--seed", "N", "seed of the shared random generator",
       [](Options& o, const std::string& v, std::string* error) {
         // Unsigned, so from_chars refuses "-1", and a number too large for 64 bits fails as out
         // of range instead of wrapping.
         unsigned long long s = 0;
         if (!Whole(v.data(), v.data() + v.size(), &s)) {
           *error = "bad --seed '" + v + "' (want a whole number from 0 to 18446744073709551615)";
           return false;
         }
         o.seed = s;
         return true;
       }},
      {"--offline", nullptr, "report no internet connection; no request is made, no name looked up",
       [](Options& o, const std::string&, std::string*) { return o.offline = true; }},
      {"--promo-base", "URL", "scheme and host of the promotion server",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.promoBase, v); }},
      {"--fixed-dt", "S", "time step of headless runs in seconds (default 1/60)",
       [](Options& o, const std::string& v, std::string* error) {
         // The range test below is written as a negated "inside", so that NaN is refused too. A
         // fraction such as "1/60" is not one number and fails; it has to be given as a decimal.
         double d = 0;
         // Above a third of a second a step skips whole animations and timeouts; below
         // kMinFixedDt a `wait` would take billions of frames.
         if (!Whole(v.data(), v.data() + v.size(), &d) || !(d >= kMinFixedDt && d <= 1.0 / 3)) {
           *error = "bad --fixed-dt '" + v + "' (want seconds from 0.0001 to 1/3)";
           return false;
         }
         o.fixedDt = d;
         return true;
       }},
      {"--script", "FILE", "run the automation script FILE, then quit",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.script, v); }},
      {"--record", "FILE", "write this session's taps, touches, pause and focus as a script",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.record, v); }},
      {"--log", "FILE", "append every log line as LEVEL<TAB>message",
       [](Options& o, const std::string& v, std::string*) { return Text(&o.log, v); }},
      {"--debug-overlay", nullptr, "show log lines on screen",
       [](Options& o, const std::string&, std::string*) { return o.debugOverlay = true; }},
      {"--version", nullptr, "print the version and quit",
       [](Options& o, const std::string&, std::string*) { return o.version = true; }},
      {"--help", nullptr, "this text (also -h)",
       [](Options& o, const std::string&, std::string*) { return o.help = true; }},
  };
  return table;
}

std::string Usage(const std::string& app, const std::string& description) {
  std::string out = "usage: " + app + " [options]\n";
  if (!description.empty()) out += description + "\n";
  out += "\n";
  for (const auto& option : OptionTable()) {
    std::string left = std::string("  ") + option.name + (option.value ? " " : "") +
                       (option.value ? option.value : "");
    // Pads the left column to 24 characters, or by one space when it is longer: "  --headless" is
    // 12 characters and gets 12 spaces.
    left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
    std::string help = option.help;
    // Only the first "{app}" of a help line is replaced.
    if (auto at = help.find("{app}"); at != std::string::npos) help.replace(at, 5, app);
    out += left + help + "\n";
  }
  out += "Every --option VALUE may also be written --option=VALUE.\n\n";
  out += "Script commands, one a line ('#' at the start or after a space starts a comment):\n";
  out += ScriptCommandHelp();
  out += "A bad command or a path that matches no active object stops the run with status 2.\n";
  return out;
}

// Walks the words after argv[0] and applies each option as it is met, so a repeated option keeps
// its last value. The first error ends the parse, even after --help, which merely sets a field
// here.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  const auto& table = OptionTable();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h") a = "--help";
    // A bare "--" gets past this test and is refused by the table search as unknown.
    if (!a.starts_with("--")) {
      *error =
          a.starts_with("-") ? "unknown option '" + a + "'" : "unexpected argument '" + a + "'";
      return std::nullopt;
    }
    // --name=VALUE holds its value; --name VALUE takes the next word.
    std::optional<std::string> inlineValue;
    // Cuts at the first '=', so a value may contain more of them: "--data-dir=a=b" gives the value
    // "a=b".
    if (auto eq = a.find('='); eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    const auto option =
        std::find_if(table.begin(), table.end(), [&](const OptionSpec& s) { return a == s.name; });
    if (option == table.end()) {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
    std::string v;
    if (!option->value) {
      // Tests whether a value was given, not whether it is empty, so "--headless=" is refused as
      // well.
      if (inlineValue) {
        *error = "option " + a + " takes no value";
        return std::nullopt;
      }
    } else if (inlineValue) {
      // The inline form takes any text, including an empty value or one starting with "--", which
      // the two-word form refuses.
      v = std::move(*inlineValue);
    } else {
      // The next word, unless it is missing or is itself an option (`--data-dir --offline`).
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
        *error = "option " + a + " needs a value";
        return std::nullopt;
      }
      // The increment consumes the word, so the loop does not read it again as an argument.
      v = argv[++i];
    }
    if (!option->apply(o, v, error)) return std::nullopt;
  }
  // Done after the loop so that --screen and --safe-area may come in either order. The text has
  // already passed ParseSafeArea, so parsing it again cannot fail. With the default 640x1136
  // screen, "0,44,640,1048" is accepted, as 44 + 1048 = 1092 is within 1136.
  if (o.safeArea) {
    Rect r;
    ParseSafeArea(*o.safeArea, &r);
    if (r.x < 0 || r.y < 0 || r.x + r.width > float(o.width) || r.y + r.height > float(o.height)) {
      *error = "--safe-area '" + *o.safeArea + "' is not inside the " + std::to_string(o.width) +
               "x" + std::to_string(o.height) + " screen";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace engine
