// android_bridge_test.cpp: the utility bridge in the editor and on the simulated device, the
// Java class table, the activity and messages from Java to scene objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui.h"
#include "framework/core/cv_core_utils.h"
#include "services/android/android_runtime.h"
#include "services/android/cv_core_utils_java.h"
#include "services/android/java_bridge.h"
#include "tests/core/core_fixture.h"

namespace coretest {

using corvane::CVCoreUtils;
namespace jni = services::android;

// Exercises the CVCoreUtils calls with and without their Java class behind them, then the Java
// layer itself. With the class registered, a call runs one of its static methods; without it, or
// when the method fails, the caller gets a fallback such as "unknown" or an empty string. Sharing
// is the exception and throws. Results are read from return values, from the alert and share
// objects built in the world, and from the log.
TEST_F(CoreTest, EditorTakesEveryFallback) {
  EXPECT_EQ(CVCoreUtils::GetAppVersion(), "unknown");
  EXPECT_EQ(CVCoreUtils::GetAppName(), "unknown");
  EXPECT_EQ(CVCoreUtils::GetDeviceCRC(), "unknown");
  EXPECT_EQ(CVCoreUtils::ReadTextFileFromAssets("TapdbConf.json"),
            "");  // packaged, yet absent here
  // Valid input still gives an empty string, so callers cannot rely on Base64 in the editor.
  EXPECT_EQ(CVCoreUtils::EncodeBase64("abc"), "");
  EXPECT_EQ(CVCoreUtils::DecodeBase64("YWJj"), "");
  // With no dialog to show, the alert becomes one warning made of the title in brackets and the
  // message.
  CVCoreUtils::ShowAlertDialog("网络错误", "请检查网络");
  EXPECT_EQ(Warnings("[网络错误]请检查网络"), 1);
  EXPECT_EQ(world().FindByName(jni::CoreUtilsJava::kAlertObject), nullptr);
  EXPECT_THROW(CVCoreUtils::SocialShare("t", "d", "u", ""), std::runtime_error);
  EXPECT_FALSE(jni::JavaRuntime::HasClass(CVCoreUtils::JAVA_CLASS));
}

// Uses no fixture because the text is built without a world or a Java class. An empty title drops
// the brackets and the line break along with it.
TEST(CoreUtilsText, ShareTextForms) {
  struct Row {
    const char *title, *expected;
  } rows[] = {{"", "看看这个 https://x.test/a"}, {"求职", "【求职】\n看看这个 https://x.test/a"}};
  for (const auto& row : rows)
    EXPECT_EQ(CVCoreUtils::ShareText(row.title, "看看这个", "https://x.test/a"), row.expected);
}

class AndroidBridgeTest : public AndroidCoreTest {
 protected:
  // Creates the parent folders first, since a file stream does not. Binary mode keeps JPEG bytes
  // unchanged, and the temporary stream closes at the end of the statement, so the file is
  // complete when the method returns.
  void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST_F(AndroidBridgeTest, ReadsPackagedAssetsAndFallsBackForMissingOnes) {
  const auto assets = dataDir() / "assets";
  WriteFile(assets / "conf" / "a.json", "{\"k\":1}");
  // Sits one level above the asset root and really exists, so the empty results for
  // "../secret.txt" and for its absolute path show that the path was refused, not that the file
  // was absent.
  WriteFile(dataDir() / "secret.txt", "no");
  engine::Resources::SetRoot(assets.string());
  engine::Resources::SetFrameworkRoot("");  // these files alone
  EXPECT_EQ(CVCoreUtils::ReadTextFileFromAssets("conf/a.json"), "{\"k\":1}");
  for (const std::string& name :
       {std::string("missing.json"), std::string(""), std::string("conf"),
        std::string("../secret.txt"), (dataDir() / "secret.txt").string()})
    EXPECT_EQ(CVCoreUtils::ReadTextFileFromAssets(name), "") << name;
}

TEST_F(AndroidBridgeTest, AppFactsChecksumAndBase64) {
  EXPECT_EQ(CVCoreUtils::GetAppVersion(), engine::Application::version());
  EXPECT_EQ(CVCoreUtils::GetAppName(), engine::Application::productName());
  const std::string crc = CVCoreUtils::GetDeviceCRC();
  EXPECT_FALSE(crc.empty());
  EXPECT_EQ(crc.find_first_not_of("0123456789"), std::string::npos) << crc;
  // A second call must give the same digits, as the value stands for the device.
  EXPECT_EQ(CVCoreUtils::GetDeviceCRC(), crc);
  // The rows cover each padding length: one byte ends in "==", two in "=", three in none. The
  // Chinese row is six UTF-8 bytes, hence eight characters without padding.
  struct Row {
    const char *plain, *coded;
  } rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"应聘", "5bqU6IGY"}};
  for (const auto& row : rows) {
    EXPECT_EQ(CVCoreUtils::EncodeBase64(row.plain), row.coded);
    EXPECT_EQ(CVCoreUtils::DecodeBase64(row.coded), row.plain);
  }
  // In turn: too little padding, a lone data character, data after padding, a character outside
  // the alphabet, and leading padding. Decoding is all or nothing: "Zm9v!A==" does not return the
  // "foo" held in its first four characters.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9"})
    EXPECT_EQ(CVCoreUtils::DecodeBase64(bad), "") << bad;
}

TEST_F(AndroidBridgeTest, AlertIsAnOverlayClosedByItsButton) {
  CVCoreUtils::ShowAlertDialog("网络错误", "请检查网络");
  EXPECT_EQ(CountType(engine::LogType::Warning), 0);
  auto* alert = world().FindByName(jni::CoreUtilsJava::kAlertObject);
  ASSERT_NE(alert, nullptr);
  // The alert belongs to the survivors scene, not to the scene that happened to be loaded.
  EXPECT_EQ(alert->scene(), &world().survivors());
  EXPECT_EQ(alert->Find("Card/Title")->GetComponent<engine::Text>()->text, "网络错误");
  EXPECT_EQ(alert->Find("Card/Message")->GetComponent<engine::Text>()->text, "请检查网络");
  alert->Find("Card/OkButton")->GetComponent<engine::Button>()->Click();
  // The lookup comes after a frame, which gives the removal asked for by the click time to take
  // effect.
  Step();
  EXPECT_EQ(world().FindByName(jni::CoreUtilsJava::kAlertObject), nullptr);
}

TEST_F(AndroidBridgeTest, ShareSheetShowsTheTextAndFailsLoudlyWithoutItsImage) {
  const auto image = dataDir() / "datas" / "screencapture.jpg";
  engine::ImageData px;
  px.width = px.height = 4;
  // 4 x 4 pixels with four bytes each make 64. The image is encoded for real so that the preview
  // has something to decode into its texture.
  px.rgba.assign(64, 200);
  auto jpeg = engine::EncodeJpeg(px, 75);
  WriteFile(image, std::string(jpeg.begin(), jpeg.end()));

  CVCoreUtils::SocialShare("求职", "看看", "https://x.test", image.string());
  EXPECT_EQ(jni::CoreUtilsJava::lastShare().text, "【求职】\n看看 https://x.test");
  EXPECT_EQ(jni::CoreUtilsJava::lastShare().imagePath, image.string());
  auto* sheet = world().FindByName(jni::CoreUtilsJava::kShareObject);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Find("Sheet/Text")->GetComponent<engine::Text>()->text,
            "【求职】\n看看 https://x.test");
  EXPECT_TRUE(sheet->Find("Sheet/Preview")->GetComponent<engine::RawImage>()->texture);

  // Taken just before the failing call, so the check holds whatever was shared earlier and proves
  // that a share without its image is not recorded.
  const int shares = jni::CoreUtilsJava::shareCount();
  EXPECT_THROW(CVCoreUtils::SocialShare("", "d", "u", (dataDir() / "none.jpg").string()),
               jni::JavaException);
  EXPECT_EQ(jni::CoreUtilsJava::shareCount(), shares);
}

TEST_F(AndroidBridgeTest, MissingClassOrThrowingMethodGivesTheFallback) {
  // This is a copy of the class table, so the edits have no effect until it is registered under
  // the same name. One method then throws and another is gone, and both must end in the same
  // fallback.
  auto def = jni::CoreUtilsJava::ClassDef();
  def.staticMethods["getAppVersion"] = [](const jni::JArgs&) -> jni::JValue {
    throw jni::JavaException("android.content.pm.PackageManager$NameNotFoundException", "x");
  };
  def.staticMethods.erase("getDeviceCRC");
  jni::JavaRuntime::RegisterClass(CVCoreUtils::JAVA_CLASS, def);
  EXPECT_EQ(CVCoreUtils::GetAppVersion(), "unknown");
  EXPECT_EQ(CVCoreUtils::GetDeviceCRC(), "unknown");
  // An untouched method still answers, so one failing method does not disable the rest of the
  // class.
  EXPECT_EQ(CVCoreUtils::GetAppName(), engine::Application::productName());
  jni::JavaRuntime::UnregisterClass(CVCoreUtils::JAVA_CLASS);
  EXPECT_EQ(CVCoreUtils::GetAppName(), "unknown");
  EXPECT_EQ(CVCoreUtils::ReadTextFileFromAssets("TapdbConf.json"), "");
  CVCoreUtils::ShowAlertDialog("t", "d");  // swallowed
  EXPECT_THROW(CVCoreUtils::SocialShare("t", "d", "u", ""), jni::JavaException);
  // Fallbacks on the device are silent, including the alert, which in the editor would have logged
  // a warning.
  EXPECT_TRUE(logs_.empty());
}

TEST_F(AndroidBridgeTest, ActivityFilesDirIsTheSimulatedPrivateFolder) {
  auto activity =
      jni::AndroidJavaClass(jni::kPlayerClass).GetStatic<jni::JavaObjectPtr>("currentActivity");
  ASSERT_TRUE(activity);
  auto dir = jni::JavaCast<jni::JavaObjectPtr>(activity->Call("getFilesDir", {}));
  const auto path = jni::JavaCast<std::string>(dir->Call("getCanonicalPath", {}));
  // Both sides are canonical paths, because the data folder may be reached through a symbolic
  // link.
  EXPECT_EQ(path, std::filesystem::canonical(jni::FilesDir()).string());
  // At this level nothing is replaced by a fallback: a method the activity does not offer and an
  // unknown class both throw, and CVCoreUtils is what turns such errors into default values.
  EXPECT_THROW(activity->Call("finishAffinity", {}), jni::JavaException);
  EXPECT_THROW(jni::AndroidJavaClass("com.example.Nope").CallStatic("x"), jni::JavaException);
}

// Records the messages it is sent. The handler is bound by name in the constructor, so the object
// can receive as soon as AddComponent returns.
class Receiver : public engine::Component {
  ENGINE_COMPONENT(Receiver)
 public:
  std::vector<std::string> got;
  Receiver() {
    BindMethod("OnJavaMessage",
               engine::MethodFn([this](const std::string& a) { got.push_back(a); }));
  }
};

TEST_F(AndroidBridgeTest, MessagesFromJavaReachTheNamedObject) {
  auto* r = engine::CreateObject("CVADHostMgr")->AddComponent<Receiver>();
  EXPECT_TRUE(jni::SendMessageToObject("CVADHostMgr", "OnJavaMessage", "loaded|1"));
  EXPECT_EQ(r->got, std::vector<std::string>{"loaded|1"});
  // Delivery can fail at two points, the object name or the method name. Both return false, and
  // the missing object also logs a warning that names it.
  EXPECT_FALSE(jni::SendMessageToObject("Nobody", "OnJavaMessage", "x"));
  EXPECT_EQ(Warnings("SendMessage: object Nobody not found!"), 1);
  EXPECT_FALSE(jni::SendMessageToObject("CVADHostMgr", "Unknown", "x"));
}

}  // namespace coretest
