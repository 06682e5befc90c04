// promo_service.h: routes of the development promotion server (feed, panel list, pictures).
// Header-only so that tests can mount the same routes on their in-process server.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace promo_server {

// How the server misbehaves, for trying out the client's failure paths.
enum class Fault { None, Truncated, BadJson };

inline const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Truncated:
      return "truncated";
    case Fault::BadJson:
      return "badjson";
    case Fault::None:
      break;
  }
  return "none";
}

inline bool ParseFault(const std::string& s, Fault* out) {
  for (Fault f : {Fault::None, Fault::Truncated, Fault::BadJson})
    if (s == FaultName(f)) {
      *out = f;
      return true;
    }
  return false;
}

struct Behaviour {
  int delayMs = 0;            // before every answer
  int status = 0;             // 0 answers normally; otherwise every answer gets this status
  Fault fault = Fault::None;  // applies to the JSON answers
};

// Serves, under root:
//   /ads/?p={platform}&b={bundle}&f=json&c={channel}        -> JSON/feed.json
//   /ads/?p={platform}&b={bundle}&f=json&v={n}&c={channel}  -> JSON/panel.json
//   /images/<file>                                          -> images/<file>
//   /_control?delay_ms=&status=&fault=                      -> changes the behaviour
// "{base}" in the JSON files becomes the scheme and host the request was sent to, so the
// picture links point back at this server whatever port it runs on.
class PromoService {
 public:
  using Wait = std::function<void(std::chrono::milliseconds)>;

  explicit PromoService(std::filesystem::path root, Wait wait = nullptr)
      : root_(std::move(root)), wait_(std::move(wait)) {
    if (!wait_) wait_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  }

  void SetBehaviour(const Behaviour& b) {
    std::lock_guard<std::mutex> lock(mutex_);
    behaviour_ = b;
  }
  Behaviour behaviour() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return behaviour_;
  }

  // Call before the server starts listening; the service must outlive the server.
  bool Install(httplib::Server& server) {
    // The web build fetches from the page's own origin: let it read the answers.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      if (req.path == "/_control") return httplib::Server::HandlerResponse::Unhandled;
      const Behaviour b = behaviour();
      if (b.delayMs > 0) wait_(std::chrono::milliseconds(b.delayMs));
      if (b.status == 0) return httplib::Server::HandlerResponse::Unhandled;
      res.status = b.status;
      res.set_content("status " + std::to_string(b.status) + "\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/ads/",
               [this](const httplib::Request& req, httplib::Response& res) { Ads(req, res); });
    server.Get("/_control",
               [this](const httplib::Request& req, httplib::Response& res) { Control(req, res); });
    return server.set_mount_point("/images", (root_ / "images").string());
  }

 private:
  static bool ReadFile(const std::filesystem::path& p, std::string* out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
  }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }

  void Ads(const httplib::Request& req, httplib::Response& res) {
    for (const char* key : {"p", "b", "f", "c"}) {
      if (!req.has_param(key)) {
        res.status = 400;
        res.set_content(std::string("missing query member ") + key + "\n", "text/plain");
        return;
      }
    }
    if (req.get_param_value("f") != "json") {
      res.status = 400;
      res.set_content("only f=json is served\n", "text/plain");
      return;
    }
    const char* file = req.has_param("v") ? "panel.json" : "feed.json";
    std::string body;
    if (!ReadFile(root_ / "JSON" / file, &body)) {
      res.status = 500;
      res.set_content(std::string("fixture JSON/") + file + " is missing\n", "text/plain");
      return;
    }
    Replace(body, "{base}", "http://" + req.get_header_value("Host"));

    const char* type = "application/json; charset=utf-8";
    switch (behaviour().fault) {
      case Fault::None:
        res.set_content(body, type);
        break;
      case Fault::BadJson:
        // Opens and closes with braces, so only a real parse notices.
        res.set_content("{\"Items\":[}", type);
        break;
      case Fault::Truncated: {
        // Announces the whole length, sends half and drops the connection.
        const size_t half = body.size() / 2;
        res.set_content_provider(body.size(), type,
                                 [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset < half)
                                     sink.write(body.data() + offset, half - offset);
                                   return offset < half;
                                 });
        break;
      }
    }
  }

  void Control(const httplib::Request& req, httplib::Response& res) {
    Behaviour b = behaviour();
    try {
      if (req.has_param("delay_ms")) b.delayMs = std::stoi(req.get_param_value("delay_ms"));
      if (req.has_param("status")) b.status = std::stoi(req.get_param_value("status"));
    } catch (const std::exception&) {
      res.status = 400;
      res.set_content("delay_ms and status take whole numbers\n", "text/plain");
      return;
    }
    if (req.has_param("fault") && !ParseFault(req.get_param_value("fault"), &b.fault)) {
      res.status = 400;
      res.set_content("fault is one of none, truncated, badjson\n", "text/plain");
      return;
    }
    SetBehaviour(b);
    res.set_content("{\"delay_ms\":" + std::to_string(b.delayMs) + ",\"status\":" +
                        std::to_string(b.status) + ",\"fault\":\"" + FaultName(b.fault) + "\"}",
                    "application/json");
  }

  std::filesystem::path root_;
  Wait wait_;
  mutable std::mutex mutex_;
  Behaviour behaviour_;
};

}  // namespace promo_server
