// frame_bench.cpp: CPU time per headless frame (40 sprites, 5 texts) against a bare SDL2 loop.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/sprite_raster.h"

namespace {

using namespace engine;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Portrait-like sources: 256 × 256 gradients in a rounded mask, so every copy blends.
std::vector<Sprite> Portraits() {
  std::vector<Sprite> out;
  for (int k = 0; k < 10; ++k) {
    auto img = std::make_shared<ImageData>();
    img->name = "portrait" + std::to_string(k);
    img->width = img->height = 256;
    img->rgba.resize(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        std::uint8_t* p = &img->rgba[(std::size_t(y) * 256 + x) * 4];
        const float dx = std::max(0.0f, std::abs(x - 127.5f) - 100),
                    dy = std::max(0.0f, std::abs(y - 127.5f) - 100);
        const float d = std::sqrt(dx * dx + dy * dy);
        p[0] = std::uint8_t(x + k * 20);
        p[1] = std::uint8_t(y);
        p[2] = std::uint8_t(255 - k * 20);
        p[3] = d < 26 ? 255 : (d < 28 ? std::uint8_t((28 - d) * 127) : 0);
      }
    }
    out.push_back(img);
  }
  return out;
}

// A question screen: 5 × 8 grid of portraits (4 uses of each of 10 sources) and 5 texts.
DrawList Scene(int w, int h, const std::vector<Sprite>& portraits) {
  DrawList dl;
  dl.width = w;
  dl.height = h;
  dl.viewport = {0, 0, float(w), float(h)};
  dl.background = {0.95f, 0.93f, 0.88f, 1};
  const float s = float(w) / 640.0f;
  const float cell = 118 * s, gap = 6 * s, left = (float(w) - 5 * cell - 4 * gap) / 2;
  for (int i = 0; i < 40; ++i) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Sprite;
    c.sprite = portraits[std::size_t(i % 10)];
    c.dst = {left + float(i % 5) * (cell + gap), 150 * s + float(i / 5) * (cell + gap), cell, cell};
    if (i == 17) c.color = {1, 0.8f, 0.8f, 1};
    dl.cmds.push_back(c);
  }
  const char* texts[5] = {"第 12 题", "找出不一样的应聘者", "剩余时间 7.5", "人录取!",
                          "<color=red>错误</color> 再试一次"};
  const float sizes[5] = {36, 30, 28, 40, 26};
  for (int i = 0; i < 5; ++i) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Text;
    c.text = texts[i];
    c.fontSize = sizes[i] * s;
    c.color = {0.15f, 0.15f, 0.2f, 1};
    c.align = TextAnchor::MiddleCenter;
    c.dst = {20 * s, (i < 3 ? 20 + float(i) * 42 : 1000 + float(i - 3) * 60) * s, 600 * s, 44 * s};
    dl.cmds.push_back(c);
  }
  return dl;
}

int Round(float v) {
  return int(std::lround(v));
}

// The floor: the same textures at the same sizes, drawn by hand with the same software renderer.
class BareLoop {
 public:
  BareLoop(int w, int h, const DrawList& dl) {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    const sdl::FontFiles& fonts = sdl::SystemFonts();
    for (const DrawCmd& c : dl.cmds) {
      Item it;
      if (c.kind == DrawCmd::Kind::Sprite) {
        it.dst = {Round(c.dst.x), Round(c.dst.y), Round(c.dst.x + c.dst.w) - Round(c.dst.x),
                  Round(c.dst.y + c.dst.h) - Round(c.dst.y)};
        // A steady tint is baked into its own copy, as the engine does.
        const std::uint32_t tint = std::uint32_t(Round(c.color.r * 255)) << 16 |
                                   std::uint32_t(Round(c.color.g * 255)) << 8 |
                                   std::uint32_t(Round(c.color.b * 255));
        const auto key = std::make_tuple(c.sprite.get(), it.dst.w, it.dst.h, tint);
        auto found = sized_.find(key);
        if (found == sized_.end()) {
          auto rgba = sdl::RasterizeSprite(*c.sprite, it.dst.w, it.dst.h, false, 1);
          const unsigned tr = tint >> 16, tg = (tint >> 8) & 255, tb = tint & 255;
          for (std::size_t i = 0; tint != 0xffffffu && i + 3 < rgba.size(); i += 4) {
            rgba[i] = std::uint8_t((rgba[i] * tr + 127) / 255);
            rgba[i + 1] = std::uint8_t((rgba[i + 1] * tg + 127) / 255);
            rgba[i + 2] = std::uint8_t((rgba[i + 2] * tb + 127) / 255);
          }
          SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
              const_cast<std::uint8_t*>(rgba.data()), it.dst.w, it.dst.h, 32, it.dst.w * 4,
              SDL_PIXELFORMAT_RGBA32);
          // The renderer's own pixel format, as any careful SDL program uploads.
          SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          found = sized_.emplace(key, SDL_CreateTextureFromSurface(renderer_, argb)).first;
          SDL_FreeSurface(argb);
          SDL_FreeSurface(s);
          SDL_SetTextureBlendMode(found->second, SDL_BLENDMODE_BLEND);
        }
        it.tex = found->second;
      } else if (!fonts.regular.empty()) {
        std::string plain;  // markup tags removed: the bare loop draws one colour
        for (std::size_t i = 0; i < c.text.size(); ++i) {
          if (c.text[i] == '<') {
            i = c.text.find('>', i);
            if (i == std::string::npos) break;
          } else {
            plain += c.text[i];
          }
        }
        TTF_Font* f = TTF_OpenFontIndex(fonts.regular.c_str(), Round(c.fontSize), 2);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
            f, plain.c_str(), SDL_Color{38, 38, 51, 255}, std::uint32_t(Round(c.dst.w)));
        it.tex = SDL_CreateTextureFromSurface(renderer_, s);
        it.dst = {Round(c.dst.x + (c.dst.w - float(s->w)) / 2),
                  Round(c.dst.y + (c.dst.h - float(s->h)) / 2), s->w, s->h};
        SDL_FreeSurface(s);
        TTF_CloseFont(f);
        owned_.push_back(it.tex);
      }
      if (it.tex) items_.push_back(it);
    }
  }
  ~BareLoop() {
    for (auto& [k, t] : sized_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  // One pass over the screen: the viewport covers it, so the background is the clear.
  void Frame() {
    SDL_SetRenderDrawColor(renderer_, 242, 237, 224, 255);
    SDL_RenderClear(renderer_);
    for (const Item& it : items_) SDL_RenderCopy(renderer_, it.tex, nullptr, &it.dst);
    SDL_RenderFlush(renderer_);
  }

 private:
  struct Item {
    SDL_Texture* tex = nullptr;
    SDL_Rect dst{};
  };
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::tuple<const ImageData*, int, int, std::uint32_t>, SDL_Texture*> sized_;
  std::vector<SDL_Texture*> owned_;
  std::vector<Item> items_;
};

// Frames alternate between the engine's headless backend and the bare loop, so both see the
// same machine state; the reported time is the backend's, the floor and ratio are counters.
void BM_HeadlessFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<Sprite> portraits = Portraits();
  const DrawList dl = Scene(w, h, portraits);
  Mixer mixer;
  BackendOptions opt;
  opt.width = w;
  opt.height = h;
  auto backend = CreateHeadlessBackend(opt, mixer);
  BareLoop floor(w, h, dl);
  for (int i = 0; i < 3; ++i) {  // fill the caches: the steady state is what a frame costs
    backend->Render(dl);
    floor.Frame();
  }
  double ours = 0, bare = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    backend->Render(dl);
    const double t1 = ThreadCpuSeconds();
    floor.Frame();
    const double t2 = ThreadCpuSeconds();
    ours += t1 - t0;
    bare += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = ours / n * 1e3;
  state.counters["floor_ms"] = bare / n * 1e3;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_HeadlessFrame)
    ->Args({640, 1136})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor on its own, for reading next to the frames above.
void BM_BareLoop(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<Sprite> portraits = Portraits();
  BareLoop floor(w, h, Scene(w, h, portraits));
  for (auto _ : state) floor.Frame();
}
BENCHMARK(BM_BareLoop)->Args({640, 1136})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// First frame of a new question: every portrait and text is laid out and pre-sized anew.
void BM_ColdFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  Mixer mixer;
  BackendOptions opt;
  opt.width = w;
  opt.height = h;
  auto backend = CreateHeadlessBackend(opt, mixer);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Sprite> portraits = Portraits();  // new uids: nothing cached
    DrawList dl = Scene(w, h, portraits);
    for (DrawCmd& c : dl.cmds) c.text += std::to_string(round);
    ++round;
    state.ResumeTiming();
    backend->Render(dl);
  }
}
BENCHMARK(BM_ColdFrame)->Args({640, 1136})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
