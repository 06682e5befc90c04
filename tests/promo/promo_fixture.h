// promo_fixture.h: a fresh world with the promotion panel's server on loopback and a polled client.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/promo/simple_webview.h"
#include "framework/promo/velto_ad_adc.h"
#include "services/http/http_client.h"
#include "tests/http/poll_util.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_test_server.h"
#include "tools/promo_server/promo_service.h"

namespace promotest {

// The development server's fixture folder (the test data folder sits two levels below root).
inline std::string DevServerRoot() {
  return (std::filesystem::path(DESKPICK_TEST_DATA) / "../../../tools/promo_server")
      .lexically_normal()
      .string();
}

// The dev server's routes plus "/list", which answers with whatever the test serves.
// Completions run only inside Drain(), so game time never depends on how fast loopback is.
class PanelTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    service_ = std::make_unique<promo_server::PromoService>(
        DevServerRoot(), [this](std::chrono::milliseconds d) { server_.WaitFor(d); });
    ASSERT_TRUE(service_->Install(server_.server()));
    // One request per connection: twenty pictures at once must not wait for idle keep-alives.
    server_.server().set_keep_alive_max_count(1);
    server_.server().Get("/list", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.Start();
    corvane::VeltoAdAdc::SetHttpClient(&client_);
    corvane::VeltoAdAdc::SetPromoBase(server_.base());
    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    client_.Shutdown();
    corvane::VeltoAdAdc::SetHttpClient(nullptr);  // the fixture's client goes before the context
    EngineTest::TearDown();
  }

  void Serve(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  // A list of entries, one per picture path (served by the dev server's /images).
  std::string ListOf(const std::vector<std::pair<std::string, std::string>>& linkAndImage) {
    std::string json = "{\"Items\":[";
    for (std::size_t i = 0; i < linkAndImage.size(); ++i) {
      if (i) json += ",";
      json += "{\"Link\":\"" + linkAndImage[i].first + "\",\"Image\":\"" + linkAndImage[i].second +
              "\"}";
    }
    return json + "]}";
  }
  std::string Picture(const std::string& file) const { return server_.url("/images/" + file); }

  // Delivers every request in flight, and those their callbacks start, without a frame.
  void Drain() {
    ASSERT_TRUE(httptest::PollUntil(client_, [this] { return client_.Pending() == 0; }));
  }

  // Opens a panel whose close callback counts.
  void Open(const std::string& url) {
    corvane::SimpleWebview::ShowWebviewInformation(url, [this] { ++closes_; });
  }
  corvane::SimpleWebview* Panel() { return world().FindObjectOfType<corvane::SimpleWebview>(true); }
  engine::GameObject* Holder() { return world().FindByName("CVWebviewInformation"); }

  // A tap at the centre of o through the normal input route (needs one laid-out frame).
  void Tap(engine::GameObject* o) {
    const engine::Rect r = o->rect.world;
    const engine::Vector2 p = world().CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, p.x, p.y});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerUp, p.x, p.y});
    Step();
  }
  engine::GameObject* CloseButton() {
    auto* panel = Panel();
    return panel && panel->CloseButton ? panel->CloseButton->gameObject() : nullptr;
  }
  std::string NotReachable(const std::string& url) const {
    return "Url is not reachable " + url + " skip loading";
  }

  // Declared so that the client (and its kept-alive connections) goes first, then the server,
  // then the service its handlers use.
  std::unique_ptr<promo_server::PromoService> service_;
  testsupport::HttpTestServer server_;
  services::http::Client client_;
  httptest::LogCapture log_;
  int closes_ = 0;

 private:
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
};

}  // namespace promotest
