// tracker_test.cpp: the analytics start-up on the simulated device, its configuration, the
// channel id and the absence of any SDK call elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/core/corvane_system.h"
#include "framework/tracking/corvane_tracker_mgr.h"
#include "framework/tracking/corvane_tracker_tapdb.h"
#include "framework/tracking/q_tapdb_config.h"
#include "services/analytics_sdk/analytics_sdk.h"
#include "services/android/cv_core_utils_java.h"
#include "tests/core/core_fixture.h"

namespace trackertest {

using corvane::CorvaneTrackerMgr;
using corvane::QTapdbConfig;
using services::analytics_sdk::AnalyticsSdk;
namespace jni = services::android;

// Checks the analytics start-up by reading back the calls the simulated SDK records. Each device
// test chooses a configuration file, and some a device checksum, before anything touches the
// tracker, since start-up reads both. The tracker is then started through the system start or by
// its first query, and the recorded calls are compared in order. Off the device the same steps
// must leave no record at all. The configuration parser is also tested alone, on literal texts.
class TrackerTest : public coretest::CoreTest {
 protected:
  // Changes a copy of the current configuration, so the data and asset directories set by the
  // fixture stay in force.
  void UsePlatform(engine::RuntimePlatform p) {
    auto cfg = engine::Application::config();
    cfg.platform = p;
    engine::Application::Configure(cfg);
  }
  // A private assets folder holding only the given configuration (none for nullptr).
  void UseConfig(const char* text) {
    auto assets = dataDir() / "assets";
    std::filesystem::create_directories(assets);
    // With nullptr the folder stays empty, which is how a missing configuration is produced.
    if (text) std::ofstream(assets / QTapdbConfig::kFileName, std::ios::binary) << text;
    engine::Resources::SetRoot(assets.string());
    engine::Resources::SetFrameworkRoot("");  // these files alone
  }
  // Registers a copy of the class under the same name with one method replaced; the other methods
  // keep their behaviour. Call it before the tracker starts, as the user id is built from this
  // value.
  void UseDeviceChecksum(const std::string& crc) {
    auto def = jni::CoreUtilsJava::ClassDef();
    def.staticMethods["getDeviceCRC"] = [crc](const jni::JArgs&) -> jni::JValue { return crc; };
    jni::JavaRuntime::RegisterClass(jni::CoreUtilsJava::kClassName, def);
  }
  std::vector<std::string> CallNames() {
    std::vector<std::string> out;
    for (const auto& c : AnalyticsSdk::ReadCalls()) out.push_back(c.at("call"));
    return out;
  }
};

class AndroidTrackerTest : public TrackerTest {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the platform is in place when the
  // application is configured.
  AndroidTrackerTest() { platform_ = engine::RuntimePlatform::Android; }
};

TEST_F(AndroidTrackerTest, StartsTheSdkOnceWithConfiguredIdsInOrder) {
  // The text starts with a UTF-8 byte order mark, which must not make the load fail. Its
  // GameVersion_ID differs from the version set below, so the start call shows which of the two
  // was used.
  UseConfig(
      "\xEF\xBB\xBF{\"TapDB_Tracker_AppID\":\"app-1\",\"TapDB_Tracker_ChannelID\":\"abc\","
      "\"GameVersion_ID\":\"9.9.9\"}");
  UseDeviceChecksum("12345");
  auto cfg = engine::Application::config();
  cfg.version = "0.1.0";  // the app's own version, not the configuration's
  engine::Application::Configure(cfg);
  corvane::CorvaneSystem::InitAllSystem();
  // The system start, this explicit Init and the frames that follow could each start the SDK;
  // together they must yield one set of three calls.
  CorvaneTrackerMgr::Instance()->Init();
  Step(3);  // the plug-in's own start moment
  const auto calls = AnalyticsSdk::ReadCalls();
  ASSERT_EQ(CallNames(), (std::vector<std::string>{"start", "set_user", "set_server"}));
  // Comparing the dumped text pins the order of the fields as well as their values.
  EXPECT_EQ(calls[0].dump(), R"({"call":"start","appId":"app-1","channel":"abc",)"
                             R"("version":"0.1.0","requestPermission":true})");
  // The user id is the platform prefix joined to the checksum: "android" and "12345".
  EXPECT_EQ(calls[1].dump(), R"({"call":"set_user","userId":"android12345","userType":)"
                             R"("registered","sex":"male","age":0,"userName":"android12345"})");
  EXPECT_EQ(calls[2].dump(), R"({"call":"set_server","server":"abc"})");
  EXPECT_EQ(CorvaneTrackerMgr::Instance()->GetChannelID(), "abc");
  EXPECT_EQ(Infos("Load QConfigFile... ok"), 1);

  auto* obj = CorvaneTrackerMgr::Instance()->gameObject();
  EXPECT_EQ(obj->name, "CorvaneTrackerMgr");
  EXPECT_EQ(obj->GetComponents<corvane::CorvaneTrackerTapDB>().size(), 1u);
  // Destroying the tracker's object must itself record the stop call, with no explicit shutdown.
  engine::DestroyImmediate(obj);
  EXPECT_EQ(CallNames().back(), "stop");
}

TEST_F(AndroidTrackerTest, ChannelQueryBeforeInitStartsTheTrackerFirst) {
  // InitAllSystem is left out on purpose here, so the query is the only thing that can start the
  // tracker.
  UseConfig(R"({"TapDB_Tracker_ChannelID":"ch9"})");
  EXPECT_EQ(CorvaneTrackerMgr::Instance()->GetChannelID(), "ch9");
  EXPECT_TRUE(CorvaneTrackerMgr::Instance()->initialized());
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"start", "set_user", "set_server"}));
}

TEST_F(AndroidTrackerTest, MissingConfigurationStillStartsWithAbsentIds) {
  UseConfig(nullptr);
  // The checksum text is taken as it is, even this one, and gives "androidunknown".
  UseDeviceChecksum("unknown");
  corvane::CorvaneSystem::InitAllSystem();
  EXPECT_EQ(Infos("Load QConfigFile... failed"), 1);
  const auto calls = AnalyticsSdk::ReadCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].at("appId").is_null());
  EXPECT_TRUE(calls[0].at("channel").is_null());
  EXPECT_EQ(calls[1].at("userId"), "androidunknown");
  EXPECT_TRUE(calls[2].at("server").is_null());  // the same absent value as the start call
  EXPECT_EQ(CorvaneTrackerMgr::Instance()->GetChannelID(), "");  // absent, not "velto8"
}

TEST_F(AndroidTrackerTest, ShippedConfigurationCarriesOurIds) {
  // No private configuration is set, so the file comes from the assets the fixture points to. Only
  // presence and agreement are checked, which lets the ids change without breaking the test.
  corvane::CorvaneSystem::InitAllSystem();
  const auto calls = AnalyticsSdk::ReadCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls[0].at("appId").is_string());
  EXPECT_FALSE(calls[0].at("appId").get<std::string>().empty());
  const std::string channel = CorvaneTrackerMgr::Instance()->GetChannelID();
  EXPECT_FALSE(channel.empty());
  EXPECT_EQ(calls[0].at("channel"), channel);
}

TEST_F(TrackerTest, OffTheDeviceTheSdkIsNeverTouched) {
  for (auto p : {engine::RuntimePlatform::Editor, engine::RuntimePlatform::Desktop,
                 engine::RuntimePlatform::IPhone}) {
    UsePlatform(p);
    corvane::CorvaneSystem::InitAllSystem();
    Step(2);
    EXPECT_EQ(CorvaneTrackerMgr::Instance()->GetChannelID(), "velto8") << PlatformName(p);
    // Removes the tracker so that the next platform gets a new instance instead of one already set
    // up. It also brings the shutdown path under the log check below.
    engine::DestroyImmediate(CorvaneTrackerMgr::Instance()->gameObject());
  }
  // The log file must not even exist, which covers every kind of call at once.
  EXPECT_FALSE(std::filesystem::exists(AnalyticsSdk::LogPath()));
  EXPECT_EQ(Infos("Load QConfigFile... ok") + Infos("Load QConfigFile... failed"), 0);
}

// A failed load still returns a configuration, only with its ids absent. The lower-case key shows
// that names match regardless of case. "}{" has both braces in the wrong order, and the array row
// is valid JSON whose inner object must not be picked out.
TEST_F(TrackerTest, ConfigurationTextsNeedBothBracesAndValidJson) {
  struct Row {
    std::string text;
    bool ok;
    std::optional<std::string> channel;
  } rows[] = {
      {"{}", true, std::nullopt},
      {R"({"tapdb_tracker_channelid":"lower"})", true, "lower"},
      {"", false, std::nullopt},
      {"velto8", false, std::nullopt},
      {"{ not json }", false, std::nullopt},
      {"}{", false, std::nullopt},
      {R"([{"TapDB_Tracker_ChannelID":"x"}])", false, std::nullopt},
  };
  for (const auto& row : rows) {
    // Emptied for each row, so that the count of one below belongs to this text alone.
    logs_.clear();
    auto cfg = QTapdbConfig::Load(row.text);
    ASSERT_TRUE(cfg) << row.text;
    EXPECT_EQ(Infos(row.ok ? "Load QConfigFile... ok" : "Load QConfigFile... failed"), 1)
        << row.text;
    EXPECT_EQ(cfg->TapDB_Tracker_ChannelID, row.channel) << row.text;
    EXPECT_FALSE(cfg->TapDB_Tracker_AppID) << row.text;
  }
}

}  // namespace trackertest
