// cv_core_utils_java.h: our stand-in for the maker's utility class
// "com.quarro.cvjniutils.cvcoreutils.CVCoreUtils": packaged assets, app facts, a device
// checksum, Base64, and an alert and a share sheet drawn as in-game overlays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/android/java_bridge.h"

namespace services::android {

class CoreUtilsJava {
 public:
  static constexpr const char* kClassName = "com.quarro.cvjniutils.cvcoreutils.CVCoreUtils";
  static constexpr const char* kAlertObject = "AndroidAlertDialog";
  static constexpr const char* kShareObject = "AndroidShareSheet";

  // The class with its eight static methods:
  //   readTextFileFromAssets(activity, name)   getAppName(activity)   getAppVersion(activity)
  //   getDeviceCRC()   encodeBase64(text)   decodeBase64(text)
  //   showAlertDialog(activity, title, desc)   openShareDialog(activity, text, imagePath)
  static JavaClassDef ClassDef();

  // The Java methods' work, callable directly.
  // Reads <assets>/<name>; java.io.FileNotFoundException for a missing file or a name that
  // leaves the assets folder.
  static std::string ReadAsset(const std::string& name);
  // Decimal CRC-32 of the machine id (/etc/machine-id, else the host name).
  static std::string DeviceChecksum();
  static std::string Base64Encode(std::string_view bytes);
  // java.lang.IllegalArgumentException for text that is not Base64.
  static std::string Base64Decode(std::string_view text);
  static void ShowAlert(const std::string& title, const std::string& desc);
  static void OpenShareSheet(const std::string& text, const std::string& imagePath);

  // The last share sheet's contents (tests and the automation dump).
  struct Share {
    std::string text;
    std::string imagePath;
  };
  static const Share& lastShare();
  static int shareCount();
};

std::uint32_t Crc32(std::string_view bytes);

}  // namespace services::android
