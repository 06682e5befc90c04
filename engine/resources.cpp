// resources.cpp: name → file lookup under the assets folder, with caches for sprites and clips,
// and the staging of decodes ahead of use.
#include "engine/resources.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/context.h"
#include "engine/jobs.h"
#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Sprites are cached by what is in use: a decoded picture lives while something shows it, and
// the last few released ones stay a while so that going back to a screen decodes nothing.
constexpr std::size_t kRecentSpriteBytes = 8u << 20;
constexpr std::size_t kRecentClipBytes = 1u << 20;

// One staged decode. Its fields past `task` belong to whoever runs it until the task is done.
struct Job {
  bool clip = false;
  // A sprite already handed out with its size: only its pixels are decoded, from `bytes`.
  bool deferred = false;
  std::string name;
  fs::path path;
  std::shared_ptr<JobPool::Job> task;
  std::string bytes;
  int width = 0, height = 0;
  Sprite sprite;
  std::vector<std::uint8_t> pixels;
  AudioClip audio;
  std::string error;
};

struct Stager {
  std::shared_ptr<JobPool> pool = JobPool::Shared();
  std::mutex mu;
  std::vector<std::shared_ptr<Job>> jobs;  // staged and not yet taken by a load
  // Staged for a run that is over: decodes nobody will load are dropped, not finished (a
  // quit would otherwise wait for the music of a screen never shown).
  ~Stager() {
    for (auto& j : jobs)
      if (j->task) pool->Cancel(*j->task);
  }
};

struct State {
  std::string root;
  std::string frameworkRoot;  // the framework's own files, under any the app has of the name
  // Shared with the pending pixels of deferred sprites, which may outlive the run's caches.
  std::shared_ptr<Stager> stager = std::make_shared<Stager>();
  std::map<std::string, std::weak_ptr<const ImageData>> sprites;
  std::deque<Sprite> recent;  // newest at the back
  std::size_t recentBytes = 0;
  // Clips likewise: music lives while it plays, short effects stay decoded.
  std::map<std::string, std::weak_ptr<const AudioClipData>> clips;
  std::deque<AudioClip> recentClips;
  std::size_t recentClipBytes = 0;
  std::map<std::string, Resources::TemplateBuilder> templates;
  std::map<std::string, std::function<Resources::AssetList()>> sceneAssets;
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
  const fs::path sub = fs::path(name).parent_path();
  auto search = [&](const std::vector<std::string>& tails) -> std::optional<fs::path> {
    for (const std::string* root : {&st().root, &st().frameworkRoot}) {
      if (root->empty() && root != &st().root) continue;
      for (auto& d : dirs) {
        // A name in a folder ("CVWebview/circle.png"): where that folder is missing, none of
        // the extensions can be there.
        std::error_code ec;
        if (!sub.empty() && !fs::is_directory(fs::path(*root) / d / sub, ec)) continue;
        for (auto& e : tails) {
          fs::path p = fs::path(*root) / d / (name + e);
          if (fs::is_regular_file(p, ec)) return p;
        }
      }
    }
    return std::nullopt;
  };
  // A name that carries one of the extensions is looked for as it is first: each miss is a
  // stat, and a browser's file system makes those slow.
  auto has = [&](const std::string& e) {
    return std::find(exts.begin(), exts.end(), e) != exts.end();
  };
  const std::string own = fs::path(name).extension().string();
  if (!own.empty() && has(own) && has("")) {
    if (auto p = search({""})) return p;
  }
  return search(exts);
}

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  // One read of the whole file where its size is known (a stream copy goes a byte at a time
  // through the stream buffer); a file whose size cannot be told is streamed.
  std::string out;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    out.resize(std::size_t(size));
    in.seekg(0);
    if (in.read(out.data(), size)) return out;
    in.clear();
  }
  in.seekg(0);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::vector<std::string> kSpriteDirs = {"sprites", ""};
const std::vector<std::string> kSpriteExts = {".png", ".jpg", ".jpeg"};
const std::vector<std::string> kClipDirs = {"sounds", ""};
const std::vector<std::string> kClipExts = {".ogg", ".wav"};

// File to sprite; touches no shared state, so the worker runs it too.
Sprite ReadSprite(const fs::path& p, const std::string& name, std::string* err) {
  auto bytes = ReadFile(p);
  ImageData img;
  if (bytes)
    img = DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, err);
  if (img.width == 0) return {};
  img.name = name;
  // Optional nine-slice borders: "<name>.border" holds "left bottom right top".
  if (auto b = ReadFile(fs::path(p.string() + ".border"))) {
    std::istringstream in(*b);
    in >> img.border[0] >> img.border[1] >> img.border[2] >> img.border[3];
  }
  if (img.sliced()) ComputeFacts(img);  // the frame shape depends on the borders
  return std::make_shared<const ImageData>(std::move(img));
}

AudioClip ReadClip(const fs::path& p, const std::string& name, std::string* err) {
  auto bytes = ReadFile(p);
  if (!bytes) return {};
  const std::span<const std::uint8_t> data{reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                           bytes->size()};
  return p.extension() == ".ogg" ? DecodeOgg(name, data, err) : DecodeWav(name, data, err);
}

void RunJob(Job& job) {
  try {
    if (job.clip) {
      job.audio = ReadClip(job.path, job.name, &job.error);
    } else if (job.deferred) {
      ImageData img = DecodeImage(
          {reinterpret_cast<const std::uint8_t*>(job.bytes.data()), job.bytes.size()}, &job.error);
      if (img.width == job.width && img.height == job.height) {
        job.pixels = std::move(img.rgba);
      } else if (job.error.empty()) {
        job.error = "size differs from its header";
      }
      job.bytes = std::string();
    } else {
      job.sprite = ReadSprite(job.path, job.name, &job.error);
    }
  } catch (const std::exception& e) {  // out of memory: the load reports it as a failed decode
    job.error = e.what();
  }
}

// Brings a job to done: waited for if a worker has it, run here if nobody started it.
void Finish(Stager& sg, const Job& job) {
  sg.pool->Wait(*job.task);
}

// The staged job of this asset, done; null when nothing was staged under the name.
std::shared_ptr<Job> Claim(bool clip, const std::string& name) {
  Stager& sg = *st().stager;
  std::shared_ptr<Job> job;
  {
    std::lock_guard lk(sg.mu);
    auto it = std::find_if(sg.jobs.begin(), sg.jobs.end(),
                           [&](const auto& j) { return j->clip == clip && j->name == name; });
    if (it == sg.jobs.end()) return nullptr;
    job = *it;
    sg.jobs.erase(it);
  }
  Finish(sg, *job);
  return job;
}

void Enqueue(Stager& sg, const std::vector<std::shared_ptr<Job>>& add, bool claimable) {
  for (auto& j : add) {
    // The task holds its job: a job dropped from the stage still finishes safely.
    j->task = sg.pool->Submit([j] { RunJob(*j); }, JobPool::Priority::Urgent);
    if (claimable) {
      std::lock_guard lk(sg.mu);
      sg.jobs.push_back(j);
    }
  }
}

class StagedPixels final : public PendingPixels {
 public:
  StagedPixels(std::shared_ptr<Stager> sg, std::shared_ptr<Job> job)
      : sg_(std::move(sg)), job_(std::move(job)) {}
  ~StagedPixels() override {
    if (job_) sg_->pool->Cancel(*job_->task);  // never drawn: no need to decode it any more
  }
  bool Take(std::vector<std::uint8_t>* rgba) override {
    std::shared_ptr<Job> job = std::move(job_);
    Finish(*sg_, *job);
    if (job->pixels.empty()) {
      Debug::LogError("Resources: sprite '" + job->name + "' could not be decoded: " + job->error);
      return false;
    }
    *rgba = std::move(job->pixels);
    return true;
  }

 private:
  std::shared_ptr<Stager> sg_;
  std::shared_ptr<Job> job_;
};

bool Staged(bool clip, const std::string& name) {
  Stager& sg = *st().stager;
  std::lock_guard lk(sg.mu);
  return std::any_of(sg.jobs.begin(), sg.jobs.end(),
                     [&](const auto& j) { return j->clip == clip && j->name == name; });
}

std::size_t SpriteBytes(const Sprite& s) {
  return std::size_t(s->width) * std::size_t(s->height) * 4;
}

Sprite Remember(const std::string& name, Sprite s) {
  auto& cache = st().sprites;
  if (cache.size() > 256) std::erase_if(cache, [](const auto& kv) { return kv.second.expired(); });
  cache[name] = s;
  auto& recent = st().recent;
  recent.push_back(s);
  st().recentBytes += SpriteBytes(s);
  while (recent.size() > 1 && st().recentBytes > kRecentSpriteBytes) {
    st().recentBytes -= SpriteBytes(recent.front());
    recent.pop_front();
  }
  return s;
}

void DropStaged() {
  Stager& sg = *st().stager;
  std::vector<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard lk(sg.mu);
    jobs.swap(sg.jobs);
  }
  // Deferred pixels are never on the stage; a decode already running ends with its last owner.
  for (const auto& j : jobs) sg.pool->Cancel(*j->task);
}

}  // namespace

void Resources::SetRoot(const std::string& dir) {
  st().root = dir;
  ClearCache();
}
const std::string& Resources::root() {
  return st().root;
}
void Resources::SetFrameworkRoot(const std::string& dir) {
  st().frameworkRoot = dir;
  ClearCache();
}
const std::string& Resources::frameworkRoot() {
  return st().frameworkRoot;
}
void Resources::ClearCache() {
  DropStaged();
  st().sprites.clear();
  st().recent.clear();
  st().recentBytes = 0;
  st().clips.clear();
  st().recentClips.clear();
  st().recentClipBytes = 0;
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
  Sprite s;
  std::string err;
  // A staged decode that failed is tried once more from the file: it may have been read while
  // the file was still on its way (the browser build fills some in after start-up).
  if (auto job = Claim(false, name)) s = std::move(job->sprite);
  if (!s) {
    auto p = Locate(name, kSpriteDirs, kSpriteExts);
    if (!p) {
      Debug::LogError("Resources: sprite '" + name + "' not found");
      return {};
    }
    s = ReadSprite(*p, name, &err);
  }
  if (!s) {
    Debug::LogError("Resources: sprite '" + name + "' could not be decoded: " + err);
    return {};
  }
  return Remember(name, std::move(s));
}

namespace {
unsigned g_filesArrived = 0;
}  // namespace

void Resources::NoteFilesArrived() {
  ++g_filesArrived;
}
unsigned Resources::filesArrived() {
  return g_filesArrived;
}

AudioClip Resources::LoadAudioClip(const std::string& name) {
  auto& cache = st().clips;
  if (auto it = cache.find(name); it != cache.end()) {
    if (AudioClip live = it->second.lock()) return live;
  }
  AudioClip c;
  std::string err;
  if (auto job = Claim(true, name)) c = std::move(job->audio);
  if (!c) {
    auto p = Locate(name, kClipDirs, kClipExts);
    if (!p) {
      Debug::LogError("Resources: audio clip '" + name + "' not found");
      return {};
    }
    std::error_code ec;
    if (fs::file_size(*p, ec) == 0 && !ec) {  // still on its way (the web page fills it in)
      Debug::Log("Resources: audio clip '" + name + "' is not in yet");
      return {};
    }
    c = ReadClip(*p, name, &err);
  }
  if (!c) {
    Debug::LogError("Resources: audio clip '" + name + "' could not be decoded: " + err);
    return {};
  }
  if (cache.size() > 64) std::erase_if(cache, [](const auto& kv) { return kv.second.expired(); });
  cache[name] = c;
  const std::size_t bytes = c->pcm.size() * sizeof(std::int16_t);
  if (bytes <= kRecentClipBytes) {
    auto& recent = st().recentClips;
    recent.push_back(c);
    st().recentClipBytes += bytes;
    while (st().recentClipBytes > kRecentClipBytes) {
      st().recentClipBytes -= recent.front()->pcm.size() * sizeof(std::int16_t);
      recent.pop_front();
    }
  }
  return c;
}

Sprite Resources::LoadSpriteDeferred(const std::string& name) {
  if (auto it = st().sprites.find(name); it != st().sprites.end()) {
    if (Sprite live = it->second.lock()) return live;
  }
  if (Staged(false, name)) return LoadSprite(name);  // decoded ahead already, or about to be
  auto p = Locate(name, kSpriteDirs, kSpriteExts);
  if (!p) {
    Debug::LogError("Resources: sprite '" + name + "' not found");
    return {};
  }
  auto job = std::make_shared<Job>();
  std::string err;
  auto bytes = ReadFile(*p);
  if (!bytes ||
      !ReadImageSize({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                     &job->width, &job->height, &err)) {
    Debug::LogError("Resources: sprite '" + name + "' could not be decoded: " + err);
    return {};
  }
  job->deferred = true;
  job->name = name;
  job->path = *p;
  job->bytes = std::move(*bytes);
  ImageData img;
  img.name = name;
  img.width = job->width;
  img.height = job->height;
  if (auto b = ReadFile(fs::path(p->string() + ".border"))) {
    std::istringstream in(*b);
    in >> img.border[0] >> img.border[1] >> img.border[2] >> img.border[3];
  }
  img.pending = std::make_shared<StagedPixels>(st().stager, job);
  Enqueue(*st().stager, {job}, false);
  return Remember(name, std::make_shared<const ImageData>(std::move(img)));
}

void Resources::Prefetch(const AssetList& assets) {
  DropStaged();
  std::vector<std::shared_ptr<Job>> add;
  auto stage = [&](bool clip, const std::string& name) {
    auto live = [&](const auto& cache) {
      auto it = cache.find(name);
      return it != cache.end() && !it->second.expired();
    };
    if (clip ? live(st().clips) : live(st().sprites)) return;  // already loaded
    if (std::any_of(add.begin(), add.end(),
                    [&](const auto& j) { return j->clip == clip && j->name == name; }))
      return;
    // A name that finds no file is left to the load, which reports it.
    auto p = clip ? Locate(name, kClipDirs, kClipExts) : Locate(name, kSpriteDirs, kSpriteExts);
    if (!p) return;
    auto job = std::make_shared<Job>();
    job->clip = clip;
    job->name = name;
    job->path = *p;
    add.push_back(std::move(job));
  };
  // Pictures first: a scene is built (and its pictures loaded) a frame before its music starts.
  for (const auto& n : assets.sprites) stage(false, n);
  for (const auto& n : assets.clips) stage(true, n);
  if (!add.empty()) Enqueue(*st().stager, add, true);
}

void Resources::RegisterSceneAssets(const std::string& scene, std::function<AssetList()> list) {
  st().sceneAssets[scene] = std::move(list);
}

void Resources::PrefetchScene(const std::string& scene) {
  auto it = st().sceneAssets.find(scene);
  if (it != st().sceneAssets.end() && it->second) Prefetch(it->second());
}

void Resources::StageStep(double seconds) {
  Stager& sg = *st().stager;
  if (sg.pool->concurrent()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The pool may hold sprite copies too: they are as much work between frames as decodes.
  while (sg.pool->RunOne() && std::chrono::steady_clock::now() < until) {
  }
}

void Resources::FinishStaged() {
  Stager& sg = *st().stager;
  std::vector<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard lk(sg.mu);
    jobs = sg.jobs;
  }
  for (const auto& j : jobs) Finish(sg, *j);
}

bool Resources::StageOne() {
  Stager& sg = *st().stager;
  std::shared_ptr<Job> next;
  {
    std::lock_guard lk(sg.mu);
    for (const auto& j : sg.jobs)
      if (!JobPool::Done(*j->task)) {
        next = j;
        break;
      }
  }
  if (!next) return false;
  Finish(sg, *next);
  return true;
}

std::size_t Resources::StagedCount() {
  Stager& sg = *st().stager;
  std::lock_guard lk(sg.mu);
  return sg.jobs.size();
}

bool Resources::HasSprite(const std::string& name) {
  return st().sprites.count(name) != 0 || Locate(name, kSpriteDirs, kSpriteExts).has_value();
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
  Context::Current().Make<State>();
}
}  // namespace detail

}  // namespace engine
