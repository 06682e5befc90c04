// q_tapdb_config.cpp: reading the analytics configuration without ever stopping start-up.
#include "framework/tracking/q_tapdb_config.h"

#include "engine/log.h"

namespace corvane {

std::shared_ptr<QTapdbConfig::QConfigFile> QTapdbConfig::Load(const std::string& json) {
  if (json.find('{') != std::string::npos && json.find('}') != std::string::npos) {
    try {
      auto read = FrameworkUtils::JsonDeserialize<QConfigFile>(json);
      engine::Debug::Log("Load QConfigFile... ok");
      return std::make_shared<QConfigFile>(read ? std::move(*read) : QConfigFile{});
    } catch (const JsonError& e) {
      // Braces but no valid configuration: treated like a missing file, so start-up goes on.
      engine::Debug::LogError(std::string("[QTapdbConfig]") + e.what());
    }
  }
  engine::Debug::Log("Load QConfigFile... failed");
  return std::make_shared<QConfigFile>();
}

}  // namespace corvane
