// dump.h: a state dump of the game (`dump FILE`), looked up by object path.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Screen pixels, origin top-left.
struct PixelBox {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  // Inside `outer`, give or take `slack` pixels.
  bool Inside(const PixelBox& outer, double slack = 0.5) const {
    return x >= outer.x - slack && y >= outer.y - slack && right() <= outer.right() + slack &&
           bottom() <= outer.bottom() + slack;
  }
  bool Overlaps(const PixelBox& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
};

class Dump {
 public:
  explicit Dump(const std::filesystem::path& file);

  const std::string& name() const { return name_; }
  std::string scene() const { return doc_.at("scene").get<std::string>(); }
  // The whole document (top-level keys such as "timeScale" and "audioPlays").
  const nlohmann::json& doc() const { return doc_; }
  bool Has(const std::string& path) const { return index_.count(path) != 0; }
  bool Active(const std::string& path) const;
  bool HasComponent(const std::string& path, const std::string& type) const;
  // The object's component of type `type`; throws CheckFailure naming the dump when absent.
  const nlohmann::json& Component(const std::string& path, const std::string& type) const;
  std::string Text(const std::string& path) const;
  std::string Sprite(const std::string& path) const;
  std::string AnimatorState(const std::string& path) const;
  // The object's "rect" as laid out last.
  PixelBox Rect(const std::string& path) const;
  // Active objects named `name` under `parent` (the later ones `name[1]`, `name[2]`, ...), or
  // their descendant at `below` ("/Miss"); paths in dump order.
  std::vector<std::string> ActiveSiblings(const std::string& parent, const std::string& name,
                                          const std::string& below = "") const;
  // Active objects whose whole path matches the ECMAScript `regex`, in dump order.
  std::vector<std::string> ActiveMatching(const std::string& regex) const;
  // Active objects whose path starts with `prefix`, in dump order.
  std::vector<std::string> ActiveUnder(const std::string& prefix) const;

 private:
  const nlohmann::json& Object(const std::string& path) const;
  std::string name_;
  nlohmann::json doc_;
  std::map<std::string, size_t> index_;
};

// The test banner at the bottom of the screen (the ads SDK's overlay), if one is shown.
std::optional<PixelBox> BottomBanner(const Dump& d);

}  // namespace e2e
