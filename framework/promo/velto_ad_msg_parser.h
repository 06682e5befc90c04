// velto_ad_msg_parser.h: turns the promotion server's answer (JSON or anchor HTML) into a feed
// record.
#pragma once

#include <string>
#include <string_view>

#include "framework/promo/web_ad_info.h"

namespace corvane {

class VeltoAdMsgParser {
 public:
  // Named groups "link" and "imgur"; the double quotes belong to the patterns.
  static constexpr const char* partten = "<a (?<link>.*?)>(?<imgur>.*?)</a>";
  static constexpr const char* parttenLink = "href=\"(?<link>.*?)\"";
  static constexpr const char* parttenImgur = "src=\"(?<imgur>.*?)\">";

  // The record read from msg when it starts with '{' (errors of the JSON reader reach the
  // caller); otherwise an empty record with the defaults.
  static WebAdInfo ParseJson(const std::string& msg);

  // One entry per anchor that has both an href and an img src. Pictures live on the promotion
  // server: the src path is appended to its scheme and host.
  static WebAdInfo ParseHtml(const std::string& msg);
  static WebAdInfo ParseHtml(std::string_view msg, std::string_view promoBase);
};

}  // namespace corvane
