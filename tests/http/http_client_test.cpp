// http_client_test.cpp: services::http::Client against a loopback server and dead ports.
#include "services/http/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "tests/http/loopback_sockets.h"
#include "tests/http/poll_util.h"
#include "tests/support/http_test_server.h"

namespace {

using httptest::PollUntil;
using services::http::Client;
using services::http::Request;
using services::http::RequestState;
using services::http::Result;
using namespace std::chrono_literals;

// Runs the HTTP client against a local server whose routes each provoke one behaviour: plain
// answers, stalls, trickling bodies, oversized bodies. Requests are queued with Get, and their
// callbacks run inside Poll on the test's thread, so a test has to keep polling until its result
// arrives. The route handlers run on the server's threads and report back through two atomic
// counters. Fetch wraps the whole cycle for tests that need one result at a time; the others drive
// the client by hand to check timing, aborting, holding and shutdown.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      std::string all;
      // Covers all 256 byte values, including zero, so a body treated as a C string would come out
      // short.
      for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
      res.set_content(all, "application/octet-stream");
    });
    s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      // HTTP allows no body with 204 and 304.
      if (res.status != 204 && res.status != 304) res.set_content("status body", "text/plain");
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Cache-Control") + "|" + req.get_header_value("Pragma"),
                      "text/plain");
    });
    // Answers only once four requests are waiting here together.
    s.Get("/together", [this](const httplib::Request& req, httplib::Response& res) {
      ++arrived_;
      // Waits up to 500 x 10 ms, five seconds, for the other three, then answers "alone". A client
      // that sent its requests one after another would get that answer.
      for (int i = 0; i < 500 && arrived_ < 4; ++i) server_.WaitFor(10ms);
      res.set_content(arrived_ >= 4 ? "together " + req.get_param_value("n") : "alone",
                      "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Tells the test that the request has connected and reached the handler.
      ++stalled_;
      // Longer than the limits of the tests that wait for a timeout on this route.
      server_.WaitFor(10s);
      res.set_content("late", "text/plain");
    });
    // Headers at once, then a chunk every 100 ms for a long while.
    s.Get("/stream", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        // Up to 100 chunks over about ten seconds; a false from WaitFor ends the stream early.
        for (int i = 0; i < 100 && server_.WaitFor(100ms); ++i)
          if (!sink.write("x", 1)) return false;
        sink.done();
        return true;
      });
    });
    s.Get("/counted", [this](const httplib::Request&, httplib::Response& res) {
      ++arrived_;
      res.set_content("reached", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // Sent with a Content-Length, so the size is known before the body arrives.
      res.set_content(std::string(1000, 'b'), "text/plain");
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // The same 1000 bytes as "/big" but chunked, so the client learns the size only by
        // counting.
        for (int i = 0; i < 10; ++i) sink.write(std::string(100, 'c').data(), 100);
        sink.done();
        return true;
      });
    });
    server_.Start();
  }

  // Runs one request to completion and returns its result.
  Result Fetch(Request req) {
    // Stays empty until the callback runs, which makes it both the result and the sign that
    // polling can stop.
    std::optional<Result> out;
    client_.Get(std::move(req), [&](const Result& r) { out = r; });
    EXPECT_TRUE(PollUntil(client_, [&] { return out.has_value(); }));
    // If polling gave up, the check above has already failed and an empty Result is returned.
    return out.value_or(Result{});
  }
  Result FetchPath(const std::string& path, double timeout = 5) {
    // Both limits get the same value, so the state of a timed-out request depends on whether it
    // had connected.
    return Fetch(Request{
        .url = server_.url(path), .timeoutSeconds = timeout, .connectTimeoutSeconds = timeout});
  }

  testsupport::HttpTestServer server_;
  std::atomic<int> arrived_{0};
  std::atomic<int> stalled_{0};
  Client client_;  // after the server: closes its connections before the server stops
};

TEST_F(HttpClientTest, FinishedResponsesCarryStatusAndBody) {
  Result text = FetchPath("/text");
  ASSERT_EQ(text.state, RequestState::Finished);
  EXPECT_EQ(text.response->status, 200);
  EXPECT_TRUE(text.response->IsSuccess());
  EXPECT_EQ(text.response->DataAsText(), "hello");
  EXPECT_FALSE(text.error.has_value());

  Result bytes = FetchPath("/bytes");
  ASSERT_EQ(bytes.state, RequestState::Finished);
  ASSERT_EQ(bytes.response->data.size(), 256u);
  // The comparison with values up to 255 holds only if the body is kept as unsigned bytes.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes.response->data[i], i);

  // The client follows the redirect itself, so the body is that of "/text".
  Result redirected = FetchPath("/redirect");
  ASSERT_EQ(redirected.state, RequestState::Finished);
  EXPECT_EQ(redirected.response->DataAsText(), "hello");
}

TEST_F(HttpClientTest, StatusDecidesSuccessButEveryStatusFinishes) {
  struct Case {
    int status;
    bool success;
  } cases[] = {{200, true},  {204, true},  {299, true}, {304, true},
               {301, false}, {404, false}, {500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The 301 here carries no Location header, so there is nothing to follow and it finishes as an
    // ordinary answer. 304 counts as success although it lies outside the 2xx range.
    Result r = FetchPath("/status/" + std::to_string(c.status));
    ASSERT_EQ(r.state, RequestState::Finished);
    EXPECT_EQ(r.response->status, c.status);
    EXPECT_EQ(r.response->IsSuccess(), c.success);
  }
  EXPECT_EQ(FetchPath("/status/404").response->DataAsText(), "status body");
}

TEST_F(HttpClientTest, CacheIsSwitchedOffUnlessAskedOtherwise) {
  EXPECT_EQ(FetchPath("/headers").response->DataAsText(), "no-cache|no-cache");
  Request cached{.url = server_.url("/headers"), .timeoutSeconds = 5, .disableCache = false};
  EXPECT_EQ(Fetch(cached).response->DataAsText(), "|");
}

TEST_F(HttpClientTest, SeveralRequestsAreInFlightAtOnce) {
  // The server answers "together" only while all four wait at the same time.
  std::vector<std::string> bodies(4);
  int done = 0;
  for (int n = 0; n < 4; ++n) {
    // n is captured by value because the callback runs after its loop pass is over; the rest is
    // captured by reference and outlives the requests.
    client_.Get({.url = server_.url("/together?n=" + std::to_string(n)), .timeoutSeconds = 10},
                [&, n](const Result& r) {
                  ++done;
                  if (r.response) bodies[n] = r.response->DataAsText();
                });
  }
  // Nothing has been polled yet, so all four are still counted; a request leaves the count once
  // its callback has been delivered.
  EXPECT_EQ(client_.Pending(), 4u);
  ASSERT_TRUE(PollUntil(client_, [&] { return done == 4; }));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(bodies[n], "together " + std::to_string(n));
  EXPECT_EQ(client_.Pending(), 0u);
}

TEST_F(HttpClientTest, OverallTimeoutAfterConnectingIsTimedOut) {
  // A reused keep-alive connection must not be mistaken for one that never connected.
  ASSERT_EQ(FetchPath("/text").state, RequestState::Finished);
  // The connect limit is also 1 s here, so the state must come from the connection having been
  // made and not from which limit was shorter.
  EXPECT_EQ(FetchPath("/stall", 1).state, RequestState::TimedOut);
  // Headers arrive at once, the body keeps trickling: the timeout still ends it.
  EXPECT_EQ(FetchPath("/stream", 1).state, RequestState::TimedOut);
}

TEST_F(HttpClientTest, ConnectThatNeverCompletesIsConnectionTimedOut) {
  httptest::FullBacklogListener silent;
  // The connect limit of 1 s runs out long before the overall 10 s, and no answer exists to attach
  // to the result.
  Result r = Fetch({.url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/",
                    .timeoutSeconds = 10,
                    .connectTimeoutSeconds = 1});
  EXPECT_EQ(r.state, RequestState::ConnectionTimedOut);
  EXPECT_FALSE(r.response.has_value());
}

// With a clock set, deadlines count its seconds, not real ones: a headless run's fixed steps.
TEST_F(HttpClientTest, DeadlinesFollowTheClientsClock) {
  // The clock stands still unless the test moves it, so both requests, started at 100 with a 2 s
  // limit, fall due at 102.
  double now = 100;
  client_.SetClock([&] { return now; });
  std::optional<Result> overall, connect;
  client_.Get({.url = server_.url("/stall"), .timeoutSeconds = 2, .connectTimeoutSeconds = 2},
              [&](const Result& r) { overall = r; });
  httptest::FullBacklogListener silent;
  client_.Get({.url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/",
               .timeoutSeconds = 10,
               .connectTimeoutSeconds = 2},
              [&](const Result& r) { connect = r; });
  // Real time passes here while the client's clock stays at 100. The first request has to be
  // connected before the clock moves, or it would end as ConnectionTimedOut like the second.
  ASSERT_TRUE(PollUntil(client_, [&] { return stalled_ > 0; }));
  // Just short of 102, so neither may end yet.
  now = 101.99;
  client_.Poll();
  EXPECT_FALSE(overall || connect);
  // A deadline is reached at its exact time, not after it.
  now = 102;
  client_.Poll();
  ASSERT_TRUE(overall && connect);
  EXPECT_EQ(overall->state, RequestState::TimedOut);
  EXPECT_EQ(connect->state, RequestState::ConnectionTimedOut);
}

TEST_F(HttpClientTest, FailuresEndInErrorWithMessageAndTrace) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(httptest::UnusedPort()) + "/";
  // One address that refuses the connection, three schemes other than HTTP and one text that is no
  // URL: all must end the same way, as an Error and not as a timeout.
  for (const std::string& url :
       {refused, std::string("ftp://127.0.0.1/"), std::string("file:///etc/hostname"),
        std::string("gopher://127.0.0.1/"), std::string("not a url")}) {
    SCOPED_TRACE(url);
    Result r = Fetch({.url = url, .timeoutSeconds = 5, .connectTimeoutSeconds = 5});
    ASSERT_EQ(r.state, RequestState::Error);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_FALSE(r.error->message.empty());
    // The trace names the URL, so a logged failure can be matched to its request.
    EXPECT_NE(r.error->trace.find(url), std::string::npos);
    EXPECT_FALSE(r.response.has_value());
  }
}

// --offline: nothing reaches the server and no name is looked up (an .invalid host would
// otherwise fail only after asking the resolver).
TEST_F(HttpClientTest, OfflineRequestsFailWithoutTouchingTheNetwork) {
  engine::Application::SetOnline(false);
  for (const std::string& url :
       {server_.url("/counted"), std::string("http://deskpick.invalid/")}) {
    SCOPED_TRACE(url);
    // Stays true while Get runs, so a callback made from inside Get fails the check in the lambda.
    bool inGet = true;
    std::optional<Result> out;
    client_.Get({.url = url, .timeoutSeconds = 5}, [&](const Result& r) {
      EXPECT_FALSE(inGet) << "called back from Get, not from Poll";
      out = r;
    });
    inGet = false;
    // One poll is enough, since there is no transfer to wait for.
    client_.Poll();
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->state, RequestState::Error);
    ASSERT_TRUE(out->error.has_value());
    EXPECT_NE(out->error->message.find("offline"), std::string::npos);
  }
  // The switch is global to the process, so it must be turned back on before the next fetch and
  // for later tests.
  engine::Application::SetOnline(true);
  EXPECT_EQ(arrived_, 0);
  // The same client works again once online, and the counter above showed that the earlier request
  // had not reached this route.
  EXPECT_EQ(FetchPath("/counted").response->DataAsText(), "reached");
}

TEST_F(HttpClientTest, BodyCapAppliesWithAndWithoutContentLength) {
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    // One byte below the body's size, so the smallest possible excess is already an error.
    Result over = Fetch({.url = server_.url(path), .timeoutSeconds = 5, .maxBodyBytes = 999});
    ASSERT_EQ(over.state, RequestState::Error);
    EXPECT_EQ(over.error->message, "Response body larger than 999 bytes");
    // The cap is inclusive: a body of exactly 1000 bytes passes a limit of 1000.
    Result exact = Fetch({.url = server_.url(path), .timeoutSeconds = 5, .maxBodyBytes = 1000});
    ASSERT_EQ(exact.state, RequestState::Finished);
    EXPECT_EQ(exact.response->data.size(), 1000u);
  }
}

TEST_F(HttpClientTest, AbortDeliversAbortedOnceFromPoll) {
  int calls = 0;
  std::optional<RequestState> state;
  auto id = client_.Get({.url = server_.url("/stall"), .timeoutSeconds = 30}, [&](const Result& r) {
    ++calls;
    state = r.state;
  });
  for (int i = 0; i < 20; ++i) client_.Poll();  // let it reach the server
  EXPECT_TRUE(client_.Abort(id));
  EXPECT_EQ(calls, 0) << "completions run only inside Poll()";
  // Abort answers true as long as the callback is outstanding, even for a request already aborted,
  // and the second call must not lead to a second delivery.
  EXPECT_TRUE(client_.Abort(id)) << "still undelivered";
  client_.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state, RequestState::Aborted);
  // Once delivered the id is unknown to the client, just like the made-up one on the next line.
  EXPECT_FALSE(client_.Abort(id));
  EXPECT_FALSE(client_.Abort(12345));
  for (int i = 0; i < 20; ++i) client_.Poll();
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, CallbacksMayStartRequestsAndAFailingOneDoesNotStopOthers) {
  std::vector<std::string> seen;
  // An exception in one callback must stay inside Poll and leave the other requests to be
  // delivered.
  client_.Get({.url = server_.url("/bytes"), .timeoutSeconds = 5},
              [](const Result&) { throw std::runtime_error("boom"); });
  client_.Get({.url = server_.url("/text"), .timeoutSeconds = 5}, [&](const Result& r) {
    seen.push_back(r.response->DataAsText());
    // Starts a request from within Poll, so the client must accept new entries while it is
    // delivering results.
    client_.Get({.url = server_.url("/big"), .timeoutSeconds = 5},
                [&](const Result& inner) { seen.push_back(inner.response->DataAsText()); });
  });
  ASSERT_TRUE(PollUntil(client_, [&] { return seen.size() == 2; }));
  // The order is fixed because the inner request does not exist until the outer one has been
  // delivered.
  EXPECT_EQ(seen[0], "hello");
  EXPECT_EQ(seen[1], std::string(1000, 'b'));
}

TEST_F(HttpClientTest, ShutdownDropsPendingRequestsWithoutCallingBack) {
  // Three callbacks hold a copy of this pointer, so its use count shows whether they have been
  // destroyed: back to 1 means none is left.
  auto token = std::make_shared<int>(0);
  int calls = 0;
  for (const char* path : {"/stall", "/stream", "/text"})
    client_.Get({.url = server_.url(path), .timeoutSeconds = 30},
                [&calls, token](const Result&) { ++calls; });
  auto aborted = client_.Get({.url = server_.url("/stall")}, [&calls](const Result&) { ++calls; });
  for (int i = 0; i < 5; ++i) client_.Poll();
  client_.Abort(aborted);       // ended but not yet delivered
  const int delivered = calls;  // a fast "/text" may already have finished in those polls
  // Drops the running transfers and also the aborted request whose callback was still due.
  client_.Shutdown();
  EXPECT_EQ(client_.Pending(), 0u);
  EXPECT_EQ(token.use_count(), 1) << "the dropped callbacks are released";
  // After Shutdown a Get is refused: it returns id 0 and its callback is not run by the polls
  // below.
  EXPECT_EQ(client_.Get({.url = server_.url("/text")}, [&calls](const Result&) { ++calls; }), 0u);
  for (int i = 0; i < 50; ++i) client_.Poll();
  EXPECT_EQ(calls, delivered);
}

TEST_F(HttpClientTest, DestroyingAClientWithTransfersInFlightIsClean) {
  auto token = std::make_shared<int>(0);
  {
    // The inner scope destroys the client while its streams are open; those would otherwise
    // trickle on for about ten seconds.
    Client local;
    for (int i = 0; i < 3; ++i)
      local.Get({.url = server_.url("/stream"), .timeoutSeconds = 30}, [token](const Result&) {});
    // Gets the transfers going, so destruction meets open connections and not just queued
    // requests.
    for (int i = 0; i < 20; ++i) local.Poll();
  }
  EXPECT_EQ(token.use_count(), 1);
}

// Held requests are neither sent nor lost: they start once the hold lifts. A
// deadline keeps running meanwhile, so a hold that never lifts still ends the request.
TEST_F(HttpClientTest, HeldRequestsWaitThenRunOrTimeOut) {
  double now = 0;
  bool open = false;
  client_.SetClock([&] { return now; });
  client_.HoldRequestsUntil([&] { return open; });
  std::vector<std::string> bodies;
  for (const char* path : {"/counted", "/text"})
    client_.Get({.url = server_.url(path), .timeoutSeconds = 5}, [&](const Result& r) {
      bodies.push_back(r.response ? r.response->DataAsText() : StateName(r.state));
    });
  // Polling many times shows that the hold is what keeps the requests back, not a lack of polls.
  for (int i = 0; i < 20; ++i) client_.Poll();
  EXPECT_EQ(arrived_, 0);
  EXPECT_TRUE(bodies.empty());
  EXPECT_EQ(client_.Pending(), 2u);
  open = true;
  ASSERT_TRUE(PollUntil(client_, [&] { return bodies.size() == 2; }));
  // The two requests run side by side and may finish in either order, so the bodies are sorted
  // before comparing.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "reached"}));

  Client held;
  held.SetClock([&] { return now; });
  held.HoldRequestsUntil([] { return false; });
  std::optional<Result> late;
  // The connect limit of 2 s is the shorter one and runs even though no connection is attempted
  // during the hold.
  held.Get({.url = server_.url("/counted"), .timeoutSeconds = 10, .connectTimeoutSeconds = 2},
           [&](const Result& r) { late = r; });
  held.Poll();
  EXPECT_FALSE(late);
  now = 2;
  held.Poll();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->state, RequestState::ConnectionTimedOut);
  // The one arrival comes from the first client; the held request ran out of time without being
  // sent.
  EXPECT_EQ(arrived_, 1);
}

// Without libcurl every request fails at once, with one log line for the process.
TEST_F(HttpClientTest, MissingLibcurlFailsEveryRequestWithOneLogLine) {
  httptest::LogCapture log;
  std::vector<Result> results;
  // Two clients with two requests each give four failures. The single log line must therefore be
  // limited per process, not per client or per request.
  for (int round = 0; round < 2; ++round) {
    Client missing("libdeskpick-no-such-curl.so.4");
    for (const char* path : {"/counted", "/text"})
      missing.Get({.url = server_.url(path), .timeoutSeconds = 5},
                  [&](const Result& r) { results.push_back(r); });
    // As when offline, one poll delivers both failures and leaves nothing pending.
    missing.Poll();
    EXPECT_EQ(missing.Pending(), 0u);
  }
  ASSERT_EQ(results.size(), 4u);
  for (const Result& r : results) {
    EXPECT_EQ(r.state, RequestState::Error);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->message.find("libcurl is not available"), std::string::npos);
  }
  int errors = 0;
  // Counts just the errors that name the library, so an unrelated error cannot change the result.
  for (const auto& l : log.lines)
    errors += l.type == engine::LogType::Error &&
              l.text.find("libdeskpick-no-such-curl.so.4") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(arrived_, 0);
}

}  // namespace
