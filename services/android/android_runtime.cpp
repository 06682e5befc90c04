// android_runtime.cpp: the simulated activity's identity and files directory.
#include "services/android/android_runtime.h"

#include <filesystem>

#include "engine/application.h"

namespace services::android {

// Checks for the android profile and supplies the files directory under the persistent data path,
// creating it if absent.
bool Available() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string FilesDir() {
  std::filesystem::path dir =
      std::filesystem::path(engine::Application::persistentDataPath()) / "android" / "files";
  // Errors are dropped; the path is returned even if creation failed.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

}  // namespace services::android
