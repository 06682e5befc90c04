// headless_backend.cpp: offscreen software rendering on a surface, fixed clock, silent mixer.
#include "engine/backends/headless/headless_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/sdl_drawer.h"
#include "engine/log.h"

namespace engine {

namespace {

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(const BackendOptions& opt, Mixer& mixer);
  ~HeadlessBackend() override;

  void PollEvents(std::vector<InputEvent>&) override {}  // the automation driver injects input
  void Render(const DrawList& frame) override;
  ImageData Capture() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Now() override { return now_; }
  void EndFrame(double dt) override;
  void SetFontFace(FontFace face) override {
    if (drawer_) drawer_->SetFontFace(face);
  }
  BackendCapabilities Capabilities() const override { return {true, false, false}; }
  bool MeasureText(const DrawCmd& cmd, float* w, float* h) override {
    return drawer_ && drawer_->MeasureText(cmd, w, h);
  }

 private:
  int width_, height_;
  double fixedDt_;
  Mixer& mixer_;
  double now_ = 0;
  double audioCarry_ = 0;  // fraction of an output frame not yet advanced
  bool ttfInit_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::SdlDrawer> drawer_;
};

HeadlessBackend::HeadlessBackend(const BackendOptions& opt, Mixer& mixer)
    : width_(std::max(1, opt.width)),
      height_(std::max(1, opt.height)),
      fixedDt_(opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0),
      mixer_(mixer) {
  // A software renderer on a plain surface needs no video driver at all.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Debug::LogError(std::string("[Render] offscreen renderer failed: ") + SDL_GetError());
    return;
  }
  sdl::FontFiles fonts = sdl::StartFonts(&ttfInit_);
  drawer_ = std::make_unique<sdl::SdlDrawer>(renderer_, fonts, opt.face);
  drawer_->SetSoftTarget(surface_);
}

HeadlessBackend::~HeadlessBackend() {
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ttfInit_) TTF_Quit();
}

void HeadlessBackend::Render(const DrawList& frame) {
  if (!drawer_) return;
  drawer_->Draw(frame, width_, height_);
  SDL_RenderFlush(renderer_);  // commands are batched: make the surface hold the frame
}

ImageData HeadlessBackend::Capture() {
  ImageData img;
  img.width = width_;
  img.height = height_;
  img.rgba.assign(std::size_t(width_) * height_ * 4, 0);
  if (surface_) {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width_ * 4);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // screens are opaque
  return img;
}

void HeadlessBackend::EndFrame(double dt) {
  now_ += fixedDt_;
  // No device pulls samples, so playback advances with the frame's time as it would audibly.
  if (dt > 0) {
    const double frames = dt * mixer_.outputRate() + audioCarry_;
    const double whole = std::floor(frames);
    audioCarry_ = frames - whole;
    if (whole > 0) mixer_.Advance(static_cast<int>(std::min(whole, 1e9)));
  }
}

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const BackendOptions& opt, Mixer& mixer) {
  return std::make_unique<HeadlessBackend>(opt, mixer);
}

}  // namespace engine
