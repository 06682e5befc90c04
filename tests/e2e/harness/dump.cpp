// dump.cpp: dumps indexed by path once, so that checks read like the scripts that made them.
#include "tests/e2e/harness/dump.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/record.h"

namespace e2e {

// Reads a JSON dump once, maps each object's path to its position in "objects", and answers
// queries from the two. Lookups of one object go through Object, which fails with the dump's name;
// Component builds on it, and Text, Sprite and AnimatorState build on Component. The list queries
// scan the array instead, so their results keep dump order and leave out inactive objects.
// BottomBanner combines these public queries.
Dump::Dump(const std::filesystem::path& file)
    : name_(file.filename().string()), doc_(ReadJsonFile(file)) {
  Expect(doc_.contains("objects") && doc_["objects"].is_array(), name_ + ": no object list");
  const auto& objects = doc_["objects"];
  // Positions, unlike pointers, stay valid when a Dump is copied. If a path occurs twice, the
  // later object wins here, while the list queries still see both.
  for (size_t i = 0; i < objects.size(); ++i) index_[objects[i].at("path").get<std::string>()] = i;
}

const nlohmann::json& Dump::Object(const std::string& path) const {
  auto it = index_.find(path);
  Expect(it != index_.end(), name_ + " has no object " + path);
  // On a const document operator[] requires the key to exist; the constructor has checked that it
  // does.
  return doc_["objects"][it->second];
}

bool Dump::Active(const std::string& path) const {
  // An object missing from the dump counts as inactive instead of failing, so a check for "not
  // active" also passes when the object is not there at all.
  return Has(path) && Object(path).at("active").get<bool>();
}

bool Dump::HasComponent(const std::string& path, const std::string& type) const {
  return Has(path) && Object(path).at("components").contains(type);
}

const nlohmann::json& Dump::Component(const std::string& path, const std::string& type) const {
  const auto& components = Object(path).at("components");
  Expect(components.contains(type), name_ + ": " + path + " has no " + type);
  return components[type];
}

std::string Dump::Text(const std::string& path) const {
  return Component(path, "Text").at("text").get<std::string>();
}

std::string Dump::Sprite(const std::string& path) const {
  return Component(path, "Image").at("sprite").get<std::string>();
}

std::string Dump::AnimatorState(const std::string& path) const {
  return Component(path, "Animator").at("state").get<std::string>();
}

PixelBox Dump::Rect(const std::string& path) const {
  const auto& r = Object(path).at("rect");
  Expect(r.is_array() && r.size() == 4, name_ + ": " + path + " has no rect");
  return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// With name "Hire" and below "/Miss", both "P/Hire/Miss" and "P/Hire[2]/Miss" under parent "P"
// match, but "P/HireX/Miss" does not.
std::vector<std::string> Dump::ActiveSiblings(const std::string& parent, const std::string& name,
                                              const std::string& below) const {
  const std::string head = parent + "/" + name;
  auto matches = [&](const std::string& path) {
    // The length test comes first: it keeps the head and the tail from overlapping and the
    // unsigned subtractions below from wrapping round.
    if (path.size() < head.size() + below.size() || path.compare(0, head.size(), head) != 0 ||
        path.compare(path.size() - below.size(), below.size(), below) != 0)
      return false;
    // Between the name and `below`: nothing, or "[n]".
    const std::string index = path.substr(head.size(), path.size() - head.size() - below.size());
    // The size test refuses an empty "[]"; "[12]" passes.
    return index.empty() || (index.size() > 2 && index.front() == '[' && index.back() == ']' &&
                             std::all_of(index.begin() + 1, index.end() - 1, [](char c) {
                               return std::isdigit(static_cast<unsigned char>(c));
                             }));
  };
  std::vector<std::string> out;
  for (const auto& o : doc_["objects"]) {
    const std::string path = o.at("path").get<std::string>();
    if (o.at("active").get<bool>() && matches(path)) out.push_back(path);
  }
  return out;
}

// A plain prefix test with no stop at "/": "A/B" collects "A/B" itself, "A/B/C" and also "A/Bc".
std::vector<std::string> Dump::ActiveUnder(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& o : doc_["objects"]) {
    const std::string path = o.at("path").get<std::string>();
    if (o.at("active").get<bool>() && path.rfind(prefix, 0) == 0) out.push_back(path);
  }
  return out;
}

}  // namespace e2e

namespace e2e {

// regex_match must cover the whole path, and literal brackets such as those in "Hire[1]" need
// escaping in the pattern.
std::vector<std::string> Dump::ActiveMatching(const std::string& regex) const {
  const std::regex re(regex);
  std::vector<std::string> out;
  for (const auto& o : doc_["objects"]) {
    const std::string path = o.at("path").get<std::string>();
    if (o.at("active").get<bool>() && std::regex_match(path, re)) out.push_back(path);
  }
  return out;
}

// Keeps the lowest overlay that is not full screen, then drops it if its top edge lies above the
// canvas centre. On a canvas 1920 high starting at 0 the limit is 960: a banner at y 1770 is
// returned, one at y 0 gives nullopt.
std::optional<PixelBox> BottomBanner(const Dump& d) {
  std::optional<PixelBox> found;
  for (const std::string& path : d.ActiveMatching("AdsSdkOverlay/[^/]+")) {
    // A creative without a "fullScreen" key is taken as full screen and skipped.
    if (!d.HasComponent(path, "AdCreative") ||
        d.Component(path, "AdCreative").value("fullScreen", true))
      continue;
    const PixelBox r = d.Rect(path);
    // y grows downwards, so the larger y is the lower banner; on a tie the first one stays.
    if (!found || r.y > found->y) found = r;
  }
  // A banner at the top is none of a bottom layout's business.
  if (found && found->y < d.Rect("Canvas").cy()) return std::nullopt;
  return found;
}

}  // namespace e2e
