// sdl_window_backend.cpp: the resizable portrait window, its renderer, input and sound device.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "engine/application.h"
#include "engine/backends/sdl/sdl_audio.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/sdl/sdl_drawer.h"
#include "engine/backends/sdl/window_events.h"
#include "engine/log.h"

namespace engine {

namespace {

class SdlWindowBackend final : public Backend {
 public:
  SdlWindowBackend(const BackendOptions& opt, Mixer& mixer)
      : opt_(opt), mixer_(mixer), events_(opt.width, opt.height) {}
  ~SdlWindowBackend() override;

  bool Open(std::string* error);

  void PollEvents(std::vector<InputEvent>& out) override;
  void Render(const DrawList& frame) override;
  ImageData Capture() override;
  int Width() const override { return opt_.width; }
  int Height() const override { return opt_.height; }
  double Now() override;
  void EndFrame(double) override {}
  void SetFontFace(FontFace face) override {
    if (drawer_) drawer_->SetFontFace(face);
    dirty_ = true;  // the shown text was laid out in the other face
  }
  BackendCapabilities Capabilities() const override { return {false, true, audio_ != nullptr}; }
  double NextFrameIn() override;
  std::uint64_t PixelsSent() const override { return pixelsSent_; }
  bool MeasureText(const DrawCmd& cmd, float* w, float* h) override {
    return drawer_ && drawer_->MeasureText(cmd, w, h);
  }

 private:
  BackendOptions opt_;
  Mixer& mixer_;
  bool videoInit_ = false, ttfInit_ = false;
  bool ownsUrlOpener_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<sdl::SdlDrawer> drawer_;
  std::unique_ptr<SdlAudioDevice> audio_;
  sdl::EventMapper events_;
  Uint64 start_ = 0;
  double freq_ = 1;
  DrawList last_;           // redrawn offscreen by Capture
  bool dirty_ = true;       // the window needs drawing whatever the frame holds
  bool presented_ = false;  // the last Render drew and presented
  bool vsync_ = false;
  bool software_ = false;         // SDL's software renderer: the window surface keeps its pixels
  std::vector<SDL_Rect> damage_;  // regions of this frame that differ from the shown one
  std::vector<SDL_Rect> sent_;    // the window's boxes they cover
  std::uint64_t pixelsSent_ = 0;
  double interval_ = 1.0 / 60;  // display refresh with vsync, else the 60 Hz cap
  double due_ = 0;              // when the next frame should start
};

std::uint64_t Area(const std::vector<SDL_Rect>& rects) {
  std::uint64_t n = 0;
  for (const SDL_Rect& r : rects) n += std::uint64_t(r.w) * std::uint64_t(r.h);
  return n;
}

// A software GL (Mesa's llvmpipe/softpipe) draws slower than SDL's own software renderer.
bool IsSoftwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const auto* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
  if (!name) return false;
  std::string n(name);
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software Rasterizer") != std::string::npos;
}

// Without a GPU render node the only GL there can be is a software one: making a GL renderer
// to find that out costs a first frame's time and tens of MiB of resident driver.
bool NoHardwareGl() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
  const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (soft && *soft && SDL_strcmp(soft, "0") != 0) return true;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0 &&
        access(e.path().c_str(), R_OK | W_OK) == 0)
      return false;
  return true;
#else
  return false;
#endif
}

bool WantsSoftwareRenderer(const BackendOptions& opt) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (hint && *hint) return SDL_strcasecmp(hint, "software") == 0;
  return opt.softwareRenderer || NoHardwareGl();
}

bool SdlWindowBackend::Open(std::string* error) {
  auto fail = [error](std::string msg) {
    if (error) *error = std::move(msg) + ": " + SDL_GetError();
    return false;
  };
  if (opt_.width <= 0 || opt_.height <= 0) {
    if (error) *error = "invalid screen size";
    return false;
  }
  // Without a display server SDL may fall back to a framebuffer, offscreen or dummy driver that
  // shows nothing; those count as a window only when asked for by name.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool named = asked && *asked;
#if !defined(__EMSCRIPTEN__)  // a browser page always has its canvas
  auto unset = [](const char* v) { return !SDL_getenv(v) || !*SDL_getenv(v); };
  if (!named && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
    if (error) *error = "no display to open a window on (DISPLAY is not set)";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail("cannot initialise SDL video");
  }
  videoInit_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !named &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    if (error)
      *error = std::string("no display to open a window on (SDL video driver ") + driver + ")";
    return false;
  }

  // Start as large as the design size, shrunk to fit the desktop's usable area (with room
  // for the title bar and borders, which the usable area does not count).
  int ww = opt_.width, wh = opt_.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double s = std::min({1.0, double(usable.w - 16) / ww, double(usable.h - 48) / wh});
    if (s > 0) {
      ww = std::max(1, int(std::lround(ww * s)));
      wh = std::max(1, int(std::lround(wh * s)));
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
  // Made for GL at once: SDL's renderer would otherwise make the page's canvas again, and each
  // resize of a canvas costs a new drawing buffer.
  flags |= SDL_WINDOW_OPENGL;
#endif
  window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                             wh, flags);
  if (!window_) return fail("cannot open a window");

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (!WantsSoftwareRenderer(opt_)) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
      Debug::LogWarning(std::string("[Render] no accelerated renderer (") + SDL_GetError() +
                        "), using the software renderer");
    } else if (IsSoftwareGl(renderer_)) {
      // A render node that is not a GPU's (or GL that ignores it): found out the long way.
      Debug::Log("[Render] the only GL is a software one: using SDL's software renderer");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    // Blit the window surface directly rather than through a (software) GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) return fail("cannot create a renderer");
  SDL_RendererInfo info;
  // SDL's software renderer reports vsync on a window it was once asked for, but its present
  // never waits: pace it with the 60 Hz tick.
  const bool haveInfo = SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ = haveInfo && (info.flags & SDL_RENDERER_SOFTWARE);
  vsync_ = haveInfo && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !software_;
  SDL_DisplayMode mode;
  if (vsync_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    interval_ = 1.0 / mode.refresh_rate;
  // Letterboxed logical screen: drawing and mouse coordinates stay in screen pixels.
  SDL_RenderSetLogicalSize(renderer_, opt_.width, opt_.height);

  sdl::FontFiles fonts = sdl::StartFonts(&ttfInit_);
  drawer_ = std::make_unique<sdl::SdlDrawer>(renderer_, fonts, opt_.face);
  drawer_->SetLetterboxed(true);
  // Frames follow the clock anyway: a sprite copy is used as soon as a worker has made it.
  drawer_->SetRepeatable(false);
#if defined(__EMSCRIPTEN__)
  // No worker threads to make sized copies on: WebGL scales every sprite instead.
  drawer_->SetScaleOnGpu(true);
#endif

  if (opt_.audio) {
    std::string warning;
    audio_ = OpenSdlAudio(mixer_, &warning);
    if (!audio_)
      Debug::LogWarning(warning.empty() ? "no audio device; running without sound" : warning);
  }
  // Creating a GL renderer hides and shows the window again: that is not the app going away.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);
  start_ = SDL_GetPerformanceCounter();
  freq_ = double(SDL_GetPerformanceFrequency());
  // Promotion and store links go to the desktop's browser (a page's own opener stays).
  if (!Application::opensUrls()) {
    ownsUrlOpener_ = true;
    Application::SetUrlOpener([](const std::string& url) {
      // The opener is a program run with the link as its argument, which the kernel caps.
      constexpr std::size_t kMaxArgument = 128 * 1024;
      if (url.size() >= kMaxArgument) {
        Debug::LogWarning("cannot open a link of " + std::to_string(url.size()) +
                          " bytes in a browser (at most 128 KiB): " + url.substr(0, 60) + "...");
        return;
      }
      if (SDL_OpenURL(url.c_str()) != 0)
        Debug::LogWarning("cannot open " + url + " in a browser: " + SDL_GetError());
    });
  }
  return true;
}

SdlWindowBackend::~SdlWindowBackend() {
  if (ownsUrlOpener_) Application::SetUrlOpener(nullptr);
  audio_.reset();   // stops the callback before anything it might touch goes away
  drawer_.reset();  // textures and fonts before their renderer and TTF_Quit
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ttfInit_) TTF_Quit();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

double SdlWindowBackend::Now() {
  return double(SDL_GetPerformanceCounter() - start_) / freq_;
}

void SdlWindowBackend::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_RENDER_DEVICE_RESET) drawer_->ReleaseTextures();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      // F11 toggles full screen on the desktop's own resolution; the picture keeps its fit.
      const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Debug::LogWarning(std::string("cannot toggle full screen: ") + SDL_GetError());
      dirty_ = true;
    }
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET ||
        e.type == SDL_WINDOWEVENT)
      dirty_ = true;  // exposed, resized or lost: what was shown is gone
    events_.Translate(e, Now(), out);
  }
  events_.Flush(Now(), out);
}

void SdlWindowBackend::Render(const DrawList& frame) {
  // An unchanged frame is already on screen: drawing it again only burns battery.
  presented_ = dirty_ || frame != last_;
  if (!presented_) return;
  if (!drawer_->composited()) {
    last_ = frame;
    dirty_ = false;
    drawer_->Draw(last_, opt_.width, opt_.height);
    SDL_RenderPresent(renderer_);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0) pixelsSent_ += std::uint64_t(ow) * oh;
    return;
  }
  // The compositor keeps the shown frame (on the window's surface at 1:1, on its own screen
  // when the window shows it scaled): only what changed is drawn, scaled and sent.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    presented_ = false;
    return;
  }
  const bool unscaled = surface->w == opt_.width && surface->h == opt_.height;
  const bool partial = !dirty_ && drawer_->Damage(frame, last_, opt_.width, opt_.height, damage_);
  if (partial && damage_.empty()) {  // nothing visible changed; last_ stays what is shown
    presented_ = false;
    return;
  }
  last_ = frame;
  const bool whole = dirty_ || !partial;
  dirty_ = false;
  drawer_->SetSoftTarget(unscaled ? surface : nullptr);
  if (whole) {
    drawer_->Draw(last_, opt_.width, opt_.height);
  } else {
    drawer_->DrawRegions(last_, opt_.width, opt_.height, damage_.data(), int(damage_.size()));
  }
  std::vector<SDL_Rect>& sent = sent_;
  sent.clear();
  if (unscaled) {
    if (!whole) sent = damage_;
  } else {
    // Letterboxed in the window at the largest scale that fits, bars in the clear colour.
    const double s = std::min(double(surface->w) / opt_.width, double(surface->h) / opt_.height);
    const int dw = std::max(1, int(std::lround(opt_.width * s)));
    const int dh = std::max(1, int(std::lround(opt_.height * s)));
    const sdl::comp::Box dest{(surface->w - dw) / 2, (surface->h - dh) / 2, dw, dh};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    sdl::comp::Picture win = sdl::comp::Picture::Screen(
        static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4);
    if (whole) {
      sdl::comp::Canvas canvas(win);
      const sdl::comp::Box all{0, 0, surface->w, surface->h};
      auto byte = [](float v) {
        return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      const Color& c = last_.clear;
      for (const sdl::comp::Box& bar :
           {sdl::comp::Box{0, 0, surface->w, dest.y},
            sdl::comp::Box{0, dest.y + dh, surface->w, surface->h - dest.y - dh},
            sdl::comp::Box{0, 0, dest.x, surface->h},
            sdl::comp::Box{dest.x + dw, 0, surface->w - dest.x - dw, surface->h}})
        canvas.Fill(all, bar, byte(c.r), byte(c.g), byte(c.b), 255, false);
      sdl::comp::ScaleScreen(drawer_->screen(), win, dest, all);
    } else {
      // Each region's scaled box, a pixel wider for the filter's reach.
      for (const SDL_Rect& r : damage_) {
        const int x0 = dest.x + int(std::floor(r.x * s)) - 1,
                  y0 = dest.y + int(std::floor(r.y * s)) - 1;
        const int x1 = dest.x + int(std::ceil((r.x + r.w) * s)) + 1;
        const int y1 = dest.y + int(std::ceil((r.y + r.h) * s)) + 1;
        const SDL_Rect box{std::max(x0, dest.x), std::max(y0, dest.y),
                           std::min(x1, dest.x + dw) - std::max(x0, dest.x),
                           std::min(y1, dest.y + dh) - std::max(y0, dest.y)};
        if (box.w <= 0 || box.h <= 0) continue;
        sdl::comp::ScaleScreen(drawer_->screen(), win, dest, {box.x, box.y, box.w, box.h});
        sent.push_back(box);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  pixelsSent_ += whole ? std::uint64_t(surface->w) * surface->h : Area(sent);
  if (whole || SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size())) != 0)
    SDL_UpdateWindowSurface(window_);
}

double SdlWindowBackend::NextFrameIn() {
  const double now = Now();
  if (presented_ && vsync_) {
    due_ = now;  // the present waited for the display; stay in step with it
    return 0;
  }
  due_ = std::max(due_ + interval_, now);  // late: start the next one now, no catching up
  return std::max(0.0, due_ - now);
}

ImageData SdlWindowBackend::Capture() {
  ImageData img;
  img.width = opt_.width;
  img.height = opt_.height;
  img.rgba.assign(std::size_t(img.width) * img.height * 4, 0);
  // The window shows the frame letterboxed and scaled: draw it again at screen size instead.
  SDL_Texture* target = SDL_RenderTargetSupported(renderer_)
                            ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, img.width, img.height)
                            : nullptr;
  if (drawer_->composited()) {  // drawn again on the compositor's own screen, at screen size
    drawer_->SetSoftTarget(nullptr);
    drawer_->Draw(last_, opt_.width, opt_.height);
    const sdl::comp::Picture& p = drawer_->screen();
    if (target) SDL_DestroyTexture(target);
    for (int y = 0; y < img.height && p; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t v = p.pixels()[std::ptrdiff_t(y) * p.pitch() + x];
        std::uint8_t* o = &img.rgba[(std::size_t(y) * img.width + x) * 4];
        o[0] = std::uint8_t(v >> 16);
        o[1] = std::uint8_t(v >> 8);
        o[2] = std::uint8_t(v);
        o[3] = 255;
      }
    dirty_ = true;  // the window's surface no longer holds what the next damage assumes
    return img;
  }
  if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
    Debug::LogError(std::string("[Render] screen capture failed: ") + SDL_GetError());
    if (target) SDL_DestroyTexture(target);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
  }
  drawer_->Draw(last_, opt_.width, opt_.height);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                           img.width * 4) != 0) {
    Debug::LogError(std::string("[Render] screen capture failed: ") + SDL_GetError());
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target);
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // screens are opaque
  return img;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlWindowBackend(const BackendOptions& opt, Mixer& mixer,
                                                std::string* error) {
  auto b = std::make_unique<SdlWindowBackend>(opt, mixer);
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace engine
