// q_tapdb_config.h: the analytics plug-in's configuration, "TapdbConf.json" among the assets.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/framework_utils.h"

namespace corvane {

class QTapdbConfig {
 public:
  static constexpr const char* kFileName = "TapdbConf.json";

  struct QConfigFile {
    std::optional<std::string> TapDB_Tracker_AppID;
    std::optional<std::string> TapDB_Tracker_ChannelID;
    std::optional<std::string> GameVersion_ID;  // kept, not sent
    CORVANE_JSON(QConfigFile, TapDB_Tracker_AppID, TapDB_Tracker_ChannelID, GameVersion_ID)
  };

  std::shared_ptr<QConfigFile> Config;

  void ReadConfig(const std::string& json) { Config = Load(json); }
  // The record read from the text, or an empty one ("Load QConfigFile... failed") for a text
  // without both braces or one the JSON reader rejects.
  static std::shared_ptr<QConfigFile> Load(const std::string& json);
};

}  // namespace corvane
