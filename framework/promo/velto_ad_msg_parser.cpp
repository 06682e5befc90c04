// velto_ad_msg_parser.cpp: the JSON form through the feed reader, the anchor form through PCRE2.
#include "framework/promo/velto_ad_msg_parser.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/promo/velto_ad_adc.h"

namespace corvane {

namespace {

// Lazy groups against a long text without a closing "</a>" backtrack quadratically; this
// bounds one search, well above what any real list needs.
constexpr uint32_t kMatchLimit = 5'000'000;

struct CodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct DataFree {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};
struct ContextFree {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};

// A compiled pattern and the named groups it is asked for. Byte mode: the texts may hold any bytes,
// and the groups only ever end at ASCII delimiters, so multi-byte characters stay whole.
class Pattern {
 public:
  Pattern(const char* pattern, std::initializer_list<const char*> groups) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                              &error, &offset, nullptr));
    if (!code_) throw std::logic_error(std::string("bad pattern ") + pattern);
    for (const char* g : groups) {
      const int n = pcre2_substring_number_from_name(code_.get(), reinterpret_cast<PCRE2_SPTR>(g));
      if (n < 0) throw std::logic_error(std::string("no group ") + g + " in " + pattern);
      groups_.push_back(n);
    }
    context_.reset(pcre2_match_context_create(nullptr));
    pcre2_set_match_limit(context_.get(), kMatchLimit);
  }

  struct Found {
    bool matched = false;
    PCRE2_SIZE begin = 0, end = 0;         // the whole match
    std::vector<std::string_view> groups;  // in the order asked for; empty when unset
  };

  // First match at or after `from`. A failed search other than "no match" throws.
  Found Search(std::string_view subject, PCRE2_SIZE from) const {
    std::unique_ptr<pcre2_match_data, DataFree> data(
        pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    if (!data) throw std::bad_alloc();
    const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), from, 0, data.get(), context_.get());
    Found f;
    if (rc == PCRE2_ERROR_NOMATCH) return f;
    if (rc < 0) {
      PCRE2_UCHAR message[120];
      pcre2_get_error_message(rc, message, sizeof message);
      throw std::runtime_error(reinterpret_cast<const char*>(message));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    f.matched = true;
    f.begin = ov[0];
    f.end = ov[1];
    for (int n : groups_) {
      const PCRE2_SIZE gb = ov[2 * n], ge = ov[2 * n + 1];
      f.groups.push_back(gb != PCRE2_UNSET && ge != PCRE2_UNSET ? subject.substr(gb, ge - gb)
                                                                : std::string_view());
    }
    return f;
  }

  // The first asked-for group of the first match, or the empty text.
  std::string_view FirstGroup(std::string_view subject) const {
    Found f = Search(subject, 0);
    return f.matched ? f.groups.front() : std::string_view();
  }

 private:
  std::unique_ptr<pcre2_code, CodeFree> code_;
  std::unique_ptr<pcre2_match_context, ContextFree> context_;
  std::vector<int> groups_;
};

struct Patterns {
  Pattern anchor{VeltoAdMsgParser::partten, {"link", "imgur"}};
  Pattern link{VeltoAdMsgParser::parttenLink, {"link"}};
  Pattern picture{VeltoAdMsgParser::parttenImgur, {"imgur"}};
};

const Patterns& Compiled() {
  static const Patterns p;
  return p;
}

}  // namespace

WebAdInfo VeltoAdMsgParser::ParseJson(const std::string& msg) {
  if (!msg.starts_with('{')) return WebAdInfo{};
  return ReadWebAdInfo(msg).value_or(WebAdInfo{});
}

WebAdInfo VeltoAdMsgParser::ParseHtml(const std::string& msg) {
  return ParseHtml(msg, VeltoAdAdc::PromoBase());
}

WebAdInfo VeltoAdMsgParser::ParseHtml(std::string_view msg, std::string_view promoBase) {
  std::string text;
  text.reserve(msg.size());
  for (char c : msg)
    if (c != '\r' && c != '\n') text.push_back(c);

  const Patterns& p = Compiled();
  WebAdInfo info;
  PCRE2_SIZE at = 0;
  try {
    while (at <= text.size()) {
      const Pattern::Found anchor = p.anchor.Search(text, at);
      if (!anchor.matched) break;
      const std::string_view link = p.link.FirstGroup(anchor.groups[0]);
      const std::string_view picture = p.picture.FirstGroup(anchor.groups[1]);
      // Only a path on the promotion server: anything else ("@host", ".evil.example")
      // appended to the host would name another server.
      if (!link.empty() && !picture.empty() && picture.front() == '/') {
        AdItem item;
        item.Link = std::string(link);
        item.Image = std::string(promoBase) + std::string(picture);
        info.Items.push_back(std::move(item));
      }
      at = anchor.end > anchor.begin ? anchor.end : anchor.end + 1;
    }
  } catch (const std::runtime_error& e) {
    engine::Debug::LogError(std::string("[VeltoAdMsgParser] ParseHtml stopped: ") + e.what());
  }
  return info;
}

}  // namespace corvane
