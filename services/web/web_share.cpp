// web_share.cpp: hands the share file and text to navigator.share, or downloads the picture.
#include "services/web/web_share.h"

#include <emscripten.h>

namespace services::web {
namespace {

// clang-format off
EM_JS(void, JsShare, (const char* text, const char* path), {
  var t = UTF8ToString(text), p = UTF8ToString(path);
  var record = { text: t, path: p, via: "" };
  Module.deskpickShares = Module.deskpickShares || [];
  Module.deskpickShares.push(record);
  var file = null;
  if (p) {
    // If the read throws, file stays null and the call goes on: navigator.share is offered the
    // text alone, and without navigator.share nothing is opened.
    try {
      var bytes = FS.readFile(p);
      // "shots/a.jpg" gives the name "a.jpg"; a path ending in a slash leaves an empty last part
      // and takes the fallback name.
      file = new File([bytes], p.split("/").pop() || "screencapture.jpg", { type: "image/jpeg" });
    } catch (e) { console.error("share: cannot read " + p + ": " + e); }
  }
  var data = file ? { files: [file], text: t } : { text: t };
  if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
    record.via = "share";
    navigator.share(data).catch(function(e) { console.log("share: " + e); });
  } else if (file) {
    // The download carries the picture alone; the text stays behind in the record.
    record.via = "download";
    var a = document.createElement("a");
    a.href = URL.createObjectURL(file);
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }
});
// clang-format on

}  // namespace

// The pointers need to last just for this call, because JsShare copies both strings first.
void Share(const std::string& text, const std::string& imagePath) {
  JsShare(text.c_str(), imagePath.c_str());
}

}  // namespace services::web
