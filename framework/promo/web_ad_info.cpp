// web_ad_info.cpp: case-insensitive reading of the promotion records with nlohmann-json.
#include "framework/promo/web_ad_info.h"

#include <nlohmann/json.hpp>

#include <strings.h>
#include <stdexcept>

#include "engine/json.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;  // document order: the last of two spellings wins

// The three bytes of the UTF-8 byte-order mark, which is not part of the JSON grammar.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Loops at both ends, so repeated marks go too. The result is a view into the caller's text, which
// must outlive it.
std::string_view StripBom(std::string_view s) {
  while (s.starts_with(kBom)) s.remove_prefix(kBom.size());
  while (s.ends_with(kBom)) s.remove_suffix(kBom.size());
  return s;
}

// strcasecmp compares whole names, so "ITEMS" and "items" both match "Items", while "Item" does
// not.
bool SameName(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

[[noreturn]] void WrongKind(const std::string& member, const char* wanted) {
  throw std::runtime_error("member \"" + member + "\" is not " + wanted);
}

// Text fields take strings, and numbers or booleans as their JSON text.
void ReadText(const std::string& member, const Json& v, std::string& out) {
  // A null clears the field instead of keeping its default: "Layout": null gives an empty text,
  // not "layout_normal". The number 30 becomes "30" and true becomes "true"; a list or an object
  // throws.
  if (v.is_string())
    out = v.get<std::string>();
  else if (v.is_null())
    out.clear();
  else if (v.is_number() || v.is_boolean())
    out = v.dump();
  else
    WrongKind(member, "a text");
}

AdItem ReadItem(const Json& j) {
  AdItem item;
  for (const auto& [key, value] : j.items()) {
    if (SameName(key, "Link"))
      ReadText(key, value, item.Link);
    else if (SameName(key, "Image"))
      ReadText(key, value, item.Image);
  }
  return item;
}

// The JSON library's exceptions do not derive from std::runtime_error, so they are rethrown as
// one; callers then have a single type to catch for bad syntax and for members of the wrong kind.
Json Parse(std::string_view json) {
  json = StripBom(json);
  try {
    return engine::ParseJson(json);
  } catch (const Json::exception& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace

std::optional<WebAdInfo> ReadWebAdInfo(std::string_view json) {
  const Json j = Parse(json);
  if (!j.is_object()) return std::nullopt;
  WebAdInfo info;
  for (const auto& [key, value] : j.items()) {
    if (SameName(key, "Items")) {
      // A second spelling of the member replaces the earlier list instead of adding to it, and a
      // null leaves the list empty.
      info.Items.clear();
      if (value.is_null()) continue;
      if (!value.is_array()) WrongKind(key, "a list");
      info.Items.reserve(value.size());
      for (const Json& entry : value) {
        if (entry.is_null()) continue;  // an empty slot, not an entry
        if (!entry.is_object()) WrongKind(key, "a list of objects");
        info.Items.push_back(ReadItem(entry));
      }
    } else if (SameName(key, "Layout")) {
      ReadText(key, value, info.Layout);
    } else if (SameName(key, "cfg_show_rate")) {
      ReadText(key, value, info.cfg_show_rate);
    }
  }
  return info;
}

std::optional<VeltoGameAdConf> ReadVeltoGameAdConf(std::string_view json) {
  const Json j = Parse(json);
  if (!j.is_object()) return std::nullopt;
  VeltoGameAdConf conf;
  for (const auto& [key, value] : j.items()) {
    if (!SameName(key, "IsShowable")) continue;
    // Stricter than the text fields: null, 1 or "true" throws here.
    if (!value.is_boolean()) WrongKind(key, "true or false");
    conf.IsShowable = value.get<bool>();
  }
  return conf;
}

}  // namespace corvane
