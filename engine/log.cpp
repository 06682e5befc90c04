// log.cpp: log sinks (stderr echo, --log file) and the message event.
#include "engine/log.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/context.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mu;
  bool echo = true;
  std::FILE* file = nullptr;
  bool fileFailed = false;  // a write to the --log file did not go through
  std::map<std::uint64_t, LogHandler> handlers;
  std::uint64_t next = 1;
  int depth = 0;  // a handler that logs must not recurse forever
};
LogState& ls() {
  return PerRun<LogState>();
}

// Error, Assert and Exception all share the default label "error".
const char* Level(LogType t) {
  switch (t) {
    case LogType::Warning:
      return "warning";
    case LogType::Log:
      return "info";
    default:
      return "error";
  }
}

}  // namespace

void Debug::Log(std::string_view m) {
  Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
  Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
  Write(LogType::Error, m);
}
void Debug::LogException(std::string_view m, std::string_view trace) {
  Write(LogType::Exception, m, trace);
}

// The sinks are written under the lock, but handlers run from a copy after it is released. The
// mutex is not recursive, so a handler that logs or unsubscribes would otherwise deadlock.
void Debug::Write(LogType type, std::string_view msg, std::string_view trace) {
  LogState& s = ls();
  std::map<std::uint64_t, LogHandler> handlers;
  {
    std::lock_guard lock(s.mu);
    // A string_view need not end in a null, so its length is passed as the precision.
    if (s.echo) std::fprintf(stderr, "%s\t%.*s\n", Level(type), int(msg.size()), msg.data());
    if (s.file) {
      // One line per message: embedded line breaks would split a record.
      std::string line(msg);
      for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
      // Flushing each line makes a write error, such as a full disk, show here instead of staying
      // hidden in the buffer.
      if (std::fprintf(s.file, "%s\t%s\n", Level(type), line.c_str()) < 0 ||
          std::fflush(s.file) != 0)
        s.fileFailed = true;
    }
    // A message logged from inside a handler still reaches the sinks above but is not passed to
    // handlers again.
    if (s.depth > 0) return;
    handlers = s.handlers;
  }
  ++s.depth;
  std::string m(msg), t(trace);
  for (auto& [id, h] : handlers) {
    try {
      // A throwing handler is ignored, so the later ones still get the message and depth is
      // lowered again.
      h(m, t, type);
    } catch (...) {
    }
  }
  --s.depth;
}

std::uint64_t LogEvents::Subscribe(LogHandler h) {
  std::lock_guard lock(ls().mu);
  ls().handlers[ls().next] = std::move(h);
  return ls().next++;
}
void LogEvents::Unsubscribe(std::uint64_t id) {
  std::lock_guard lock(ls().mu);
  ls().handlers.erase(id);
}

void SetLogEcho(bool echo) {
  ls().echo = echo;
}
// Appends to an existing file. If opening fails, file stays null and Write skips this sink.
bool OpenLogFile(const std::string& path) {
  std::lock_guard lock(ls().mu);
  if (ls().file) std::fclose(ls().file);
  ls().file = std::fopen(path.c_str(), "a");
  ls().fileFailed = false;
  return ls().file != nullptr;
}
bool LogFileFailed() {
  std::lock_guard lock(ls().mu);
  return ls().fileFailed;
}
// fileFailed is left as it was, so LogFileFailed can still be asked after closing.
void CloseLogFile() {
  std::lock_guard lock(ls().mu);
  if (ls().file) std::fclose(ls().file);
  ls().file = nullptr;
}

namespace detail {
void MakeLogStore() {
  Context::Current().Make<LogState>();
}
}  // namespace detail

}  // namespace engine
