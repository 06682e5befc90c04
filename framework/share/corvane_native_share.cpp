// corvane_native_share.cpp: the share routine: directory, end-of-frame capture, JPEG file,
// a frame and 0.2 s, then the hand-over.
#include "framework/share/corvane_native_share.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/application.h"
#include "engine/backend.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "framework/core/cv_core_utils.h"

namespace corvane {
namespace fs = std::filesystem;

// Joined without a separator, here and in ShareFilePath, so the pieces have to bring their own
// slashes.
std::string CorvaneNativeShare::ShareDirectory() {
  return engine::Application::persistentDataPath() + kShareDirName;
}

std::string CorvaneNativeShare::ShareFilePath() {
  return ShareDirectory() + kShareFileName;
}

void CorvaneNativeShare::ShareScreenShot(const std::string& title, const std::string& desc,
                                         const std::string& url) {
  StartCoroutine(shareCoro(ShareDirectory(), title, desc, url));
}

void CorvaneNativeShare::ShareTexture(const std::string& title, const std::string& desc,
                                      const std::string& url, engine::Texture2D texture) {
  // Without a picture the share falls back to a capture of the screen.
  if (!texture) {
    ShareScreenShot(title, desc, url);
    return;
  }
  StartCoroutine(shareCoro(ShareDirectory(), title, desc, url, std::move(texture)));
}

void CorvaneNativeShare::Share(const std::string& title, const std::string& desc,
                               const std::string& url, const std::string& imagePath) {
  // In the editor the routine still writes the JPEG file; just the hand-over is skipped.
  if (engine::Application::isEditor()) return;
  CVCoreUtils::SocialShare(title, desc, url, imagePath);
}

// The texts are taken by value and moved into the Job that Run keeps in its coroutine frame. Run
// is suspended over several frames, and references to the caller's strings could dangle by then.
engine::Routine CorvaneNativeShare::shareCoro(std::string dir, std::string title, std::string desc,
                                              std::string url) {
  // The fifth member, the texture, stays empty, which makes Run capture the screen.
  return Run(Job{std::move(dir), std::move(title), std::move(desc), std::move(url), {}, {}, {}});
}

engine::Routine CorvaneNativeShare::shareCoro(std::string dir, std::string title, std::string desc,
                                              std::string url, engine::Texture2D texture) {
  return Run(Job{std::move(dir),
                 std::move(title),
                 std::move(desc),
                 std::move(url),
                 std::move(texture),
                 {},
                 {}});
}

void CorvaneNativeShare::EnsureDirectory(const std::string& dir) {
  // With an error code the check returns false instead of throwing, so a missing directory simply
  // leads on to its creation.
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return;
  engine::Debug::Log("create temp screenshot directory");
  fs::create_directories(dir);  // throws with the reason; the routine then ends here
}

void CorvaneNativeShare::WriteJpeg(Job& job, const engine::ImageData& picture) {
  // Four bytes per pixel: 1080 x 1920 needs exactly 8294400. The factors are widened before they
  // are multiplied, so a large picture cannot overflow int.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
    throw std::runtime_error("[CorvaneNativeShare]the picture has no readable pixels");
  job.jpeg = engine::EncodeJpeg(picture, kJpegQuality);
  if (job.jpeg.empty()) throw std::runtime_error("[CorvaneNativeShare]JPEG encoding failed");
  // Set once encoding has succeeded; Run later hands this path to Share.
  job.path = job.dir + kShareFileName;
  // Replaced whole, so a share sheet never reads half a picture.
  const std::string bytes(job.jpeg.begin(), job.jpeg.end());
  if (!engine::AtomicWriteFile(job.path, bytes))
    throw std::runtime_error("[CorvaneNativeShare]cannot write " + job.path);
}

// Errors end the routine before the hand-over (the engine logs them); no dialog opens then.
engine::Routine CorvaneNativeShare::Run(Job job) {
  EnsureDirectory(job.dir);
  // The capture must wait until the frame has been drawn. The texture branch waits as well, so
  // both follow the same timing.
  co_await engine::WaitForEndOfFrame{};

  if (job.texture) {
    WriteJpeg(job, *job.texture);
  } else {
    engine::Backend* backend = engine::World::Get().backend();
    if (!backend) throw std::runtime_error("[CorvaneNativeShare]no screen to capture");
    const engine::ImageData shot = backend->Capture();
    // Tested before WriteJpeg, which would also refuse an empty shot but with a less telling
    // message.
    if (shot.width == 0) throw std::runtime_error("[CorvaneNativeShare]no frame has been drawn");
    WriteJpeg(job, shot);
  }
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{kHandOverDelaySeconds};

  // The job lives until the routine ends, so its large buffers are let go before the hand-over.
  // Clearing alone would keep the vector's capacity, hence shrink_to_fit; the reset drops the
  // job's hold on the texture.
  job.jpeg.clear();
  job.jpeg.shrink_to_fit();
  job.texture.reset();
  Instance()->Share(job.title, job.desc, job.url, job.path);
}

}  // namespace corvane
