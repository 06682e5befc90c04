// main.cpp: promo_server, a development promotion server on loopback for the game to talk to.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "tools/promo_server/promo_service.h"

#ifndef PROMO_SERVER_ROOT
// Parses the options, mounts the PromoService routes on an HTTP server and runs it until SIGINT or
// SIGTERM arrives. The order matters: signals are blocked before the listening thread exists, and
// the port is bound before that thread starts, so a failure to bind ends the program with 1. The
// main thread then only waits for a signal, stops the server and joins the listener.
#define PROMO_SERVER_ROOT "."
#endif

namespace {

void Usage() {
  std::cerr << "usage: promo_server [--host 127.0.0.1] [--port 8080 (0: any free port)]\n"
               "                    [--root DIR (holds JSON/ and images/)] [--delay-ms N]\n"
               "                    [--status N] [--fault none|truncated|badjson]\n"
               "Prints \"listening on http://HOST:PORT\" once it accepts connections.\n";
}

// The end == s test catches empty text and text without digits. Values above 1000000 are refused,
// as are overflowing ones, which strtol clamps.
bool ToInt(const char* s, int* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < 0 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string root = PROMO_SERVER_ROOT;
  promo_server::Behaviour b;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (ok && arg == "--host") {
      host = value;
    } else if (ok && arg == "--port") {
      // Port 0 passes and later asks for any free port.
      ok = ToInt(value, &port) && port <= 65535;
    } else if (ok && arg == "--root") {
      root = value;
    } else if (ok && arg == "--delay-ms") {
      ok = ToInt(value, &b.delayMs);
    } else if (ok && arg == "--status") {
      ok = ToInt(value, &b.status);
    } else if (ok && arg == "--fault") {
      ok = promo_server::ParseFault(value, &b.fault);
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "promo_server: bad argument " << arg << (value ? std::string(" ") + value : "")
                << "\n";
      Usage();
      return 2;
    }
    ++i;
  }

  // Signals are taken by sigwait below, not by whichever server thread they would hit.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it has to be set before the server starts any.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  server.set_tcp_nodelay(true);
  promo_server::PromoService service(root);
  service.SetBehaviour(b);
  if (!service.Install(server)) {
    std::cerr << "promo_server: no images/ folder under " << root << "\n";
    return 1;
  }
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::cerr << res.status << " " << req.method << " " << req.target << "\n";
  });
  // One call yields a port number and the other a bool, so the bool is mapped to port or -1 and
  // bound holds the real port either way.
  const int bound =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    std::cerr << "promo_server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  std::thread listener([&] { server.listen_after_bind(); });
  std::cout << "listening on http://" << host << ":" << bound << std::endl;

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.stop();
  // The listener must finish before server goes out of scope, and destroying a thread still
  // joinable would terminate the program.
  listener.join();
  return 0;
}
