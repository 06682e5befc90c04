// promo_fuzz.cpp: libFuzzer target: feed record, local switch, JSON list and anchor-HTML list.
// Run: fuzz_promo fuzz/promo/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework/promo/velto_ad_msg_parser.h"
#include "framework/promo/web_ad_info.h"

namespace {
constexpr std::string_view kBase = "https://promo.example";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::SetLogEcho(false);  // the parser's limit message would flood the output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Malformed or mistyped text may throw; anything else (a crash, UB, a hang) is a finding.
  try {
    corvane::ReadWebAdInfo(text);
  } catch (const std::exception&) {
  }
  try {
    corvane::ReadVeltoGameAdConf(text);
  } catch (const std::exception&) {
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
