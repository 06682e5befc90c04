// automation.cpp: scripted play through the normal input route, and the JSON state dump.
#include "engine/automation.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <type_traits>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/compat.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// Runs text scripts against a World and, in the other direction, writes a session out as such a
// script. RunLines takes one line at a time: it cuts the comment, splits the words, checks the
// name against the ScriptCommands table and then acts. Taps and pauses are queued in the world's
// pendingInput and a call of runFrame_ follows, while other commands call the world directly. The
// first bad line ends the run with status 2 and its text in error_. Recorder measures its waits in
// the same unscaled time that the wait command counts, so a recording can be replayed.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word as a number within [lo, hi]: "5abc", "nan", "1e308" and "-1" for a count fail.
template <class T>
bool ParseWhole(const std::string& word, T lo, T hi, T* out) {
  T v{};
  auto [end, ec] = FromChars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  // NaN compares false with both bounds, so the range test below would let it through.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return false;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

constexpr double kMaxWaitSeconds = 86400;
constexpr long long kMaxFrames = 10'000'000;
constexpr int kMaxTouches = 10;

// The rest of the line after n words (arguments that may hold spaces).
std::string Rest(const std::string& line, int n) {
  // With n = 3, "send Door Open a b" gives "a b". Each pass skips blanks and then one word; npos
  // stays npos through both searches, so a line with too few words gives an empty string.
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  std::string r = line.substr(pos);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.pop_back();
  return r;
}

// Screen pixels, origin top-left, as of the last layout; rounded so dumps compare stably.
Json PixelRectJson(const World& w, const Rect& r) {
  // Canvas y grows upwards and screen y downwards, so the top edge is yMax.
  Vector2 tl = w.CanvasToScreen({r.x, r.yMax()});
  auto round = [](float v) { return std::round(double(v) * 100) / 100; };
  return Json::array({round(tl.x), round(tl.y), round(r.width * w.canvasScale()),
                      round(r.height * w.canvasScale())});
}

// Appends the object and then its descendants to one flat list, parents first; only the paths show
// the nesting. Inactive objects are listed too, with "active" false.
void DumpObject(const World& w, GameObject* o, Json& list) {
  Json obj = Json::object();
  obj["path"] = o->Path();
  obj["active"] = o->activeInHierarchy();
  obj["rect"] = PixelRectJson(w, o->rect.world);
  Json comps = Json::object();
  for (auto& c : o->components()) {
    if (!c->alive()) continue;
    Json cj = Json::object();
    c->Dump(cj);
    // Three live Image components come out as Image, Image[1] and Image[2]; dead ones were skipped
    // above and use up no number.
    std::string key = c->TypeName();
    // Several components of one type: later ones get [n] like sibling paths.
    for (int n = 1; comps.contains(key); ++n)
      key = std::string(c->TypeName()) + "[" + std::to_string(n) + "]";
    comps[key] = std::move(cj);
  }
  obj["components"] = std::move(comps);
  list.push_back(std::move(obj));
  for (auto& ch : o->children())
    if (!ch->destroyed()) DumpObject(w, ch.get(), list);
}

Vector2 CenterOnScreen(World& w, GameObject* o) {
  const Rect& r = o->rect.world;
  return w.CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
}

}  // namespace

// RunLines rejects names that are not in this table. A name added here passes that check but does
// nothing until RunLines has a branch for it.
const std::vector<ScriptCommand>& ScriptCommands() {
  static const std::vector<ScriptCommand> table = {
      {"wait", "S", 1},       {"frames", "N", 1},        {"tap", "PATH", 1},
      {"tap-odd", "PATH", 1}, {"tap-even", "PATH", 1},   {"touches", "N", 1},
      {"pause", "on|off", 1}, {"focus", "on|off", 1},    {"send", "OBJECT METHOD [ARG]", 2},
      {"scene", "NAME", 1},   {"screenshot", "FILE", 1}, {"dump", "FILE", 1},
      {"quit", "", 0},
  };
  return table;
}

std::string ScriptCommandHelp(std::size_t width) {
  std::string out, line;
  for (const auto& c : ScriptCommands()) {
    std::string item = std::string(c.name) + (*c.args ? " " : "") + c.args;
    // The 3 is the length of " | ". An empty line takes an item of any length, so one wider than
    // `width` gets a line to itself.
    if (!line.empty() && line.size() + 3 + item.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += line.empty() ? "  " + item : " | " + item;
  }
  return out + line + "\n";
}

std::string StripScriptComment(const std::string& line) {
  // A '#' inside a word stays: "tap Panel#2 #note" becomes "tap Panel#2 ", with the blank before
  // the comment kept.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

std::string ScriptPathArgument(const std::string& path) {
  // Each test answers a step of reading the line back: a line break would split it, a comment mark
  // would cut it, a leading quote would send it to ReadQuotedPath, and Rest would drop blanks at
  // either end.
  const bool plain = !path.empty() && path.find_first_of("\r\n") == std::string::npos &&
                     StripScriptComment(path) == path && path.front() != '"' &&
                     path.front() != ' ' && path.front() != '\t' && path.back() != ' ' &&
                     path.back() != '\t';
  // An indent of -1 keeps the JSON on one line. With `replace`, bytes that are not valid UTF-8
  // become U+FFFD instead of making dump throw.
  return plain ? path : Json(path).dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {
// A quoted tap path ("..." as in JSON) and what follows it, which may only be a comment.
bool ReadQuotedPath(const std::string& rest, std::string* path) {
  // The caller has already seen the opening quote at index 0. A backslash skips the character
  // after it, so \" does not end the path; a backslash at the very end carries `end` past the
  // size, which the >= below catches.
  std::size_t end = 1;
  while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
  if (end >= rest.size()) return false;
  const std::string after = StripScriptComment(rest.substr(end + 1));
  if (after.find_first_not_of(" \t\r") != std::string::npos) return false;
  try {
    Json j = Json::parse(rest.substr(0, end + 1));
    if (!j.is_string()) return false;
    *path = j.get<std::string>();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

Json DumpState(World& w) {
  Json j = Json::object();
  j["scene"] = w.activeScene() ? w.activeScene()->name() : "";
  j["time"] = w.time;
  j["timeScale"] = w.timeScale;
  j["frame"] = w.frameCount;
  // One list holds the objects of all loaded scenes, not just of the active one named above.
  Json objs = Json::array();
  for (Scene* s : w.loadedScenes())
    for (auto& r : s->roots())
      if (!r->destroyed()) DumpObject(w, r.get(), objs);
  j["objects"] = std::move(objs);
  Json plays = Json::array();
  for (auto& p : w.mixer().plays())
    plays.push_back({{"clip", p.clip}, {"pitch", p.pitch}, {"oneShot", p.oneShot}});
  j["audioPlays"] = std::move(plays);
  return j;
}

bool WriteScreenshot(Backend& b, const std::string& path, std::string* error) {
  ImageData img = b.Capture();
  if (img.width == 0) {
    if (error) *error = "no frame has been rendered";
    return false;
  }
  auto png = EncodePng(img);
  // Binary mode, as a text stream on Windows would change the newline bytes inside the PNG.
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

ScriptRunner::ScriptRunner(World& w, Backend& b, std::function<double()> runFrame)
    : w_(w), b_(b), runFrame_(std::move(runFrame)) {}

bool ScriptRunner::stopped() const {
  // Calling an empty std::function throws, so with no stop check set the answer is false.
  return stop_ && stop_();
}

int ScriptRunner::Fail(int line, const std::string& origin, const std::string& msg) {
  error_ = origin + ":" + std::to_string(line) + ": " + msg;
  return 2;
}

int ScriptRunner::Run(const std::string& path) {
  // With the error code passed in, a path that cannot be examined gives false instead of an
  // exception.
  std::error_code ec;
  // On some systems a directory opens as a stream and yields no lines, which would pass for an
  // empty script that succeeded.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error_ = "script " + path + " is not a regular file";
    return 2;
  }
  std::ifstream in(path);
  if (!in) {
    error_ = "cannot open script " + path;
    return 2;
  }
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return RunLines(lines, path);
}

int ScriptRunner::RunLines(const std::vector<std::string>& lines, const std::string& origin) {
  int n = 0;
  for (const std::string& raw : lines) {
    // Blank and comment lines count too, so the number in an error matches the line in the file,
    // from 1.
    ++n;
    if (stopped()) return 0;
    std::string line = StripScriptComment(raw);
    auto words = Split(line);
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    const ScriptCommand* known = nullptr;
    for (const auto& c : ScriptCommands())
      if (cmd == c.name) known = &c;
    if (!known || words.size() < std::size_t(known->minArgs) + 1)
      return Fail(n, origin, "unknown or incomplete command '" + line + "'");
    if (cmd == "wait") {
      double s = 0;
      if (!ParseWhole(words[1], 0.0, kMaxWaitSeconds, &s))
        return Fail(n, origin,
                    "wait needs seconds from 0 to " + std::to_string(int(kMaxWaitSeconds)) +
                        ", not '" + words[1] + "'");
      // Unscaled time, so timeScale does not stretch the wait. The 1e-9 in the loop absorbs
      // rounding in the summed steps, which could otherwise cost one more frame. "wait 0" runs
      // none.
      double start = w_.unscaledTime;
      // In the background no frame runs: the wait passes there, as it would on a phone.
      while (w_.unscaledTime - start + 1e-9 < s && !quit_ && !w_.inBackground() && !stopped())
        runFrame_();
    } else if (cmd == "frames") {
      long long k = 0;
      if (!ParseWhole(words[1], 0LL, kMaxFrames, &k))
        return Fail(n, origin,
                    "frames needs a whole count from 0 to " + std::to_string(kMaxFrames) +
                        ", not '" + words[1] + "'");
      // Unlike wait, this counts calls rather than time and goes on in the background.
      for (long long i = 0; i < k && !stopped(); ++i) runFrame_();
    } else if (cmd == "tap" || cmd == "tap-odd" || cmd == "tap-even") {
      std::string path = Rest(line, 1);
      // Read from the raw line, because comment stripping would cut a quoted path such as "A #1"
      // at its " #".
      if (std::string quoted = Rest(raw, 1); !quoted.empty() && quoted.front() == '"') {
        if (!ReadQuotedPath(quoted, &path))
          return Fail(n, origin, "bad quoted path " + quoted + " (want a JSON string)");
      }
      GameObject* o = w_.FindByPath(path);
      if (!o) return Fail(n, origin, "no active object at path '" + path + "'");
      if (cmd != "tap") {
        std::vector<GameObject*> kids;
        for (auto& c : o->children())
          if (c->activeInHierarchy()) kids.push_back(c.get());
        auto spriteOf = [](GameObject* g) {
          auto* img = g->GetComponent<Image>();
          return img ? SpriteName(img->sprite) : std::string();
        };
        // Children without an Image share the empty name and so count as one sprite.
        std::map<std::string, int> counts;
        for (auto* k : kids) counts[spriteOf(k)]++;
        GameObject* odd = nullptr;
        GameObject* even = nullptr;
        // Sprites A A B A give counts of 3 and 1: B is odd and the first A is even. Two children
        // would each have a count of 1, with nothing to tell which is odd; A A B B has no count of
        // 1 and fails below.
        if (kids.size() >= 3 && counts.size() == 2) {
          for (auto* k : kids) {
            if (counts[spriteOf(k)] == 1 && !odd)
              odd = k;
            else if (!even)
              even = k;
          }
          if (odd && counts[spriteOf(odd)] != 1) odd = nullptr;
        }
        if (!odd) return Fail(n, origin, "no single odd child under '" + path + "'");
        // `even` is set whenever `odd` is: with three or more children and two sprites, the other
        // sprite has at least two.
        o = cmd == "tap-odd" ? odd : even;
      }
      Vector2 p = CenterOnScreen(w_, o);
      // Press and release share one point, taken from the last layout, and are queued together
      // before a single frame runs.
      w_.pendingInput().push_back({InputEvent::Type::PointerDown, p.x, p.y});
      w_.pendingInput().push_back({InputEvent::Type::PointerUp, p.x, p.y});
      runFrame_();
    } else if (cmd == "touches") {
      int k = 0;
      if (!ParseWhole(words[1], 0, kMaxTouches, &k))
        return Fail(n, origin,
                    "touches needs a whole count from 0 to " + std::to_string(kMaxTouches) +
                        ", not '" + words[1] + "'");
      w_.InjectTouches(k);
      runFrame_();
    } else if (cmd == "pause" || cmd == "focus") {
      if (words[1] != "on" && words[1] != "off")
        return Fail(n, origin, cmd + " needs on or off, not '" + words[1] + "'");
      bool on = words[1] == "on";
      if (cmd == "pause") {
        // Through the platform's route, so that the app goes to the background as a
        // played window does.
        w_.pendingInput().push_back({InputEvent::Type::Pause, 0, 0, 0, on});
        runFrame_();
      } else {
        // Unlike pause, this goes straight to the world and runs no frame.
        w_.NotifyFocus(on);
      }
    } else if (cmd == "send") {
      GameObject* o = w_.FindByName(words[1]);
      if (!o) return Fail(n, origin, "no active object named '" + words[1] + "'");
      // "send Door Open a b" passes "a b"; without a third argument the method gets an empty
      // string.
      std::string arg = Rest(line, 3);
      if (!o->SendMessage(words[2], arg))
        return Fail(n, origin, "'" + words[1] + "' has no method '" + words[2] + "'");
    } else if (cmd == "scene") {
      if (!w_.HasScene(words[1])) return Fail(n, origin, "unknown scene '" + words[1] + "'");
      w_.LoadScene(words[1]);
    } else if (cmd == "screenshot") {
      // Before the first frame there is no picture to capture, so one is run.
      if (w_.frameCount == 0) runFrame_();
      std::string err;
      if (!WriteScreenshot(b_, Rest(line, 1), &err)) return Fail(n, origin, err);
    } else if (cmd == "dump") {
      std::ofstream out(Rest(line, 1));
      // Flushed here so that a failed write shows in the stream's state, which the next line tests
      // together with a failed open.
      if (out) out << DumpState(w_).dump(1) << "\n" << std::flush;
      if (!out) return Fail(n, origin, "cannot write " + Rest(line, 1));
    } else if (cmd == "quit") {
      // Stays set after the return, so quitRequested() tells a script that quit from one that ran
      // out of lines.
      quit_ = true;
      return 0;
    }
    if (quit_) return 0;
  }
  return 0;
}

bool Recorder::Open(const std::string& path, const std::string& app) {
  f_ = std::fopen(path.c_str(), "w");
  if (!f_) return false;
  // Written through at once, so a file that takes no bytes (a full disk) fails here, not later.
  std::fprintf(f_, "# %s session recording\n", app.c_str());
  if (std::fflush(f_) != 0 || std::ferror(f_)) {
    std::fclose(f_);
    // Null again, so active() is false and Event and Close do nothing.
    f_ = nullptr;
    return false;
  }
  return true;
}

// Rounded down to the microsecond: a wait rounded up would end a frame later in the replay.
void Recorder::Wait(double seconds) {
  // At 60 steps a second, 31 frames last 0.5166666 s and are written as 0.516666, which a replay
  // reaches on frame 31; 0.516667 would need a 32nd. Less than a microsecond writes no line.
  const double us = std::floor(seconds * 1e6);
  if (us >= 1) std::fprintf(f_, "wait %.6f\n", us / 1e6);
}

void Recorder::Event(double before, double after, const std::string& command) {
  if (!f_) return;
  // The wait runs from the end of the last event's frame to the start of this one's. The event's
  // own frame is left out, because a replayed tap runs that frame itself.
  Wait(before - last_);
  last_ = after;
  std::fprintf(f_, "%s\n", command.c_str());
  // Flushed after each event, so a session that ends abruptly keeps what was recorded up to then.
  std::fflush(f_);
}

void Recorder::Close(double end) {
  if (!f_) return;
  Wait(end - last_);
  std::fclose(f_);
  f_ = nullptr;
}

}  // namespace engine
