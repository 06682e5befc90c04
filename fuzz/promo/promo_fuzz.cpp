// promo_fuzz.cpp: libFuzzer target: feed record, local switch, JSON list and anchor-HTML list.
// Run: fuzz_promo fuzz/promo/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "framework/promo/velto_ad_msg_parser.h"
#include "framework/promo/web_ad_info.h"
#include "framework/stores.h"
#include "fuzz/fuzz_context.h"

namespace {
constexpr std::string_view kBase = "https://promo.example";

// What the feed reader accepted, written out as a feed, reads back the same.
void RoundTrip(const corvane::WebAdInfo& info) {
  nlohmann::ordered_json j = {{"Items", nlohmann::ordered_json::array()},
                              {"Layout", info.Layout},
                              {"cfg_show_rate", info.cfg_show_rate}};
  for (const auto& item : info.Items)
    j["Items"].push_back({{"Link", item.Link}, {"Image", item.Image}});
  std::string text;
  try {
    text = j.dump();
  } catch (const nlohmann::json::type_error&) {
    return;  // not UTF-8: a feed cannot carry it back
  }
  auto back = corvane::ReadWebAdInfo(text);
  if (!back || back->Layout != info.Layout || back->cfg_show_rate != info.cfg_show_rate ||
      back->Items.size() != info.Items.size())
    std::abort();
  for (std::size_t i = 0; i < info.Items.size(); ++i)
    if (back->Items[i].Link != info.Items[i].Link || back->Items[i].Image != info.Items[i].Image)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  engine::SetLogEcho(false);  // the parser's limit message would flood the output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Malformed or mistyped text may throw; anything else (a crash, UB, a hang) is a finding.
  std::optional<corvane::WebAdInfo> info;
  try {
    info = corvane::ReadWebAdInfo(text);
  } catch (const std::exception&) {
  }
  if (info) RoundTrip(*info);
  std::optional<corvane::VeltoGameAdConf> conf;
  try {
    conf = corvane::ReadVeltoGameAdConf(text);
  } catch (const std::exception&) {
  }
  if (conf) {
    auto back = corvane::ReadVeltoGameAdConf(conf->IsShowable ? R"({"IsShowable":true})"
                                                              : R"({"IsShowable":false})");
    if (!back || back->IsShowable != conf->IsShowable) std::abort();
  }
  try {
    corvane::VeltoAdMsgParser::ParseJson(text);
  } catch (const std::exception&) {
  }
  const corvane::WebAdInfo html = corvane::VeltoAdMsgParser::ParseHtml(text, kBase);
  for (const corvane::AdItem& item : html.Items) {
    // Every picture stays on the promotion server, every entry has a link.
    if (item.Link.empty() || !std::string_view(item.Image).starts_with(std::string(kBase) + "/"))
      std::abort();
    if (item.Link.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
