// web_share.h: the browser's share sheet (Web Share API) for the share service (web builds).
#pragma once

#include <string>

namespace services::web {

// Shares the picture at imagePath (a JPEG in the app's files) with the text: as a file
// through navigator.share where the browser can share files, else as a download of the picture.
void Share(const std::string& text, const std::string& imagePath);

}  // namespace services::web
