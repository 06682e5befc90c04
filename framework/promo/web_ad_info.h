// web_ad_info.h: the promotion feed record, its entries and the local promotion switch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One promoted game: its picture and where a tap leads.
struct AdItem {
  std::string Link;   // where a tap leads
  std::string Image;  // address of the entry's picture
};

// The promotion feed: the games, the layout and the interstitial threshold.
struct WebAdInfo {
  std::vector<AdItem> Items;
  std::string Layout = "layout_normal";
  std::string cfg_show_rate = "0";  // interstitial threshold as decimal text
};

// Contents of "velto_game_ad.json" among the packaged assets.
struct VeltoGameAdConf {
  bool IsShowable = true;
};

// Read JSON text into the records: a leading or trailing byte-order mark is dropped, members
// match fields ignoring letter case, unknown members are ignored and missing ones keep their
// defaults. Malformed JSON or a member of the wrong kind throws std::runtime_error; a JSON
// value that is not an object gives nothing.
std::optional<WebAdInfo> ReadWebAdInfo(std::string_view json);
std::optional<VeltoGameAdConf> ReadVeltoGameAdConf(std::string_view json);

}  // namespace corvane
