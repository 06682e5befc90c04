// http_client.cpp: the curl multi driver behind services::http::Client.
#include "services/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <unordered_map>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "services/http/curl_library.h"
#include "services/stores.h"

namespace services::http {

namespace {

constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 5;

long ToMillis(double seconds) {
  if (!(seconds > 0)) return 0;  // 0, negative and NaN all mean no limit
  return static_cast<long>(std::max(1.0, std::round(std::min(seconds, 1e6) * 1000.0)));
}

std::string CapMessage(std::size_t cap) {
  return "Response body larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

struct Transfer {
  RequestId id = 0;
  std::string url;
  Callback callback;
  std::optional<Request> waiting;  // set until the transfer is started on curl
  CURL* easy = nullptr;            // null once the transfer has ended
  curl_slist* headers = nullptr;
  std::size_t maxBody = 0;
  bool overCap = false;
  bool connected = false;  // a connection was made or reused for this transfer
  // Deadlines on the client's clock; 0 = none (or curl's own, without a clock).
  double start = 0, timeout = 0, connectTimeout = 0;
  std::vector<std::uint8_t> body;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::optional<Result> result;  // set when ended, until delivered
};

struct Client::Impl {
  std::string libraryName;
  const CurlLibrary* curl = nullptr;
  std::string curlMissing;  // why libcurl could not be had; "" while not yet tried
  std::function<bool()> ready;
  CURLM* multi = nullptr;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers;
  std::deque<RequestId> ended;    // in the order they ended
  std::deque<RequestId> waiting;  // not started on curl yet, in the order they were made
  std::size_t active = 0;
  RequestId nextId = 1;
  bool shutDown = false;
  std::function<double()> clock;

  static size_t OnWrite(char* ptr, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * count;
    // Chunked bodies carry no length up front, so the cap has to be enforced here.
    if (len > t->maxBody - t->body.size()) {
      t->overCap = true;
      return 0;  // makes curl fail the transfer with CURLE_WRITE_ERROR
    }
    t->body.insert(t->body.end(), ptr, ptr + len);
    return len;
  }

  static int OnConnected(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
  }

  void Detach(Transfer& t) {
    if (t.easy) {
      curl->multi_remove_handle(multi, t.easy);
      curl->easy_cleanup(t.easy);
      t.easy = nullptr;
      --active;
    }
    if (t.headers) curl->slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void End(Transfer& t, Result r) {
    r.id = t.id;
    if (!t.result) ended.push_back(t.id);
    t.result = std::move(r);
  }

  static Result Failure(const Transfer& t, std::string message, CURLcode code) {
    Result r;
    r.state = RequestState::Error;
    r.error = ErrorInfo{std::move(message),
                        "GET " + t.url + " (curl error " + std::to_string(code) + ")"};
    return r;
  }

  Result Classify(Transfer& t, CURLcode code) {
    Result r;
    if (code == CURLE_OK) {
      long status = 0;
      curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      r.state = RequestState::Finished;
      r.response = Response{status, std::move(t.body)};
      return r;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
      // One code for both timeouts; no completed connect means it never got through. A reused
      // keep-alive connection reports a connect time of 0 too, hence the pre-request flag.
      curl_off_t connectTime = 0;
      curl->easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectTime);
      r.state = connectTime == 0 && !t.connected ? RequestState::ConnectionTimedOut
                                                 : RequestState::TimedOut;
      return r;
    }
    if ((code == CURLE_WRITE_ERROR && t.overCap) || code == CURLE_FILESIZE_EXCEEDED)
      return Failure(t, CapMessage(t.maxBody), code);
    std::string message = curl->easy_strerror(code);
    if (t.errbuf[0] != '\0') message += std::string(": ") + t.errbuf;
    return Failure(t, std::move(message), code);
  }

  bool Setup(Transfer& t, const Request& req) {
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLoption opt, auto value) {
      ok = ok && curl->easy_setopt(e, opt, value) == CURLE_OK;
    };
    set(CURLOPT_URL, req.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errbuf);
    set(CURLOPT_PREREQFUNCTION, &Impl::OnConnected);
    set(CURLOPT_PREREQDATA, static_cast<void*>(&t));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_USERAGENT, engine::Application::productName().c_str());  // curl keeps a copy
    if (!clock) {
      set(CURLOPT_TIMEOUT_MS, ToMillis(req.timeoutSeconds));
      set(CURLOPT_CONNECTTIMEOUT_MS, ToMillis(req.connectTimeoutSeconds));
    }
    // Refuses an announced Content-Length over the cap before any of the body arrives.
    set(CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<std::size_t>(t.maxBody, std::size_t{1} << 62)));
    if (req.disableCache) {
      t.headers = curl->slist_append(t.headers, "Cache-Control: no-cache");
      t.headers = curl->slist_append(t.headers, "Pragma: no-cache");
      ok = ok && t.headers != nullptr;
      set(CURLOPT_HTTPHEADER, t.headers);
    }
    return ok;
  }

  void Drive() {
    int running = 0;
    curl->multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      const CURLcode code = msg->data.result;
      void* priv = nullptr;
      curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto& t = *static_cast<Transfer*>(priv);
      Result r = Classify(t, code);
      Detach(t);
      End(t, std::move(r));
    }
  }

  // Ends the transfers whose deadline on the clock has passed, as curl's timeouts would.
  void Expire() {
    const double now = clock();
    for (auto& [id, t] : transfers) {
      if (!t->easy && !t->waiting) continue;
      const double elapsed = now - t->start;
      const bool connectLate =
          !t->connected && t->connectTimeout > 0 && elapsed >= t->connectTimeout;
      const bool late = t->timeout > 0 && elapsed >= t->timeout;
      if (!connectLate && !late) continue;
      Result r;
      r.state = t->connected ? RequestState::TimedOut : RequestState::ConnectionTimedOut;
      t->waiting.reset();
      Detach(*t);
      End(*t, std::move(r));
    }
  }

  void Deliver() {
    // Only what has ended so far: anything a callback causes waits for the next Poll.
    std::deque<RequestId> batch;
    batch.swap(ended);
    for (RequestId id : batch) {
      auto it = transfers.find(id);
      if (it == transfers.end()) continue;  // dropped by Shutdown() inside a callback
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers.erase(it);
      Result r = std::move(*t->result);
      Callback cb = std::move(t->callback);
      t.reset();
      if (!cb) continue;
      try {
        cb(r);
      } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("[http] request callback failed: ") + e.what());
      } catch (...) {
        engine::Debug::LogException("[http] request callback failed");
      }
    }
  }

  void DropAll() {
    for (auto& [id, t] : transfers) Detach(*t);
    transfers.clear();
    ended.clear();
    waiting.clear();
  }

  // Opens libcurl once it may be; false while requests have to wait.
  bool Load() {
    if (curl || !curlMissing.empty()) return true;
    if (ready && !ready()) return false;
    curl = OpenCurl(libraryName, &curlMissing);
    if (curl) multi = curl->multi_init();
    if (curl && !multi) {
      curl = nullptr;
      curlMissing = "curl_multi_init failed";
      engine::Debug::LogError("[http] curl could not be initialised; every request fails");
    }
    return true;
  }

  void Begin(Transfer& t) {
    const Request req = std::move(*t.waiting);
    t.waiting.reset();
    if (!curl) {
      End(t, Failure(t, "libcurl is not available: " + curlMissing, CURLE_FAILED_INIT));
      return;
    }
    t.easy = curl->easy_init();
    if (!t.easy) {
      End(t, Failure(t, "could not create a transfer", CURLE_FAILED_INIT));
      return;
    }
    ++active;
    if (!Setup(t, req)) {
      Detach(t);
      End(t, Failure(t, "could not configure the transfer", CURLE_FAILED_INIT));
      return;
    }
    if (CURLMcode mc = curl->multi_add_handle(multi, t.easy); mc != CURLM_OK) {
      curl->easy_cleanup(t.easy);
      t.easy = nullptr;
      --active;
      Detach(t);
      End(t, Failure(t, curl->multi_strerror(mc), CURLE_FAILED_INIT));
    }
  }

  void StartWaiting() {
    if (!Load()) return;
    std::deque<RequestId> batch;
    batch.swap(waiting);
    for (RequestId id : batch) {
      auto it = transfers.find(id);
      if (it != transfers.end() && it->second->waiting) Begin(*it->second);
    }
  }
};

Client::Client(std::string curlLibrary) : impl_(std::make_unique<Impl>()) {
  impl_->libraryName = std::move(curlLibrary);
}

Client::~Client() {
  impl_->DropAll();
  if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

RequestId Client::Get(Request request, Callback callback) {
  Impl& m = *impl_;
  if (m.shutDown) return 0;
  auto t = std::make_unique<Transfer>();
  t->id = m.nextId++;
  t->url = request.url;
  t->callback = std::move(callback);
  t->maxBody = request.maxBodyBytes;
  Transfer& ref = *t;
  const RequestId id = t->id;
  m.transfers.emplace(id, std::move(t));

  // Offline (--offline, or no network): nothing is sent and no name is looked up.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    Result r;
    r.state = RequestState::Error;
    r.error = ErrorInfo{"the device is offline; no request was made", "GET " + ref.url};
    m.End(ref, std::move(r));
    return id;
  }
  // Deadlines count from here, time spent waiting for libcurl included.
  if (m.clock) {
    ref.start = m.clock();
    ref.timeout = ToMillis(request.timeoutSeconds) / 1000.0;
    ref.connectTimeout = ToMillis(request.connectTimeoutSeconds) / 1000.0;
  }
  ref.waiting = std::move(request);
  m.waiting.push_back(id);
  return id;
}

bool Client::Abort(RequestId id) {
  Impl& m = *impl_;
  auto it = m.transfers.find(id);
  if (it == m.transfers.end()) return false;
  Transfer& t = *it->second;
  t.waiting.reset();
  m.Detach(t);
  Result r;
  r.state = RequestState::Aborted;
  m.End(t, std::move(r));  // also replaces a result that was waiting for delivery
  return true;
}

void Client::Poll() {
  Impl& m = *impl_;
  if (!m.waiting.empty()) m.StartWaiting();
  if (m.active > 0) m.Drive();
  if ((m.active > 0 || !m.waiting.empty()) && m.clock) m.Expire();
  if (!m.ended.empty()) m.Deliver();
}

void Client::Shutdown() {
  impl_->shutDown = true;
  impl_->DropAll();
}

void Client::SetClock(std::function<double()> now) {
  impl_->clock = std::move(now);
}

void Client::HoldRequestsUntil(std::function<bool()> ready) {
  impl_->ready = std::move(ready);
}

std::size_t Client::Pending() const {
  return impl_->transfers.size();
}

// Per run: its transfers and their callbacks belong to the run that started them.
Client& DefaultClient() {
  return engine::PerRun<Client>();
}

}  // namespace services::http

void services::stores::Http(engine::Context& c) {
  c.Make<services::http::Client>();
}
