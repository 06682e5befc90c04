// resources.cpp: name → file lookup under the assets folder, with caches for sprites and clips.
#include "engine/resources.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Sprites are cached by what is in use: a decoded picture lives while something shows it, and
// the last few released ones stay a while so that going back to a screen decodes nothing.
constexpr std::size_t kRecentSpriteBytes = 8u << 20;

struct State {
  std::string root;
  std::map<std::string, std::weak_ptr<const ImageData>> sprites;
  std::deque<Sprite> recent;  // newest at the back
  std::size_t recentBytes = 0;
  std::map<std::string, AudioClip> clips;
  std::map<std::string, Resources::TemplateBuilder> templates;
};
State& st() {
  return PerRun<State>();
}

// Names are plain resource names; never let one climb out of the assets folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

std::optional<fs::path> Locate(const std::string& name, const std::vector<std::string>& dirs,
                               const std::vector<std::string>& exts) {
  if (!SafeName(name)) return std::nullopt;
  for (auto& d : dirs)
    for (auto& e : exts) {
      fs::path p = fs::path(st().root) / d / (name + e);
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

void Resources::SetRoot(const std::string& dir) {
  st().root = dir;
  ClearCache();
}
const std::string& Resources::root() {
  return st().root;
}
void Resources::ClearCache() {
  st().sprites.clear();
  st().recent.clear();
  st().recentBytes = 0;
  st().clips.clear();
}

std::optional<std::string> Resources::TryLoadText(const std::string& name) {
  auto p = Locate(name, {"text", ""}, {".csv", ".json", ".txt", ".bytes", ""});
  if (!p) return std::nullopt;
  return ReadFile(*p);
}

std::string Resources::LoadText(const std::string& name) {
  if (auto t = TryLoadText(name)) return *t;
  Debug::LogError("Resources: text asset '" + name + "' not found");
  return {};
}

Sprite Resources::LoadSprite(const std::string& name) {
  auto& cache = st().sprites;
  if (auto it = cache.find(name); it != cache.end()) {
    if (Sprite live = it->second.lock()) return live;
  }
  auto p = Locate(name, {"sprites", ""}, {".png", ".jpg", ".jpeg"});
  if (!p) {
    Debug::LogError("Resources: sprite '" + name + "' not found");
    return {};
  }
  auto bytes = ReadFile(*p);
  std::string err;
  ImageData img;
  if (bytes)
    img = DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, &err);
  if (img.width == 0) {
    Debug::LogError("Resources: sprite '" + name + "' could not be decoded: " + err);
    return {};
  }
  img.name = name;
  // Optional nine-slice borders: "<name>.border" holds "left bottom right top".
  if (auto b = ReadFile(fs::path(p->string() + ".border"))) {
    std::istringstream in(*b);
    in >> img.border[0] >> img.border[1] >> img.border[2] >> img.border[3];
  }
  Sprite s = std::make_shared<const ImageData>(std::move(img));
  if (cache.size() > 256) std::erase_if(cache, [](const auto& kv) { return kv.second.expired(); });
  cache[name] = s;
  auto& recent = st().recent;
  recent.push_back(s);
  st().recentBytes += s->rgba.size();
  while (recent.size() > 1 && st().recentBytes > kRecentSpriteBytes) {
    st().recentBytes -= recent.front()->rgba.size();
    recent.pop_front();
  }
  return s;
}

AudioClip Resources::LoadAudioClip(const std::string& name) {
  auto& cache = st().clips;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto p = Locate(name, {"sounds", ""}, {".ogg", ".wav"});
  if (!p) {
    Debug::LogError("Resources: audio clip '" + name + "' not found");
    return {};
  }
  auto bytes = ReadFile(*p);
  std::string err;
  AudioClip c;
  if (bytes) {
    const std::span<const std::uint8_t> data{reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                             bytes->size()};
    c = p->extension() == ".ogg" ? DecodeOgg(name, data, &err) : DecodeWav(name, data, &err);
  }
  if (!c) {
    Debug::LogError("Resources: audio clip '" + name + "' could not be decoded: " + err);
    return {};
  }
  cache[name] = c;
  return c;
}

bool Resources::HasSprite(const std::string& name) {
  return st().sprites.count(name) != 0 ||
         Locate(name, {"sprites", ""}, {".png", ".jpg", ".jpeg"}).has_value();
}

bool Resources::Exists(const std::string& name) {
  return Locate(name, {"text", "sprites", "sounds", ""},
                {".csv", ".json", ".txt", ".png", ".jpg", ".ogg", ".wav", ""})
      .has_value();
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder b) {
  st().templates[path] = std::move(b);
}
bool Resources::HasTemplate(const std::string& path) {
  return st().templates.count(path) > 0;
}
GameObject* Resources::Instantiate(const std::string& path, GameObject* parent) {
  auto it = st().templates.find(path);
  if (it == st().templates.end()) {
    Debug::LogError("Resources: UI template '" + path + "' not found");
    return nullptr;
  }
  return it->second(parent);
}

namespace detail {
void MakeResourcesStore() {
  st();
}
}  // namespace detail

}  // namespace engine
