// log.h: the engine log with three levels and a message event other code can listen to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Types as game engines report them; the log writes only Log, Warning and Error.
enum class LogType { Error, Assert, Warning, Log, Exception };

// The log: info, warning and error lines, each also a message event.
class Debug {
 public:
  static void Log(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg);
  static void LogException(std::string_view msg, std::string_view trace = {});
  static void Write(LogType type, std::string_view msg, std::string_view trace = {});
};

// Message event: (text, stack trace, type). Subscribe returns an id for Unsubscribe.
using LogHandler = std::function<void(const std::string&, const std::string&, LogType)>;
// Listeners to every log line.
class LogEvents {
 public:
  static std::uint64_t Subscribe(LogHandler h);
  static void Unsubscribe(std::uint64_t id);
};

// Sinks: stderr echo on/off, and an appended file of "LEVEL\tmessage" lines.
void SetLogEcho(bool echo);
bool OpenLogFile(const std::string& path);
void CloseLogFile();
bool LogFileFailed();  // a line could not be written to the log file since it was opened

}  // namespace engine
