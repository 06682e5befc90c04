// corvane_native_share.h: shares a screenshot or a texture, written as a JPEG file under the
// persistent data directory, through the platform's share sheet.
#pragma once

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/routine.h"
#include "framework/core/singleton.h"

namespace corvane {

// Shares screenshots and textures through the platform's share sheet.
class CorvaneNativeShare : public SingletonMono<CorvaneNativeShare> {
  ENGINE_COMPONENT(CorvaneNativeShare)
 public:
  static constexpr const char* kShareDirName = "/datas";
  static constexpr const char* kShareFileName = "/screencapture.jpg";
  static constexpr int kJpegQuality = 75;
  static constexpr float kHandOverDelaySeconds = 0.2f;

  // The persistent data directory + "/datas", and that + "/screencapture.jpg".
  static std::string ShareDirectory();
  static std::string ShareFilePath();

  // Each call starts its own routine; none reports back.
  void ShareScreenShot(const std::string& title, const std::string& desc, const std::string& url);
  // Without a texture, exactly ShareScreenShot.
  void ShareTexture(const std::string& title, const std::string& desc, const std::string& url,
                    engine::Texture2D texture);
  // Outside the editor, the Android bridge's share sheet; in the editor nothing.
  void Share(const std::string& title, const std::string& desc, const std::string& url,
             const std::string& imagePath);

 private:
  // The routine's state; the picture is the screenshot or the given texture.
  struct Job {
    std::string dir, title, desc, url;
    engine::Texture2D texture;
    std::vector<std::uint8_t> jpeg;
    std::string path;
  };
  engine::Routine shareCoro(std::string dir, std::string title, std::string desc, std::string url);
  engine::Routine shareCoro(std::string dir, std::string title, std::string desc, std::string url,
                            engine::Texture2D texture);
  engine::Routine Run(Job job);
  static void EnsureDirectory(const std::string& dir);
  static void WriteJpeg(Job& job, const engine::ImageData& picture);
};

}  // namespace corvane
