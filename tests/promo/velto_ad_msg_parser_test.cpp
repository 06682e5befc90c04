// velto_ad_msg_parser_test.cpp: the JSON and the anchor-HTML forms of the panel list.
#include "framework/promo/velto_ad_msg_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/http/poll_util.h"

namespace {

using corvane::VeltoAdMsgParser;

// Keys match whatever their case: "items" and "LINK" fill Items and Link.
TEST(VeltoAdMsgParser, JsonFormNeedsTheOpeningBraceFirst) {
  auto info = VeltoAdMsgParser::ParseJson(
      R"({"items":[{"LINK":"https://a.example/1","image":"https://h/1.png"}],"cfg_show_rate":"3"})");
  ASSERT_EQ(info.Items.size(), 1u);
  EXPECT_EQ(info.Items[0].Link, "https://a.example/1");
  EXPECT_EQ(info.cfg_show_rate, "3");

  // None of these begins with a brace, so they give the default values without an error. The
  // second is a good list behind a single space, and it still yields no entries.
  for (const char* other :
       {"", " {\"Items\":[{\"Link\":\"l\",\"Image\":\"i\"}]}", "[{}]", "null"}) {
    SCOPED_TRACE(other);
    auto empty = VeltoAdMsgParser::ParseJson(other);
    EXPECT_TRUE(empty.Items.empty());
    EXPECT_EQ(empty.Layout, "layout_normal");
    EXPECT_EQ(empty.cfg_show_rate, "0");
  }
  // Once the brace is there, broken JSON throws instead of giving an empty result, so callers have
  // to catch it.
  EXPECT_THROW(VeltoAdMsgParser::ParseJson("{\"Items\":[}"), std::runtime_error);
}

// Of the six anchors three are kept. The others lack an href, lack a picture or have an empty
// href.
TEST(VeltoAdMsgParser, HtmlFormTakesEachAnchorWithALinkAndAPicture) {
  const std::string html =
      "<ul>\r\n<li><a href=\"market://details?id=a\" class=\"game\"><img src=\"/img/a.png\">"
      "</a></li>\n"
      "<li><a href=\"https://b.example/x\"\r\n><img\nsrc=\"/img/b.png\"></a></li>"
      "<li><a name=\"no-link\"><img src=\"/img/c.png\"></a></li>"
      "<li><a href=\"https://d.example/\">text only</a></li>"
      "<li><a href=\"\"><img src=\"/img/e.png\"></a></li>"
      "<li><a href=\"https://f.example/\"><img src=\"/img/猫.png\"></a></li></ul>";
  // The second argument is put in front of each src to form the picture's address.
  auto info = VeltoAdMsgParser::ParseHtml(html, "https://promo.example");
  ASSERT_EQ(info.Items.size(), 3u);
  EXPECT_EQ(info.Items[0].Link, "market://details?id=a");
  EXPECT_EQ(info.Items[0].Image, "https://promo.example/img/a.png");
  EXPECT_EQ(info.Items[1].Link, "https://b.example/x") << "line breaks are removed first";
  EXPECT_EQ(info.Items[1].Image, "https://promo.example/img/b.png");
  EXPECT_EQ(info.Items[2].Image, "https://promo.example/img/猫.png");
  EXPECT_EQ(info.Layout, "layout_normal");
}

TEST(VeltoAdMsgParser, HtmlPicturesStayOnThePromotionServer) {
  for (const char* src : {"@evil.example/x.png", ".evil.example/x.png", "evil.example/x.png",
                          ":8080@evil.example/x.png", "https://evil.example/x.png"}) {
    SCOPED_TRACE(src);
    const std::string html =
        std::string("<a href=\"https://a.example/\"><img src=\"") + src + "\"></a>";
    EXPECT_TRUE(VeltoAdMsgParser::ParseHtml(html, "https://promo.example").Items.empty());
  }
}

TEST(VeltoAdMsgParser, HtmlThatNeverClosesAnAnchorEndsWithoutEntries) {
  std::string html;
  // Each piece has a link and a picture but no closing tag, so 20,000 possible entries begin and
  // none is completed.
  for (int i = 0; i < 20000; ++i) html += "<a href=\"https://x/\"><img src=\"/p.png\">>";
  httptest::LogCapture log;
  auto info = VeltoAdMsgParser::ParseHtml(html, "https://promo.example");
  EXPECT_TRUE(info.Items.empty());

  // Entries before a runaway tail are kept.
  html = "<a href=\"https://ok/\"><img src=\"/ok.png\"></a>" + html;
  info = VeltoAdMsgParser::ParseHtml(html, "https://promo.example");
  ASSERT_EQ(info.Items.size(), 1u);
  EXPECT_EQ(info.Items[0].Link, "https://ok/");
}

}  // namespace
