// promo_server_test.cpp: the development promotion server's routes and fixtures, read back
// through the feed requests the game makes.
#include "tools/promo_server/promo_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "framework/promo/velto_ad_adc.h"
#include "tests/http/poll_util.h"
#include "tests/support/http_test_server.h"

namespace {

using corvane::VeltoAdAdc;
using corvane::WebAdInfo;
using promo_server::Behaviour;
using promo_server::Fault;
using services::http::RequestState;

// Runs the promotion server's routes on a loopback test server and reads them back through
// VeltoAdAdc, or with plain GETs where the HTTP status itself matters. Requests are driven by
// polling: Fetch and Raw start one, poll client_ until a callback has filled a local, and return
// that local. SetUp points the static VeltoAdAdc functions at this fixture's client and server,
// and TearDown withdraws both while those members still exist. The fault cases share service_,
// where each new behaviour replaces the previous one as a whole.
const std::filesystem::path kRoot =
    (std::filesystem::path(DESKPICK_TEST_DATA) / "../../../tools/promo_server").lexically_normal();

class PromoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The routes go in before the server starts. A failed install ends SetUp here, and gtest then
    // skips the test body.
    ASSERT_TRUE(service_.Install(server_.server()));
    server_.Start();
    VeltoAdAdc::SetHttpClient(&client_);
    VeltoAdAdc::SetPromoBase(server_.base());
  }
  void TearDown() override {
    VeltoAdAdc::SetHttpClient(nullptr);
    VeltoAdAdc::SetPromoBase("");
  }

  // Either the record or the failure text.
  struct Answer {
    std::optional<WebAdInfo> info;
    std::optional<std::string> fail;
  };
  Answer Fetch(const std::string& url) {
    Answer a;
    VeltoAdAdc::HTTPReqJson(
        url,
        [&](const std::string& json) {
          // When the text holds no record, fail is set instead, so that the wait below still ends.
          a.info = corvane::ReadWebAdInfo(json);
          if (!a.info) a.fail = "no record";
        },
        [&](const std::string& m) { a.fail = m; });
    EXPECT_TRUE(httptest::PollUntil(client_, [&] { return a.info || a.fail; }));
    return a;
  }
  // Goes past VeltoAdAdc so that a test sees the status itself. The 5 second timeout falls well
  // inside PollUntil's limit: 20000 polls with at least 1 ms of sleep each last 20 seconds or
  // more.
  services::http::Result Raw(const std::string& path) {
    std::optional<services::http::Result> out;
    client_.Get({.url = server_.url(path), .timeoutSeconds = 5},
                [&](const services::http::Result& r) { out = r; });
    EXPECT_TRUE(httptest::PollUntil(client_, [&] { return out.has_value(); }));
    return out.value_or(services::http::Result{});
  }

  // Destroyed in reverse: the client, then the server, then the routes the server used.
  promo_server::PromoService service_{kRoot, [this](auto d) { server_.WaitFor(d); }};
  testsupport::HttpTestServer server_;
  services::http::Client client_;
};

TEST_F(PromoServerTest, FeedAndPanelListLinkPicturesThatDecode) {
  Answer feed = Fetch(VeltoAdAdc::FeedUrl("com.veltodev.deskpick", "velto8"));
  ASSERT_TRUE(feed.info) << feed.fail.value_or("");
  EXPECT_EQ(feed.info->cfg_show_rate, "4");
  EXPECT_EQ(feed.info->Items.size(), 2u);

  // Written out by hand because FeedUrl takes no v parameter. With v=2 the same package and
  // channel give 3 entries, against 2 in the feed above.
  Answer panel = Fetch(server_.url("/ads/?p=android&b=com.veltodev.deskpick&f=json&v=2&c=velto8"));
  ASSERT_TRUE(panel.info) << panel.fail.value_or("");
  ASSERT_EQ(panel.info->Items.size(), 3u);
  for (const auto& item : panel.info->Items) {
    SCOPED_TRACE(item.Image);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(item.Image.rfind(server_.base() + "/images/", 0), 0u) << "links back to this server";
    EXPECT_FALSE(item.Link.empty());
    std::optional<engine::Texture2D> tex;
    std::optional<std::string> fail;
    VeltoAdAdc::FetchTexture(
        item.Image, [&](engine::Texture2D t) { tex = t; }, [&](const std::string& m) { fail = m; });
    ASSERT_TRUE(httptest::PollUntil(client_, [&] { return tex || fail; }));
    ASSERT_TRUE(tex) << *fail;
    EXPECT_GT((*tex)->width, 0);
  }
}

TEST_F(PromoServerTest, MalformedQueriesAndPathsAreRefused) {
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"/ads/?p=android&b=x&f=xml&c=c", 400},
      {"/ads/?p=android&b=x&f=json", 400},
      {"/images/none.png", 404},
      {"/images/../JSON/feed.json", 404},
      {"/images/%2e%2e/JSON/feed.json", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Raw(c.path);
    // A 400 or 404 is still a completed exchange for the client, so the state is checked before
    // the response is read.
    ASSERT_EQ(r.state, RequestState::Finished);
    EXPECT_EQ(r.response->status, c.status);
  }
}

TEST_F(PromoServerTest, MisbehavioursReachTheClientAsTheirFailures) {
  const std::string feed = VeltoAdAdc::FeedUrl("com.veltodev.deskpick", "velto8");
  service_.SetBehaviour({.status = 500});
  EXPECT_EQ(Fetch(feed).fail, "HTTP status 500");
  // The behaviour applies to the picture route as well as to the feed.
  EXPECT_EQ(Raw("/images/game_a.png").response->status, 500);

  service_.SetBehaviour({.fault = Fault::BadJson});
  std::optional<std::string> fail;
  // Fetch would not do here: it calls ReadWebAdInfo inside its own callback, and that throws on
  // broken text. FetchVeltoAdcInfo reports the same problem through its failure callback.
  VeltoAdAdc::FetchVeltoAdcInfo(
      "com.veltodev.deskpick", "velto8", [](const WebAdInfo&) {},
      [&](const std::string& m) { fail = m; });
  ASSERT_TRUE(httptest::PollUntil(client_, [&] { return fail.has_value(); }));
  EXPECT_EQ(fail, "not a valid json");

  service_.SetBehaviour({.fault = Fault::Truncated});
  EXPECT_EQ(Fetch(feed).fail.value_or("").rfind("Request Finished with Error! ", 0), 0u);

  // Five seconds is longer than the 2 second limit on feed requests, so the client gives up before
  // the answer comes.
  service_.SetBehaviour({.delayMs = 5000});
  EXPECT_EQ(Fetch(feed).fail, "Processing the request Timed Out!");

  // The control route changes the behaviour of a running server.
  auto control = Raw("/_control?delay_ms=0&status=0&fault=none");
  EXPECT_EQ(control.response->status, 200);
  // Read from the service object itself, which shows that the control route and SetBehaviour
  // change the same state.
  EXPECT_EQ(service_.behaviour().delayMs, 0);
  EXPECT_TRUE(Fetch(feed).info);
  EXPECT_EQ(Raw("/_control?fault=sideways").response->status, 400);
}

}  // namespace
