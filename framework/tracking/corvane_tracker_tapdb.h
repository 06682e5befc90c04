// corvane_tracker_tapdb.h: the analytics plug-in; drives the analytics SDK on Android only.
#pragma once

#include <memory>
#include <string>

#include "framework/tracking/corvane_tracker_template.h"
#include "framework/tracking/q_tapdb_config.h"

namespace corvane {

class CorvaneTrackerTapDB : public CorvaneTrackerTemplate {
  ENGINE_COMPONENT(CorvaneTrackerTapDB)
 public:
  void Init() override { InitAndroid(); }
  // The configured channel once a configuration is loaded (possibly ""), else "velto8".
  std::string GetChannelID() override;
  void RecordUser() override { RecordUser_Android(); }
  void RecordServer(const std::optional<std::string>& subChannelID) override {
    RecordServer_Android(subChannelID);
  }

  void Start() override { Init(); }
  void OnDestroy() override;
  void Dump(engine::Json& out) const override;

  bool initialized() const { return m_bInitialized; }
  const QTapdbConfig* config() const { return mConfig.get(); }

 private:
  void InitAndroid();
  void RecordUser_Android();
  void RecordServer_Android(const std::optional<std::string>& subChannelID);
  static bool OnDevice();

  bool m_bInitialized = false;
  std::shared_ptr<QTapdbConfig> mConfig;
};

}  // namespace corvane
