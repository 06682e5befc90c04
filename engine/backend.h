// backend.h: what a platform backend (window or headless) provides to the engine loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/image.h"
#include "engine/render.h"

namespace engine {

// A pointer, wheel, touch or app event from the platform.
struct InputEvent {
  enum class Type {
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    Touches,
    Pause,
    Focus,
    Quit,
    Resize,
    Back  // the desktop's Esc (a phone's back key): presses the screen's back button
  };
  Type type = Type::PointerMove;
  float x = 0, y = 0;  // screen pixels, y down (Wheel: where the pointer is)
  int touches = 0;     // Touches: number of fingers held
  bool on = false;     // Pause / Focus state
  float wheel = 0;     // Wheel: notches, positive away from the user
};

// How a backend is made; the fields a backend has no use for are ignored by it.
struct BackendOptions {
  int width = 640;  // screen (window client area) in pixels
  int height = 1136;
  double fixedDt = 1.0 / 60.0;  // step of a fixed-step clock
  FontFace face = FontFace::SimplifiedChinese;
  std::string title = "corvane-app";
  bool audio = true;              // open an audio device, when the backend has one
  bool softwareRenderer = false;  // SDL's software renderer instead of the GPU
};

// What a backend can do; the runner asks this instead of which backend it is.
struct BackendCapabilities {
  bool fixedStep = false;     // Now() advances by the fixed step per frame, not with real time
  bool playerWindow = false;  // a window a player sees: it can go to the background
  bool audioDevice = false;   // a device thread renders from the mixer (it must outlive it)
};

// What the frame loop needs of a platform: events, drawing, audio, capture.
class Backend {
 public:
  virtual ~Backend() = default;
  // Platform events since the last call, in order.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Draws the frame and shows it (headless: draws offscreen).
  virtual void Render(const DrawList& frame) = 0;
  // Pixels of the last rendered frame, RGBA top to bottom.
  virtual ImageData Capture() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Monotonic unscaled seconds (headless: advanced by the fixed step).
  virtual double Now() = 0;
  // Called once per frame after rendering; headless advances its clock and the silent mixer.
  virtual void EndFrame(double dt) = 0;
  virtual void SetFontFace(FontFace face) = 0;
  virtual BackendCapabilities Capabilities() const = 0;
  // Seconds until the next frame is due, asked after each frame. The native loop waits this
  // long; headless runs and browsers (paced by the page) get 0.
  virtual double NextFrameIn() { return 0; }
  // Pixel size of a text command as it would be drawn (wrapped at dst.w); false when this
  // backend has no fonts.
  virtual bool MeasureText(const DrawCmd& /*text*/, float* /*w*/, float* /*h*/) { return false; }
  // Screen pixels sent to the display so far (a window's partial updates count their boxes);
  // for the benchmarks' frame figures. 0 where nothing is sent.
  virtual std::uint64_t PixelsSent() const { return 0; }
};

}  // namespace engine
