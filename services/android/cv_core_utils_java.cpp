// cv_core_utils_java.cpp: the utility class's static methods and its two overlays.
#include "services/android/cv_core_utils_java.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/stores.h"
#if defined(__EMSCRIPTEN__)
#include "services/web/web_share.h"
#endif

namespace services::android {
namespace {

namespace fs = std::filesystem;

// Does the work behind a Java utility class in C++ and exposes it as a table of static methods.
// ClassDef() maps each Java method name to a lambda that checks its arguments, then calls the
// matching function, and failures travel back as JavaException with a Java class name. Alerts and
// share sheets are built on a full-screen root that replaces an earlier one of the same name and
// needs a world. Opened shares are recorded in one per-run Shares, which lastShare() and
// shareCount() read.
struct Shares {
  CoreUtilsJava::Share last;
  int count = 0;
};
Shares& shares() {
  return engine::PerRun<Shares>();
}

// Returns a reference into args, so the result must not outlive them. A missing or wrongly typed
// argument raises IllegalArgumentException, while a Java null, held as monostate, raises
// NullPointerException.
const std::string& Text(const JArgs& args, std::size_t i) {
  if (i >= args.size())
    throw JavaException("java.lang.IllegalArgumentException", "missing argument");
  if (auto* s = std::get_if<std::string>(&args[i])) return *s;
  if (std::holds_alternative<std::monostate>(args[i]))
    throw JavaException("java.lang.NullPointerException", "argument " + std::to_string(i));
  throw JavaException("java.lang.IllegalArgumentException", "argument is not a String");
}

void RequireActivity(const JArgs& args) {
  const JavaObjectPtr* a = args.empty() ? nullptr : std::get_if<JavaObjectPtr>(&args[0]);
  // An empty list, a first argument that isn't an object and a null object pointer all end up
  // here; an object of another class gets the next error instead.
  if (!a || !*a) throw JavaException("java.lang.NullPointerException", "activity is null");
  if ((*a)->className() != "android.app.Activity")
    throw JavaException("java.lang.IllegalArgumentException", "not an Activity");
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that can't be opened gives the same empty string as an empty file. DeviceChecksum()
  // relies on this to move on to its next source.
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

engine::Text* AddLabel(engine::GameObject* parent, const char* name, const std::string& text,
                       float size, engine::Color color) {
  auto* o = engine::CreateObject(name, parent);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  // Titles, messages and shared text come from the caller, so markup in them is shown literally.
  t->richText = false;
  return t;
}

// A surviving full-screen root whose shade takes every tap below it; replaces an older one.
engine::GameObject* OverlayRoot(const char* name) {
  // Callers turn this null into BadTokenException, the error Android raises when a dialog has no
  // window.
  if (!engine::World::TryGet()) return nullptr;
  // Removed at once so that the name belongs to a single root when the new one is created.
  if (auto* old = engine::World::Get().FindByName(name)) engine::DestroyImmediate(old);
  auto* root = engine::CreateObject(name);
  root->rect.Stretch();
  engine::DontDestroyOnLoad(root);
  root->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.55f};
  return root;
}

engine::GameObject* AddButton(engine::GameObject* parent, const char* name, const char* label,
                              engine::GameObject* closes) {
  auto* b = engine::CreateObject(name, parent);
  b->AddComponent<engine::Image>()->color = engine::Color{0.0f, 0.52f, 0.47f, 1};
  // A Ref instead of a raw pointer, because the overlay may already have been replaced or
  // destroyed when the listener runs.
  engine::Ref<engine::GameObject> target(closes);
  b->AddComponent<engine::Button>()->AddListener([target] {
    // Uses Destroy() and not DestroyImmediate(): the button sits inside the object being closed,
    // and its own listener is still running.
    if (auto* t = target.get()) engine::Destroy(t);
  });
  AddLabel(b, "Label", label, 30, engine::Color::White())->gameObject()->rect.Stretch();
  return b;
}

constexpr engine::Color kCard{0.98f, 0.98f, 0.98f, 1};
constexpr engine::Color kInk{0.13f, 0.13f, 0.13f, 1};

}  // namespace

// Standard reflected CRC-32, worked out bit by bit without a table. The text "123456789" gives
// 0xCBF43926, and empty input gives 0.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is mixed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string CoreUtilsJava::ReadAsset(const std::string& name) {
  const fs::path rel(name);
  // Empty names, absolute paths and names with a ".." part are refused before the disk is touched.
  // "a/../b" is refused too, although it would stay inside the folder; "a..b" is a plain name and
  // passes.
  bool inside = !name.empty() && rel.is_relative();
  for (const auto& part : rel)
    if (part == "..") inside = false;
  // The package's assets hold the app's files and, under them, the framework's own.
  fs::path file = fs::path(engine::Resources::root()) / rel;
  std::error_code ec;
  // The app's own file wins; the framework folder is tried when the app has no regular file of
  // that name. The error_code overload makes a failed lookup count as not found instead of
  // throwing a C++ exception.
  if (inside && !fs::is_regular_file(file, ec) && !engine::Resources::frameworkRoot().empty())
    file = fs::path(engine::Resources::frameworkRoot()) / rel;
  if (!inside || !fs::is_regular_file(file, ec))
    throw JavaException("java.io.FileNotFoundException", name);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw JavaException("java.io.IOException", "cannot open " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string CoreUtilsJava::DeviceChecksum() {
  std::string id = ReadFile("/etc/machine-id");
  // Each source is tried when the one before was missing or empty. The text is hashed as read,
  // including a trailing newline, so trimming it would change the checksum.
  if (id.empty()) id = ReadFile("/proc/sys/kernel/hostname");
  if (id.empty()) id = "deskpick-device";
  return std::to_string(Crc32(id));
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string CoreUtilsJava::Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                      std::uint8_t(bytes[i + 2]);
    // Takes the 24 bits six at a time from the top: "Man" is 0x4D616E, which splits into 19, 22, 5
    // and 46, or "TWFu".
    for (int s = 18; s >= 0; s -= 6) out += kB64[(v >> s) & 63];
  }
  // One or two bytes are left over. "M" becomes "TQ==" and "Ma" becomes "TWE=", with the missing
  // low bits as zeros.
  if (std::size_t rest = bytes.size() - i) {
    std::uint32_t v = std::uint8_t(bytes[i]) << 16;
    if (rest == 2) v |= std::uint8_t(bytes[i + 1]) << 8;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += rest == 2 ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string CoreUtilsJava::Base64Decode(std::string_view text) {
  auto bad = [] { return JavaException("java.lang.IllegalArgumentException", "bad base-64"); };
  // Unpadded text is refused here; empty text passes and decodes to an empty string.
  if (text.size() % 4 != 0) throw bad();
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    int pad = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      int d;
      if (c == '=') {
        // Padding only in the last group's last one or two places.
        if (i + 4 != text.size() || k < 2) throw bad();
        ++pad;
        d = 0;
      } else {
        // A letter after padding is an error, so "TQ=A" is refused.
        if (pad) throw bad();
        // The search covers just the 64 letters, so a NUL character in the text can't match the
        // array's terminator.
        const char* at = std::char_traits<char>::find(kB64, 64, c);
        if (!at) throw bad();
        d = static_cast<int>(at - kB64);
      }
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    // Padding decides how many bytes the group yields: "TWFu" gives three, "TWE=" two and "TQ=="
    // one.
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

void CoreUtilsJava::ShowAlert(const std::string& title, const std::string& desc) {
  auto* root = OverlayRoot(kAlertObject);
  if (!root) throw JavaException("android.view.WindowManager$BadTokenException", "no window");
  auto* card = engine::CreateObject("Card", root);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {520, 340});
  card->AddComponent<engine::Image>()->color = kCard;
  auto* t = AddLabel(card, "Title", title, 36, kInk);
  t->bold = true;
  t->gameObject()->rect.Place({0.5f, 1}, {0, -50}, {460, 60});
  AddLabel(card, "Message", desc, 28, kInk)
      ->gameObject()
      ->rect.Place({0.5f, 0.5f}, {0, 10}, {460, 150});
  AddButton(card, "OkButton", "OK", root)->rect.Place({0.5f, 0}, {0, 50}, {200, 64});
}

void CoreUtilsJava::OpenShareSheet(const std::string& text, const std::string& imagePath) {
  std::error_code ec;
  // Checked before any overlay is touched, so a bad path leaves an open sheet and the recorded
  // share as they were. An empty path means a share without a picture.
  if (!imagePath.empty() && !fs::is_regular_file(imagePath, ec))
    throw JavaException("java.io.FileNotFoundException", imagePath);
#if defined(__EMSCRIPTEN__)
  // The browser has a share sheet of its own (other profiles keep the drawn stand-in).
  if (engine::Application::platform() == engine::RuntimePlatform::Web) {
    web::Share(text, imagePath);
    shares().last = Share{text, imagePath};
    ++shares().count;
    return;
  }
#endif
  auto* root = OverlayRoot(kShareObject);
  if (!root) throw JavaException("android.view.WindowManager$BadTokenException", "no window");
  auto* sheet = engine::CreateObject("Sheet", root);
  sheet->rect.Place({0.5f, 0}, {0, 0}, {640, 520});  // a bottom sheet, as Android shows it
  sheet->AddComponent<engine::Image>()->color = kCard;
  AddLabel(sheet, "Caption", "Share via", 30, kInk)
      ->gameObject()
      ->rect.Place({0.5f, 1}, {0, -36}, {600, 50});
  if (!imagePath.empty()) {
    std::string bytes = ReadFile(imagePath);
    auto* img = engine::CreateObject("Preview", sheet);
    img->rect.Place({0, 1}, {40, -100}, {176, 312});  // the screenshot keeps its portrait shape
    auto* raw = img->AddComponent<engine::RawImage>();
    // The span only views bytes, so that string has to stay alive until decoding is done.
    auto decoded = engine::DecodeImage(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // A picture that doesn't decode leaves the preview without a texture, and the sheet still
    // opens.
    if (decoded.width > 0) raw->texture = std::make_shared<engine::ImageData>(std::move(decoded));
  }
  auto* body = AddLabel(sheet, "Text", text, 24, kInk);
  body->alignment = engine::TextAnchor::UpperLeft;
  body->gameObject()->rect.Place({0, 1}, {244, -104}, {360, 300});
  AddButton(sheet, "CancelButton", "Cancel", root)->rect.Place({1, 0}, {-36, 30}, {200, 64});
  // Recorded once the sheet is built, so a call that threw earlier isn't counted. Pressing Cancel
  // later doesn't take the share back.
  shares().last = Share{text, imagePath};
  ++shares().count;
}

// Refers to the live record, which the next share overwrites. Before the first share both texts
// are empty, and shareCount() is what tells that apart from an empty share.
const CoreUtilsJava::Share& CoreUtilsJava::lastShare() {
  return shares().last;
}
int CoreUtilsJava::shareCount() {
  return shares().count;
}

JavaClassDef CoreUtilsJava::ClassDef() {
  JavaClassDef c;
  auto& m = c.staticMethods;
  m["readTextFileFromAssets"] = [](const JArgs& a) -> JValue {
    RequireActivity(a);
    // The activity takes index 0, so the method's own arguments start at 1; the Base64 methods
    // take no activity and read index 0.
    return ReadAsset(Text(a, 1));
  };
  m["getAppName"] = [](const JArgs& a) -> JValue {
    RequireActivity(a);
    return engine::Application::productName();
  };
  m["getAppVersion"] = [](const JArgs& a) -> JValue {
    RequireActivity(a);
    return engine::Application::version();
  };
  m["getDeviceCRC"] = [](const JArgs&) -> JValue { return DeviceChecksum(); };
  m["encodeBase64"] = [](const JArgs& a) -> JValue { return Base64Encode(Text(a, 0)); };
  m["decodeBase64"] = [](const JArgs& a) -> JValue { return Base64Decode(Text(a, 0)); };
  m["showAlertDialog"] = [](const JArgs& a) -> JValue {
    RequireActivity(a);
    ShowAlert(Text(a, 1), Text(a, 2));
    return {};
  };
  m["openShareDialog"] = [](const JArgs& a) -> JValue {
    RequireActivity(a);
    OpenShareSheet(Text(a, 1), Text(a, 2));
    return {};
  };
  return c;
}

}  // namespace services::android

void services::stores::CoreUtilsShares(engine::Context& c) {
  // Creates the record that shares() looks up through PerRun, so the last share and the count
  // belong to one run's context.
  c.Make<services::android::Shares>();
}
