// automation.cpp: scripted play through the normal input route, and the JSON state dump.
#include "engine/automation.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The rest of the line after n words (arguments that may hold spaces).
std::string Rest(const std::string& line, int n) {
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
  Vector2 tl = w.CanvasToScreen({r.x, r.yMax()});
  auto round = [](float v) { return std::round(double(v) * 100) / 100; };
  return Json::array({round(tl.x), round(tl.y), round(r.width * w.canvasScale()),
                      round(r.height * w.canvasScale())});
}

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

Json DumpState(World& w) {
  Json j = Json::object();
  j["scene"] = w.activeScene() ? w.activeScene()->name() : "";
  j["time"] = w.time;
  j["timeScale"] = w.timeScale;
  j["frame"] = w.frameCount;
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
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

ScriptRunner::ScriptRunner(World& w, Backend& b, std::function<double()> runFrame)
    : w_(w), b_(b), runFrame_(std::move(runFrame)) {}

int ScriptRunner::Fail(int line, const std::string& origin, const std::string& msg) {
  error_ = origin + ":" + std::to_string(line) + ": " + msg;
  return 2;
}

int ScriptRunner::Run(const std::string& path) {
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
    ++n;
    std::string line = raw.substr(0, raw.find('#'));
    auto words = Split(line);
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    auto need = [&](std::size_t k) { return words.size() >= k + 1; };
    try {
      if (cmd == "wait" && need(1)) {
        double s = std::stod(words[1]);
        if (s < 0) return Fail(n, origin, "wait needs a non-negative number of seconds");
        double start = w_.unscaledTime;
        // In the background no frame runs: the wait passes there, as it would on a phone.
        while (w_.unscaledTime - start + 1e-9 < s && !quit_ && !w_.inBackground()) runFrame_();
      } else if (cmd == "frames" && need(1)) {
        long k = std::stol(words[1]);
        if (k < 0) return Fail(n, origin, "frames needs a non-negative count");
        for (long i = 0; i < k; ++i) runFrame_();
      } else if ((cmd == "tap" || cmd == "tap-odd" || cmd == "tap-even") && need(1)) {
        std::string path = Rest(line, 1);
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
          std::map<std::string, int> counts;
          for (auto* k : kids) counts[spriteOf(k)]++;
          GameObject* odd = nullptr;
          GameObject* even = nullptr;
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
          o = cmd == "tap-odd" ? odd : even;
        }
        Vector2 p = CenterOnScreen(w_, o);
        w_.pendingInput().push_back({InputEvent::Type::PointerDown, p.x, p.y});
        w_.pendingInput().push_back({InputEvent::Type::PointerUp, p.x, p.y});
        runFrame_();
      } else if (cmd == "touches" && need(1)) {
        w_.InjectTouches(std::stoi(words[1]));
        runFrame_();
      } else if ((cmd == "pause" || cmd == "focus") && need(1) &&
                 (words[1] == "on" || words[1] == "off")) {
        bool on = words[1] == "on";
        if (cmd == "pause") {
          // Through the platform's route, so that the app goes to the background as a
          // played window does.
          w_.pendingInput().push_back({InputEvent::Type::Pause, 0, 0, 0, on});
          runFrame_();
        } else {
          w_.NotifyFocus(on);
        }
      } else if (cmd == "send" && need(2)) {
        GameObject* o = w_.FindByName(words[1]);
        if (!o) return Fail(n, origin, "no active object named '" + words[1] + "'");
        std::string arg = Rest(line, 3);
        if (!o->SendMessage(words[2], arg))
          return Fail(n, origin, "'" + words[1] + "' has no method '" + words[2] + "'");
      } else if (cmd == "scene" && need(1)) {
        if (!w_.HasScene(words[1])) return Fail(n, origin, "unknown scene '" + words[1] + "'");
        w_.LoadScene(words[1]);
      } else if (cmd == "screenshot" && need(1)) {
        if (w_.frameCount == 0) runFrame_();
        std::string err;
        if (!WriteScreenshot(b_, Rest(line, 1), &err)) return Fail(n, origin, err);
      } else if (cmd == "dump" && need(1)) {
        std::ofstream out(Rest(line, 1));
        if (!out) return Fail(n, origin, "cannot write " + Rest(line, 1));
        out << DumpState(w_).dump(1) << "\n";
      } else if (cmd == "quit") {
        quit_ = true;
        return 0;
      } else {
        return Fail(n, origin, "unknown or incomplete command '" + line + "'");
      }
    } catch (const std::invalid_argument&) {
      return Fail(n, origin, "bad number in '" + line + "'");
    } catch (const std::out_of_range&) {
      return Fail(n, origin, "number out of range in '" + line + "'");
    }
    if (quit_) return 0;
  }
  return 0;
}

bool Recorder::Open(const std::string& path) {
  f_ = std::fopen(path.c_str(), "w");
  if (f_) std::fputs("# deskpick session recording\n", f_);
  return f_ != nullptr;
}

void Recorder::Event(double before, double after, const std::string& command) {
  if (!f_) return;
  if (before - last_ > 1e-6) std::fprintf(f_, "wait %.6f\n", before - last_);
  last_ = after;
  std::fprintf(f_, "%s\n", command.c_str());
  std::fflush(f_);
}

void Recorder::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

}  // namespace engine
