// corvane_tracker_tapdb.cpp: start, user and server reports to the analytics SDK.
#include "framework/tracking/corvane_tracker_tapdb.h"

#include "engine/application.h"
#include "framework/core/cv_core_utils.h"
#include "services/analytics_sdk/analytics_sdk.h"

namespace corvane {

namespace sdk = services::analytics_sdk;

// Brings the analytics SDK up on an Android device outside the editor and stops it when the
// component goes. Init and Start both lead to InitAndroid, whose flag lets the first call through
// and turns later ones away. That call loads the configuration, starts the SDK with it, then
// reports the user and the server. GetChannelID reads the same configuration.
bool CorvaneTrackerTapDB::OnDevice() {
  return !engine::Application::isEditor() &&
         engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string CorvaneTrackerTapDB::GetChannelID() {
  // mConfig stays null until InitAndroid passes its guard, so in the editor the default is the
  // answer.
  if (!mConfig) return kDefaultChannel;
  if (!mConfig->Config || !mConfig->Config->TapDB_Tracker_ChannelID) return "";
  return *mConfig->Config->TapDB_Tracker_ChannelID;
}

void CorvaneTrackerTapDB::InitAndroid() {
  if (m_bInitialized || !OnDevice()) return;
  m_bInitialized = true;
  mConfig = std::make_shared<QTapdbConfig>();
  // Load gives an empty record for unusable text, never null, so the dereference below holds and
  // both ids reach the SDK as absent.
  mConfig->Config =
      QTapdbConfig::Load(CVCoreUtils::ReadTextFileFromAssets(QTapdbConfig::kFileName));
  const auto& cfg = *mConfig->Config;
  sdk::AnalyticsSdk::Start(cfg.TapDB_Tracker_AppID, cfg.TapDB_Tracker_ChannelID,
                           CVCoreUtils::GetAppVersion(), true);
  RecordUser();
  // Through the slot, like the user record.
  RecordServer(cfg.TapDB_Tracker_ChannelID);
}

void CorvaneTrackerTapDB::RecordUser_Android() {
  const std::string userId = "android" + CVCoreUtils::GetDeviceCRC();
  sdk::AnalyticsSdk::SetUser(userId, sdk::UserType::Registered, sdk::Sex::Male, 0, userId);
}

void CorvaneTrackerTapDB::RecordServer_Android(const std::optional<std::string>& subChannelID) {
  sdk::AnalyticsSdk::SetServer(subChannelID);
}

void CorvaneTrackerTapDB::OnDestroy() {
  if (OnDevice()) sdk::AnalyticsSdk::Stop();
}

void CorvaneTrackerTapDB::Dump(engine::Json& out) const {
  out["initialized"] = m_bInitialized;
  out["channel"] = const_cast<CorvaneTrackerTapDB*>(this)->GetChannelID();
}

}  // namespace corvane
