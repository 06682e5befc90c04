// http_client.h: HTTP GET client on curl's multi interface, completions delivered from Poll().
// libcurl is opened at run time by the first Poll() with a request to start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services::http {

using RequestId = std::uint64_t;  // 0 is never a valid id

// How a request ended. Timeouts are split by whether the connection was ever made.
enum class RequestState { Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

const char* StateName(RequestState s);  // "Finished", "Error", …

// One GET: the address, timeouts and headers.
struct Request {
  std::string url;  // http:// or https:// only; anything else ends in Error
  // Seconds; 0 means no limit. The overall timeout covers the whole transfer, a body
  // that keeps streaming in included.
  double timeoutSeconds = 0;
  double connectTimeoutSeconds = 0;
  // Sends "Cache-Control: no-cache" and "Pragma: no-cache" so no cache answers for the server.
  bool disableCache = true;
  // A body that grows past this many bytes (after content decoding) ends the request in Error.
  std::size_t maxBodyBytes = 16u << 20;
};

// What the server answered.
struct Response {
  long status = 0;
  std::vector<std::uint8_t> data;

  bool IsSuccess() const { return (status >= 200 && status <= 299) || status == 304; }
  std::string DataAsText() const { return std::string(data.begin(), data.end()); }
};

// What went wrong for an Error result: a readable message and where it happened.
struct ErrorInfo {
  std::string message;
  std::string trace;
};

// A finished request: its state, the answer and any error text.
struct Result {
  RequestId id = 0;
  RequestState state = RequestState::Error;
  std::optional<Response> response;  // set exactly when state is Finished
  std::optional<ErrorInfo> error;    // set for Error (absent means no error object)
};

using Callback = std::function<void(const Result&)>;

// Transfers advance and complete only inside Poll(), which the engine calls once a frame on
// the main thread; every callback runs there. Callbacks may start or abort requests.
// Shutdown (or destruction) drops everything still pending without running its callback:
// at that point the objects the callbacks refer to may already be gone.
class Client {
 public:
  // `curlLibrary` is the libcurl the client opens when it first has a request to start. When
  // it cannot be opened, one error is logged and every request ends in Error.
  explicit Client(std::string curlLibrary = "libcurl.so.4");
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Starts a GET. The callback runs exactly once, from a later Poll(), unless the client is
  // shut down first. After Shutdown() returns 0 and never calls back.
  RequestId Get(Request request, Callback callback);
  // Ends a request that has not been delivered yet; its callback gets Aborted at the next
  // Poll(). False when the id is unknown or already delivered.
  bool Abort(RequestId id);
  // Drives the transfers and runs the callbacks of those that ended.
  void Poll();
  // Cancels every pending request without calling back; later Get() calls are refused.
  void Shutdown();

  std::size_t Pending() const;  // started and not yet delivered

  // Seconds on the clock that request deadlines follow, checked in Poll(). Unset, curl
  // times out in real seconds. The app sets the engine's unscaled clock, so a headless run
  // (faster than real time) meets its timeouts at the same game time as a player.
  // Applies to requests started afterwards.
  void SetClock(std::function<double()> now);
  // Requests wait, unsent and with their deadlines running, until ready() holds; only then is
  // libcurl opened. The app holds them until its first frame is on screen, so start-up does
  // not pay for loading curl's libraries. The browser's fetch needs no loading: no effect there.
  void HoldRequestsUntil(std::function<bool()> ready);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The app's client; the engine's frame loop calls DefaultClient().Poll() once a frame and
// DefaultClient().Shutdown() before the engine goes down.
Client& DefaultClient();

}  // namespace services::http
