// native_share_test.cpp: the share routine on a headless screen: the directory, the JPEG file
// of the last picture, the hand-over timing and path, the texture variant and the profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/ui.h"
#include "framework/share/corvane_native_share.h"
#include "services/android/cv_core_utils_java.h"
#include "services/android/java_bridge.h"
#include "tests/http/poll_util.h"
#include "tests/support/engine_fixture.h"

namespace sharetest {
namespace {

using corvane::CorvaneNativeShare;
using engine::RuntimePlatform;
using services::android::CoreUtilsJava;

constexpr int kW = 90, kH = 160;
// Timing checks step by this length, so their limits can be given in whole frames.
constexpr double kDt = 1.0 / 60.0;

// The fixture owns the backend, while the world gets only a raw pointer to it; SetUp and TearDown
// keep the two in step.
class ShareTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::BackendOptions opt;
    opt.width = kW;
    opt.height = kH;
    // The backend takes the world's mixer, so the base SetUp has to run before this.
    backend_ = engine::CreateHeadlessBackend(opt, world().mixer());
    ASSERT_TRUE(backend_);
    world().SetBackend(backend_.get());
    world().SetScreen(kW, kH, {0, 0, float(kW), float(kH)});
    engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
    auto* canvas = engine::CreateObject("Canvas");
    canvas->rect.Stretch();
    auto* paint = engine::CreateObject("Paint", canvas);
    paint->rect.Stretch();
    paint_ = paint->AddComponent<engine::Image>();
    Paint({0.9f, 0.1f, 0.1f, 1});
    Step(2);
    // The share count is static and carries on from test to test, so each test measures from its
    // own starting value.
    sharesBefore_ = CoreUtilsJava::shareCount();
  }
  void TearDown() override {
    // The world must let go of the backend before it is freed. The base class is torn down in
    // between, while the backend still exists.
    world().SetBackend(nullptr);
    EngineTest::TearDown();
    backend_.reset();
  }
  void UsePlatform(RuntimePlatform p) {
    // This is a copy of the current settings with one field changed, so the others stay as the
    // fixture set them.
    auto cfg = engine::Application::config();
    cfg.platform = p;
    engine::Application::Configure(cfg);
  }
  void Paint(engine::Color c) { paint_->color = c; }

  static std::string File() { return CorvaneNativeShare::ShareFilePath(); }
  static std::vector<std::uint8_t> ReadFile() {
    // If the file cannot be opened, the result is an empty vector and not an error.
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static engine::ImageData Decode(const std::vector<std::uint8_t>& bytes) {
    return engine::DecodeImage(bytes);
  }
  int Shares() const { return CoreUtilsJava::shareCount() - sharesBefore_; }

  // Runs frames until the share file appears; returns the game time of that frame.
  double StepUntilWritten(int maxFrames = 10) {
    // The wait ends when the file exists, not when it changes. A file left by an earlier share
    // would end it at the first frame, so the returned time means something only when there was no
    // file before.
    for (int i = 0; i < maxFrames; ++i) {
      Step(1, kDt);
      if (std::filesystem::exists(File())) return world().time;
    }
    // The failure is recorded but does not stop the test; the caller carries on with -1.
    ADD_FAILURE() << "share file not written";
    return -1;
  }

  std::unique_ptr<engine::Backend> backend_;
  engine::Image* paint_ = nullptr;
  int sharesBefore_ = 0;
  httptest::LogCapture log_;
};

TEST_F(ShareTest, ScreenshotIsWrittenAsJpegThenHandedOverAFrameAndTwoTenthsLater) {
  UsePlatform(RuntimePlatform::Android);
  // No frame is stepped before the next two checks, so the directory must be made before the call
  // returns.
  CorvaneNativeShare::Instance()->ShareScreenShot("录用名单", "我录用了三位", "https://x.test/a");
  // Asked for at once, within the call.
  EXPECT_EQ(log_.Count(engine::LogType::Log, "create temp screenshot directory"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(CorvaneNativeShare::ShareDirectory()));

  const double written = StepUntilWritten();
  // The frame just drawn, at quality 75, byte for byte.
  EXPECT_EQ(ReadFile(), engine::EncodeJpeg(backend_->Capture(), 75));
  const auto picture = Decode(ReadFile());
  EXPECT_EQ(picture.width, kW);
  EXPECT_EQ(picture.height, kH);

  double handedOver = -1;
  // Sixty frames are a full second, well beyond the expected wait, and the loop stops at the frame
  // of the hand-over.
  for (int i = 0; i < 60 && Shares() == 0; ++i) {
    Step(1, kDt);
    if (Shares() == 1) handedOver = world().time;
  }
  ASSERT_EQ(Shares(), 1);
  // The routine waits one frame and then 0.2 s, about 0.217 s after writing. A wait can only end
  // on a frame, so one frame more, about 0.233 s, is still accepted; the 1e-6 allows for rounding
  // in the summed time.
  const double earliest = written + kDt + 0.2;
  EXPECT_GE(handedOver, earliest - 1e-6);
  EXPECT_LE(handedOver, earliest + kDt + 1e-6);

  EXPECT_EQ(CoreUtilsJava::lastShare().imagePath,
            engine::Application::persistentDataPath() + "/datas/screencapture.jpg");
  // The title stands in brackets on a line of its own, followed by the description, a space and
  // the link.
  EXPECT_EQ(CoreUtilsJava::lastShare().text, "【录用名单】\n我录用了三位 https://x.test/a");
  // The stand-in sheet shows the text and the picture.
  auto* sheet = world().FindByName(CoreUtilsJava::kShareObject);
  ASSERT_NE(sheet, nullptr);
  auto* preview = sheet->Find("Sheet/Preview")->GetComponent<engine::RawImage>();
  // This has to stop the test on failure, because the next line reads through the texture.
  ASSERT_TRUE(preview->texture);
  EXPECT_EQ(preview->texture->width, kW);
  EXPECT_EQ(sheet->Find("Sheet/Text")->GetComponent<engine::Text>()->text,
            CoreUtilsJava::lastShare().text);
}

TEST_F(ShareTest, SecondShareReplacesTheFileAndLogsNoDirectory) {
  UsePlatform(RuntimePlatform::Editor);
  CorvaneNativeShare::Instance()->ShareScreenShot("", "a", "u");
  StepUntilWritten();
  Step(30);
  const auto first = ReadFile();
  Paint({0.1f, 0.2f, 0.9f, 1});
  // The new colour needs a drawn frame before the second share is asked for.
  Step();
  CorvaneNativeShare::Instance()->ShareScreenShot("", "b", "u");
  Step();
  const auto second = ReadFile();
  EXPECT_NE(second, first);
  EXPECT_EQ(second, engine::EncodeJpeg(backend_->Capture(), 75));
  const auto px = Decode(second);
  ASSERT_EQ(px.width, kW);
  // The pixel in the middle: row 80, column 45, so (80 x 90 + 45) x 4 = 28980, with four bytes per
  // pixel in the order red, green, blue, alpha.
  const std::size_t mid = (std::size_t(kH / 2) * kW + kW / 2) * 4;
  // Blue was painted at 0.9, about 230 of 255, and red at 0.1, about 26. The wide limits leave
  // room for JPEG loss.
  EXPECT_GT(px.rgba[mid + 2], 180);  // blue now
  EXPECT_LT(px.rgba[mid + 0], 80);
  // The log covers the whole test, so a count of one means the second share found the directory
  // already there.
  EXPECT_EQ(log_.Count(engine::LogType::Log, "create temp screenshot directory"), 1);
}

TEST_F(ShareTest, TextureIsSharedAsItIsAndNoTextureMeansAScreenshot) {
  UsePlatform(RuntimePlatform::Android);
  auto tex = std::make_shared<engine::ImageData>();
  // The size differs from the 90 by 160 screen, so the width of the decoded file tells which
  // source was used.
  tex->width = 37;
  tex->height = 23;
  tex->rgba.assign(std::size_t(37 * 23 * 4), 0);
  // Fills the picture with opaque green; red and blue stay at zero.
  for (std::size_t i = 0; i < tex->rgba.size(); i += 4) {
    tex->rgba[i + 1] = 200;
    tex->rgba[i + 3] = 255;
  }
  CorvaneNativeShare::Instance()->ShareTexture("t", "d", "u", tex);
  StepUntilWritten();
  EXPECT_EQ(ReadFile(), engine::EncodeJpeg(*tex, 75));
  EXPECT_EQ(Decode(ReadFile()).width, 37);
  Step(30);
  EXPECT_EQ(Shares(), 1);

  CorvaneNativeShare::Instance()->ShareTexture("t", "d", "u", nullptr);
  Step();
  // The file from the texture was 37 wide. A width of 90 shows that it was replaced by a
  // screenshot.
  EXPECT_EQ(Decode(ReadFile()).width, kW);
  Step(30);
  EXPECT_EQ(Shares(), 2);
}

// Which profiles open the sheet; a share that cannot be made is logged, never thrown at the game.
struct ProfileCase {
  const char* name;
  RuntimePlatform platform;
  // Whether a hand-over is expected, and with it the sheet object in the world.
  bool sheet;
  // Whether at least one error or exception has to be logged; when false, there must be none.
  bool error;
};

// ShareTest already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ShareProfileTest : public ShareTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ShareProfileTest, FileIsAlwaysWrittenAndOnlyAndroidOpensTheSheet) {
  const ProfileCase& c = GetParam();
  UsePlatform(c.platform);
  CorvaneNativeShare::Instance()->ShareScreenShot("t", "d", "u");
  Step(30);
  // Checked for each profile, including Desktop, where the share then ends in an error: the file
  // is written before the platform matters.
  EXPECT_EQ(Decode(ReadFile()).width, kW);
  EXPECT_EQ(Shares(), c.sheet ? 1 : 0);
  EXPECT_EQ(world().FindByName(CoreUtilsJava::kShareObject) != nullptr, c.sheet);
  int errors = 0;
  for (auto& l : log_.lines)
    errors += l.type == engine::LogType::Error || l.type == engine::LogType::Exception;
  EXPECT_EQ(errors > 0, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ShareProfileTest,
    ::testing::Values(ProfileCase{"Editor", RuntimePlatform::Editor, false, false},
                      ProfileCase{"Android", RuntimePlatform::Android, true, false},
                      ProfileCase{"Desktop", RuntimePlatform::Desktop, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ShareTest, FailuresEndTheRoutineBeforeTheHandOver) {
  UsePlatform(RuntimePlatform::Android);
  // Pixels that do not match the size cannot be encoded.
  auto broken = std::make_shared<engine::ImageData>();
  // The pixel buffer stays empty, although 8 by 8 pixels would need 256 bytes.
  broken->width = 8;
  broken->height = 8;
  CorvaneNativeShare::Instance()->ShareTexture("t", "d", "u", broken);
  Step(30);
  // The absent file also matters further down, where StepUntilWritten must wait for the next
  // share's own file.
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(Shares(), 0);
  ASSERT_FALSE(log_.lines.empty());
  EXPECT_NE(log_.lines.back().text.find("no readable pixels"), std::string::npos);

  // The singleton's object gone before the hand-over: no sheet.
  CorvaneNativeShare::Instance()->ShareScreenShot("t", "d", "u");
  StepUntilWritten();
  // The file is already written and the wait is still running. Destroying the object ends the
  // routine, so the later steps bring no hand-over.
  engine::DestroyImmediate(CorvaneNativeShare::Instance()->gameObject());
  Step(30);
  EXPECT_EQ(Shares(), 0);
}

TEST_F(ShareTest, AShareDirectoryThatCannotBeMadeOpensNoSheet) {
  UsePlatform(RuntimePlatform::Android);
  // A plain file where the directory should be.
  std::ofstream(CorvaneNativeShare::ShareDirectory()) << "x";
  CorvaneNativeShare::Instance()->ShareScreenShot("t", "d", "u");
  Step(30);
  EXPECT_EQ(Shares(), 0);
  ASSERT_FALSE(log_.lines.empty());
  // Any type other than a plain log line is accepted; the test fixes neither the wording nor the
  // severity.
  EXPECT_NE(log_.lines.back().type, engine::LogType::Log);
}

}  // namespace
}  // namespace sharetest
