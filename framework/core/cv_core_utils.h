// cv_core_utils.h: platform services through the maker's Android utility library, with fallbacks.
#pragma once

#include <string>

namespace corvane {

// Each call is a static method of JAVA_CLASS. Every call but SocialShare turns any failure
// (no Android runtime, class or method missing, the call throwing) into its fallback result.
class CVCoreUtils {
 public:
  static constexpr const char* JAVA_CLASS = "com.quarro.cvjniutils.cvcoreutils.CVCoreUtils";

  // The packaged asset's whole text, or "" when missing or unreadable.
  static std::string ReadTextFileFromAssets(const std::string& fileName);
  static std::string GetAppName();                            // "unknown" on failure
  static std::string GetAppVersion();                         // "unknown" on failure
  static std::string GetDeviceCRC();                          // "unknown" on failure
  static std::string EncodeBase64(const std::string& value);  // "" on failure
  static std::string DecodeBase64(const std::string& value);  // "" on failure
  // Native alert; in the editor a warning "[title]desc" instead. Never fails.
  static void ShowAlertDialog(const std::string& title, const std::string& desc);
  // The system share sheet with "desc url" or "【title】\ndesc url" and the image file.
  // Throws (services::android::JavaException, a std::runtime_error) when the share cannot be
  // made: always outside Android, and for a missing image file.
  static void SocialShare(const std::string& title, const std::string& desc, const std::string& url,
                          const std::string& imagePath);
  // The share text as SocialShare builds it.
  static std::string ShareText(const std::string& title, const std::string& desc,
                               const std::string& url);
};

}  // namespace corvane
