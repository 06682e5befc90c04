// promo_host.h: the dev promotion server's routes on a loopback port inside the runner, so
// that it stays up across every launch of a playthrough, and counts what it served.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/promo_server/promo_service.h"

namespace e2e {

class PromoHost {
 public:
  struct Counts {
    int feed = 0;                       // feed requests answered 200
    int panel = 0;                      // panel list requests answered 200
    int images = 0;                     // pictures answered 200
    std::vector<std::string> failures;  // any other answer, as "status target"
    std::string lastPanelTarget;
  };

  explicit PromoHost(std::filesystem::path root);
  ~PromoHost();
  PromoHost(const PromoHost&) = delete;
  PromoHost& operator=(const PromoHost&) = delete;

  bool Start(std::string* error);
  void Stop();
  // Scheme and host for --promo-base.
  const std::string& base() const { return base_; }
  Counts counts() const;

 private:
  std::filesystem::path root_;
  promo_server::PromoService service_;
  httplib::Server server_;
  std::thread listener_;
  std::atomic<bool> listenerDone_{false};
  std::string base_;
  mutable std::mutex mutex_;
  Counts counts_;
};

}  // namespace e2e
