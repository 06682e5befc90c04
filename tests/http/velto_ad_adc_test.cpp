// velto_ad_adc_test.cpp: feed, JSON and picture requests to a loopback promotion server.
#include "framework/promo/velto_ad_adc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "engine/application.h"
#include "tests/http/loopback_sockets.h"
#include "tests/http/poll_util.h"
#include "tests/support/http_test_server.h"

namespace {

using corvane::VeltoAdAdc;
using corvane::WebAdInfo;
using engine::LogType;
using namespace std::chrono_literals;

// The development server's pictures (the test data folder sits three levels below the root).
const std::string kPictures =
    (std::filesystem::path(DESKPICK_TEST_DATA) / "../../../tools/promo_server/images")
        .lexically_normal()
        .string();

// What one request reported. Success and failure callbacks both raise calls, so Wait can tell a
// request that answered once from one that answered twice or in both ways.
struct Outcome {
  std::optional<std::string> json;
  std::optional<WebAdInfo> info;
  std::optional<engine::Texture2D> texture;
  std::optional<std::string> fail;
  int calls = 0;
};

// Each request helper keeps its Outcome on its own stack and gives the callbacks a reference to
// it, so it waits for the callback before returning. The server's handler and the test code share
// body_, status_ and target_, which are touched only under mutex_ once the server runs.
class VeltoAdAdcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    // Every JSON-ish route answers with body_ / status_, and remembers what was asked.
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The target includes the query string, which lets a test compare the whole feed address.
      target_ = req.target;
      res.status = status_;
      res.set_content(body_, "application/json");
    };
    // Both routes give the same answer, so one Serve call prepares feed, JSON and picture requests
    // alike.
    s.Get("/ads/", answer);
    s.Get("/body", answer);
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Ten seconds outlasts the client's 2 second limit, so a request to this route ends by
      // timeout or abort and not with the "{}" below.
      server_.WaitFor(10s);
      res.set_content("{}", "application/json");
    });
    // These files come straight from disk: the body and status set with Serve do not affect them,
    // and a name that is not there gives 404.
    s.set_mount_point("/images", kPictures);
    server_.Start();
    VeltoAdAdc::SetHttpClient(&client_);
    VeltoAdAdc::SetPromoBase(server_.base());
    // Kept because Configure replaces settings that belong to the whole process; TearDown puts
    // them back so that a platform chosen by one test does not reach the next.
    savedConfig_ = engine::Application::config();
  }
  void TearDown() override {
    VeltoAdAdc::SetHttpClient(nullptr);
    VeltoAdAdc::SetPromoBase("");
    engine::Application::Configure(savedConfig_);
  }

  // Sets body and status under one lock, so a response cannot pair the new body with the old
  // status. Leaving the status out goes back to 200 after a test of failures.
  void Serve(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  std::string Target() {
    std::lock_guard<std::mutex> lock(mutex_);
    return target_;
  }

  // The returned callback refers to o and does not copy it, so o must outlive the request.
  VeltoAdAdc::FailCallback OnFail(Outcome& o) {
    return [&o](const std::string& m) {
      ++o.calls;
      o.fail = m;
    };
  }
  // After the first callback, five more polls give a repeated one the chance to show up, and calls
  // must still be 1. The function returns void because ASSERT_TRUE needs that; a failed assertion
  // leaves only Wait, not the test that called it.
  void Wait(Outcome& o) {
    ASSERT_TRUE(httptest::PollUntil(client_, [&] { return o.calls > 0; }));
    for (int i = 0; i < 5; ++i) client_.Poll();
    EXPECT_EQ(o.calls, 1);
  }
  Outcome Json(const std::string& url) {
    Outcome o;
    VeltoAdAdc::HTTPReqJson(
        url,
        [&o](const std::string& j) {
          ++o.calls;
          o.json = j;
        },
        OnFail(o));
    Wait(o);
    return o;
  }
  Outcome Feed(const std::string& package, const std::string& channel) {
    Outcome o;
    VeltoAdAdc::FetchVeltoAdcInfo(
        package, channel,
        [&o](const WebAdInfo& info) {
          ++o.calls;
          o.info = info;
        },
        OnFail(o));
    Wait(o);
    return o;
  }
  Outcome Picture(const std::string& url) {
    Outcome o;
    // The first argument is handed through to the success callback, and 42 is there to be
    // recognised when it comes back.
    VeltoAdAdc::HTTPFetchTexture<int>(
        42, url,
        [&o](int parent, engine::Texture2D tex) {
          ++o.calls;
          EXPECT_EQ(parent, 42);
          o.texture = tex;
        },
        OnFail(o));
    Wait(o);
    return o;
  }

  testsupport::HttpTestServer server_;
  services::http::Client client_;
  // Collects lines for the whole test, so the counts below add up over all requests made so far
  // and not just the latest one.
  httptest::LogCapture log_;
  engine::Application::Config savedConfig_;
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
  std::string target_;
};

TEST_F(VeltoAdAdcTest, JsonBodyIsTrimmedAtTheEndOnlyAndMustBeAnObject) {
  struct Case {
    const char* body;
    const char* accepted;  // nullptr: rejected as "not a valid json"
  } cases[] = {
      {"{\"a\":1};\r\n", "{\"a\":1}"},
      {"{\"a\":1} ,;\n\r  ,", "{\"a\":1}"},
      {"{\"a\":\"x;\"},", "{\"a\":\"x;\"}"},
      {"{}", "{}"},
      {" {\"a\":1}", nullptr},
      {"\r\n{\"a\":1}", nullptr},
      {"[1,2]", nullptr},
      {"[{\"a\":1}]", nullptr},
      {"", nullptr},
      {";\r\n", nullptr},
      {"{", nullptr},
      {"\"{}\"", nullptr},
  };
  // Trimming stops at the first character from the end that is not a space, line break, comma or
  // semicolon. So {"a":"x;"}, loses its last comma but keeps the semicolon inside the string. A
  // leading space or line break is left in place, and the text is then rejected because it does
  // not begin with a brace.
  for (const Case& c : cases) {
    // PrintToString shows line breaks as escapes, so the rows stay distinguishable in a failure
    // message.
    SCOPED_TRACE(testing::PrintToString(std::string(c.body)));
    Serve(c.body);
    Outcome o = Json(server_.url("/body"));
    if (c.accepted) {
      // An empty optional never equals a value, so this also fails when no JSON arrived at all.
      EXPECT_EQ(o.json, c.accepted);
    } else {
      EXPECT_EQ(o.fail, "not a valid json");
    }
  }
}

TEST_F(VeltoAdAdcTest, NonSuccessStatusReachesOnFail) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    // The body is a valid record, so the status alone must cause the failure.
    Serve("{\"Items\":[]}", status);
    const std::string expected = "HTTP status " + std::to_string(status);
    EXPECT_EQ(Json(server_.url("/body")).fail, expected);
    EXPECT_EQ(Feed("com.veltodev.deskpick", "velto8").fail, expected);
    // The log line names the address that failed.
    EXPECT_EQ(log_.Count(LogType::Error, expected + " (" + server_.url("/body") + ")"), 1);
    // Feed addresses carry a long query, so these lines are matched by their beginning. The status
    // is part of that beginning, which keeps the 404 line of the first round out of the count for
    // 500.
    int named = 0;
    for (const auto& l : log_.lines)
      named += l.text.rfind(expected + " (" + VeltoAdAdc::PromoBase() + "/ads/?p=", 0) == 0;
    EXPECT_EQ(named, 1);
  }
}

TEST_F(VeltoAdAdcTest, FailedRequestsGiveTheirTextsAndLogs) {
  // Must stay alive during the request, because its destructor closes the sockets that keep the
  // backlog full.
  httptest::FullBacklogListener silent;
  const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
  EXPECT_EQ(Json(silentUrl).fail, "Connection Timed Out!");
  EXPECT_EQ(log_.Count(LogType::Error, "Connection Timed Out!"), 1);

  // Held past the 2 s limit after connecting.
  EXPECT_EQ(Json(server_.url("/stall")).fail, "Processing the request Timed Out!");
  EXPECT_EQ(log_.Count(LogType::Error, "Processing the request Timed Out!"), 1);

  // UnusedPort has closed its socket by the time it returns, so this connect is refused at once
  // and takes the general error path, not the timeout one.
  const std::string refused = "http://127.0.0.1:" + std::to_string(httptest::UnusedPort()) + "/";
  std::string message = Json(refused).fail.value_or("");
  EXPECT_EQ(message.rfind("Request Finished with Error! ", 0), 0u) << message;
  EXPECT_NE(message.find('\n'), std::string::npos) << "message, line feed, trace";
  EXPECT_NE(message.find(refused), std::string::npos);
  // The message spans several lines but is logged as a single entry, identical to the text given
  // to the failure callback.
  EXPECT_EQ(log_.Count(LogType::Error, message), 1);
}

TEST_F(VeltoAdAdcTest, AbortedRequestIsAWarningNotAnError) {
  Outcome o;
  // No success callback is needed: the route holds its answer for 10 seconds and the request is
  // aborted long before.
  auto id = VeltoAdAdc::HTTPReqJson(server_.url("/stall"), nullptr, OnFail(o));
  for (int i = 0; i < 10; ++i) client_.Poll();
  ASSERT_TRUE(client_.Abort(id));
  // Works whether the failure callback runs inside Abort or during a later poll, since Wait looks
  // only at the count.
  Wait(o);
  EXPECT_EQ(o.fail, "Request Aborted!");
  EXPECT_EQ(log_.Count(LogType::Warning, "Request Aborted!"), 1);
  EXPECT_EQ(log_.Count(LogType::Error, "Request Aborted!"), 0);
}

TEST_F(VeltoAdAdcTest, FeedAddressCarriesPlatformBundleAndChannel) {
  Serve("{}");
  ASSERT_TRUE(Feed("com.veltodev.deskpick", "velto8").info);
  EXPECT_EQ(Target(), "/ads/?p=android&b=com.veltodev.deskpick&f=json&c=velto8");

  // Starts from a copy of the saved settings, so only the platform differs.
  engine::Application::Config ios = savedConfig_;
  ios.platform = engine::RuntimePlatform::IPhone;
  engine::Application::Configure(ios);
  EXPECT_EQ(VeltoAdAdc::FeedUrl("b", "c"), server_.base() + "/ads/?p=ios&b=b&f=json&c=c");
  for (auto p : {engine::RuntimePlatform::Android, engine::RuntimePlatform::Editor,
                 engine::RuntimePlatform::Desktop}) {
    // The variable is reused for the other platforms; each of these three must give "android",
    // leaving "ios" to IPhone alone.
    ios.platform = p;
    engine::Application::Configure(ios);
    EXPECT_EQ(VeltoAdAdc::PlatformWord(), "android");
  }
}

TEST_F(VeltoAdAdcTest, PromoBaseSettingDefaultsToHttpsAndTheConfiguredHost) {
  VeltoAdAdc::SetPromoBase("");
  EXPECT_EQ(VeltoAdAdc::PromoBase(), VeltoAdAdc::DefaultPromoBase());
  EXPECT_EQ(VeltoAdAdc::PromoBase().rfind("https://", 0), 0u);
  // This base ends in a slash and the feed path begins with one. The check below wants them joined
  // as 8080/ads/, not 8080//ads/.
  VeltoAdAdc::SetPromoBase("http://127.0.0.1:8080/");
  EXPECT_EQ(VeltoAdAdc::FeedUrl("b", "c").rfind("http://127.0.0.1:8080/ads/?p=", 0), 0u);
}

TEST_F(VeltoAdAdcTest, FeedRecordsAreReadIgnoringLetterCase) {
  // The trailing semicolon and line break are trimmed before the record is read, so this also
  // covers trimming on the feed path.
  Serve("{\"cfg_show_rate\":\"4\"};\r\n");
  Outcome rateOnly = Feed("com.veltodev.deskpick", "velto8");
  ASSERT_TRUE(rateOnly.info);
  EXPECT_TRUE(rateOnly.info->Items.empty());
  EXPECT_EQ(rateOnly.info->cfg_show_rate, "4");
  EXPECT_EQ(rateOnly.info->Layout, "layout_normal");

  // Mixes spellings of the same members and adds Extra and Unknown, which the reader has to skip,
  // nested values included.
  Serve(R"({"items":[{"link":"https://a.example/1","IMAGE":"http://h/1.png"},
                     {"Link":"market://details?id=x","Image":"http://h/2.png","Extra":1}],
           "LAYOUT":"grid","Unknown":{"deep":[1,2]}})");
  Outcome lower = Feed("com.veltodev.deskpick", "velto8");
  ASSERT_TRUE(lower.info);
  ASSERT_EQ(lower.info->Items.size(), 2u);
  EXPECT_EQ(lower.info->Items[0].Link, "https://a.example/1");
  EXPECT_EQ(lower.info->Items[0].Image, "http://h/1.png");
  EXPECT_EQ(lower.info->Items[1].Link, "market://details?id=x");
  EXPECT_EQ(lower.info->Layout, "grid");
  // The second answer has no rate, so the default "0" must appear. A "4" here would mean that the
  // first answer's record had been carried over.
  EXPECT_EQ(lower.info->cfg_show_rate, "0");
}

// Each body begins and ends with a brace, so it gets past the check on the raw text and has to
// fail while the record is read: first broken JSON, then a number for Items, a number as an entry,
// and a list for Layout.
TEST_F(VeltoAdAdcTest, FeedThatPassesTheBraceTestButDoesNotParseFails) {
  for (const char* body :
       {"{\"Items\":[}", "{\"Items\":5}", "{\"Items\":[1]}", "{\"Layout\":[]}"}) {
    SCOPED_TRACE(body);
    Serve(body);
    Outcome o = Feed("com.veltodev.deskpick", "velto8");
    EXPECT_EQ(o.fail, "not a valid json");
    EXPECT_FALSE(o.info);
  }
}

TEST_F(VeltoAdAdcTest, PicturesDecodeIntoTexturesOrFail) {
  Outcome ok = Picture(server_.url("/images/game_b.png"));
  ASSERT_TRUE(ok.texture && *ok.texture);
  EXPECT_EQ((*ok.texture)->width, 300);
  EXPECT_EQ((*ok.texture)->height, 200);

  EXPECT_EQ(Picture(server_.url("/images/missing.png")).fail, "HTTP status 404");

  // Decodable but far beyond what an 800-wide entry shows.
  engine::ImageData huge;
  huge.width = huge.height = 2049;
  // Four bytes a pixel: 2049 x 2049 x 4 is 16,793,604 bytes. Converting the first factor makes the
  // whole product a size_t.
  huge.rgba.assign(std::size_t(huge.width) * huge.height * 4, 255);
  const auto png = engine::EncodePng(huge);
  // Built from a range, so zero bytes inside the PNG do not cut it short. The route labels it
  // application/json, and the picture code must still get as far as its size.
  Serve(std::string(png.begin(), png.end()));
  EXPECT_EQ(Picture(server_.url("/body")).fail, "Image too large: 2049x2049");

  Serve("{\"not\":\"a picture\"}");
  std::string undecodable = Picture(server_.url("/body")).fail.value_or("");
  EXPECT_EQ(undecodable.rfind("Image could not be decoded: ", 0), 0u) << undecodable;
  // The log line adds the address in brackets, while the failure callback gets the text without
  // it.
  EXPECT_EQ(log_.Count(LogType::Error, undecodable + " (" + server_.url("/body") + ")"), 1);
}

}  // namespace
