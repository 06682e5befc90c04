// http_client_web.cpp: services::http::Client on the browser's fetch (Emscripten builds). The
// contract is the desktop client's: completions only from Poll(), both timeouts, the body cap,
// the same final states. "Connected" is when the response headers arrived.
#include <emscripten.h>

#include <deque>
#include <exception>
#include <unordered_map>

#include "engine/context.h"
#include "engine/log.h"
#include "services/http/http_client.h"
#include "services/stores.h"

namespace services::http {
namespace {

struct Transfer {
  RequestId id = 0;
  std::string url;
  Callback callback;
  double started = 0, timeout = 0, connectTimeout = 0;
  bool connected = false;
  bool inFlight = false;  // fetch still running in the page
  std::optional<Result> result;
};

// clang-format off
EM_JS(void, JsFetch, (double id, const char* url, int noCache, double maxBytes), {
  var http = Module.deskpickHttp || (Module.deskpickHttp = { jobs: new Map() });
  var ctl = new AbortController();
  http.jobs.set(id, ctl);
  // Cache mode "no-store" makes the browser send Cache-Control and Pragma no-cache itself,
  // without the preflight that setting them by hand would cost across origins.
  var done = function(kind, status, bytes, message) {
    if (!http.jobs.delete(id)) return;
    var n = bytes ? bytes.length : 0;
    var p = n ? _malloc(n) : 0;
    if (n) HEAPU8.set(bytes, p);
    var m = stringToNewUTF8(message || "");
    Module._deskpick_http_done(id, kind, status, p, n, m);
  };
  fetch(UTF8ToString(url), { signal: ctl.signal, cache: noCache ? "no-store" : "default", redirect: "follow" })
    .then(function(resp) {
      if (!http.jobs.has(id)) return;
      Module._deskpick_http_connected(id);
      var reader = resp.body ? resp.body.getReader() : null;
      var parts = [], total = 0;
      var pump = function() {
        if (!reader) return done(0, resp.status, new Uint8Array(0), "");
        return reader.read().then(function(r) {
          if (r.done) {
            var all = new Uint8Array(total), at = 0;
            parts.forEach(function(c) { all.set(c, at); at += c.length; });
            return done(0, resp.status, all, "");
          }
          total += r.value.length;
          if (total > maxBytes) { ctl.abort(); return done(1, 0, null, "Response body larger than " + maxBytes + " bytes"); }
          parts.push(r.value);
          return pump();
        });
      };
      return pump();
    })
    .catch(function(e) { done(1, 0, null, String(e && e.message || e)); });
});
EM_JS(void, JsAbort, (double id), {
  var http = Module.deskpickHttp;
  if (!http) return;
  var ctl = http.jobs.get(id);
  if (ctl) { http.jobs.delete(id); ctl.abort(); }
});
// clang-format on

}  // namespace

// The live client's state, reached from the page's fetch calls.
struct WebState {
  std::function<double()> clock;  // the app's clock for deadlines; unset: real seconds
  double Now() const { return clock ? clock() : emscripten_get_now() / 1000.0; }
  RequestId nextId = 1;
  bool shutDown = false;
  std::unordered_map<RequestId, Transfer> transfers;
  std::deque<RequestId> ready;

  void End(Transfer& t, Result r) {
    if (t.inFlight) JsAbort(double(t.id));
    t.inFlight = false;
    r.id = t.id;
    if (!t.result) ready.push_back(t.id);
    t.result = std::move(r);
  }
  static Result Failure(const std::string& message) {
    Result r;
    r.state = RequestState::Error;
    r.error = ErrorInfo{message, "fetch"};
    return r;
  }
};

WebState* g_live = nullptr;

struct Client::Impl : WebState {};

// fetch is the browser's own: there is no library to open, so nothing is held either.
Client::Client(std::string) : impl_(std::make_unique<Impl>()) {
  g_live = impl_.get();
}

void Client::HoldRequestsUntil(std::function<bool()>) {}

Client::~Client() {
  Shutdown();
  if (g_live == impl_.get()) g_live = nullptr;
}

RequestId Client::Get(Request request, Callback callback) {
  Impl& m = *impl_;
  if (m.shutDown) return 0;
  const RequestId id = m.nextId++;
  Transfer& t = m.transfers[id];
  t.id = id;
  t.url = request.url;
  t.callback = std::move(callback);
  t.started = m.Now();
  t.timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 0;
  t.connectTimeout = request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds : 0;
  const bool web = request.url.rfind("http://", 0) == 0 || request.url.rfind("https://", 0) == 0;
  if (!web) {
    m.End(t, WebState::Failure("unsupported protocol in " + request.url));
    return id;
  }
  t.inFlight = true;
  JsFetch(double(id), request.url.c_str(), request.disableCache ? 1 : 0,
          double(request.maxBodyBytes));
  return id;
}

bool Client::Abort(RequestId id) {
  Impl& m = *impl_;
  auto it = m.transfers.find(id);
  if (it == m.transfers.end()) return false;
  Result r;
  r.state = RequestState::Aborted;
  it->second.result.reset();
  std::erase(m.ready, id);
  m.End(it->second, std::move(r));
  return true;
}

void Client::Poll() {
  Impl& m = *impl_;
  const double now = m.Now();
  for (auto& [id, t] : m.transfers) {
    if (t.result) continue;
    const double elapsed = now - t.started;
    const bool connectLate = !t.connected && t.connectTimeout > 0 && elapsed >= t.connectTimeout;
    const bool late = t.timeout > 0 && elapsed >= t.timeout;
    if (!connectLate && !late) continue;
    Result r;
    r.state = t.connected ? RequestState::TimedOut : RequestState::ConnectionTimedOut;
    m.End(t, std::move(r));
  }
  // Callbacks may start or abort requests: deliver from a snapshot of what is ready now.
  std::deque<RequestId> batch;
  batch.swap(m.ready);
  for (RequestId id : batch) {
    auto it = m.transfers.find(id);
    if (it == m.transfers.end() || !it->second.result) continue;
    Result r = std::move(*it->second.result);
    Callback cb = std::move(it->second.callback);
    m.transfers.erase(it);
    if (!cb) continue;
    try {
      cb(r);
    } catch (const std::exception& e) {
      engine::Debug::LogException(std::string("[http] request callback failed: ") + e.what());
    } catch (...) {
      engine::Debug::LogException("[http] request callback failed");
    }
    if (m.shutDown) return;
  }
}

void Client::Shutdown() {
  Impl& m = *impl_;
  m.shutDown = true;
  for (auto& [id, t] : m.transfers)
    if (t.inFlight) JsAbort(double(id));
  m.transfers.clear();
  m.ready.clear();
}

std::size_t Client::Pending() const {
  return impl_->transfers.size();
}

void Client::SetClock(std::function<double()> now) {
  impl_->clock = std::move(now);
}

// Per run: its transfers and their callbacks belong to the run that started them.
Client& DefaultClient() {
  return engine::PerRun<Client>();
}

}  // namespace services::http

extern "C" {

EMSCRIPTEN_KEEPALIVE void deskpick_http_connected(double id) {
  auto* m = services::http::g_live;
  if (!m) return;
  auto it = m->transfers.find(services::http::RequestId(id));
  if (it != m->transfers.end()) it->second.connected = true;
}

// kind 0: a response (status, body); 1: an error (message).
EMSCRIPTEN_KEEPALIVE void deskpick_http_done(double id, int kind, int status, std::uint8_t* data,
                                             int size, char* message) {
  using namespace services::http;
  auto* m = g_live;
  std::string msg = message ? message : "";
  std::vector<std::uint8_t> body(data, data + (data ? size : 0));
  std::free(data);
  std::free(message);
  if (!m) return;
  auto it = m->transfers.find(RequestId(id));
  if (it == m->transfers.end() || it->second.result) return;
  it->second.inFlight = false;
  if (kind == 0) {
    Result r;
    r.state = RequestState::Finished;
    Response resp;
    resp.status = status;
    resp.data = std::move(body);
    r.response = std::move(resp);
    m->End(it->second, std::move(r));
  } else {
    m->End(it->second, WebState::Failure(msg));
  }
}

}  // extern "C"

void services::stores::Http(engine::Context& c) {
  c.Make<services::http::Client>();
}
