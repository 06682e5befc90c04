// fit_test.cpp: every text of every screen stays in its box, in each of the four languages and
// at each phone shape: no line runs past its box or onto a button's icon, no text is taller
// than its box, and a one-line box never wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/save_notice.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/prefs.h"
#include "framework/core/corvane_app_rate.h"
#include "game/erase_dialog.h"
#include "game/naiteisya_ichiran_panel.h"
#include "game/texts.h"
#include "tests/game/game_test_support.h"

namespace {

using engine::Language;

// Walks the booted game from the title to the rating dialog at five screen shapes, once per
// language, and measures the texts it draws. The fixture sets the language and attaches a headless
// backend with the matching font face before the game boots. For each shape the test resizes the
// world, brings up one screen after another and has CheckTexts() inspect the frame as it stands.
// Drawing and measuring share that one backend, which has to outlive the world.
struct PhoneShape {
  const char* name;
  int w, h;
  engine::Rect safe;  // origin bottom-left
};

// The safe area is given as x, y, width, height in pixels. On 1170x2532 it starts at 102 and is
// 2289 high, which leaves 2532 - 102 - 2289 = 141 pixels at the top.
constexpr PhoneShape kShapes[] = {
    {"640x1136", 640, 1136, {0, 0, 640, 1136}},
    {"750x1334", 750, 1334, {0, 0, 750, 1334}},
    {"1080x2340 notch", 1080, 2340, {0, 0, 1080, 2250}},
    {"1170x2532 notch", 1170, 2532, {0, 102, 1170, 2289}},
    {"1536x2048", 1536, 2048, {0, 40, 1536, 1968}},
};

// English has no face of its own here and falls through to the simplified Chinese one.
engine::FontFace FaceOf(Language l) {
  return l == Language::TraditionalChinese ? engine::FontFace::TraditionalChinese
         : l == Language::Japanese         ? engine::FontFace::Japanese
                                           : engine::FontFace::SimplifiedChinese;
}

class FitTest : public gametest::GameTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    // As on a phone: the test banner at the bottom, and the rating dialog.
    platform_ = engine::RuntimePlatform::Android;
    GameTest::SetUp();
    // Changes a copy of the current configuration, so the other settings from the base set-up stay
    // as they are.
    auto cfg = engine::Application::config();
    cfg.language = engine::LanguageTag(GetParam());
    engine::Application::Configure(cfg);
    engine::Application::SetOnline(false);
    engine::BackendOptions opt;
    opt.face = FaceOf(GetParam());
    backend_ = engine::CreateHeadlessBackend(opt, mixer_);
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so nothing is measured
    // through a null backend.
    ASSERT_TRUE(backend_);
    world().SetBackend(backend_.get());
  }
  void TearDown() override {
    world_.reset();  // before the backend it draws with
    backend_.reset();
    GameTest::TearDown();
  }

  // Measures a copy of the command with its box width replaced, returning the text width and
  // writing the height to h. A failed measurement is reported but does not stop the test; the
  // width is then 0 unless the backend wrote one.
  float Measure(const engine::DrawCmd& cmd, float width, float* h) {
    engine::DrawCmd c = cmd;
    c.dst.w = width;
    float w = 0;
    EXPECT_TRUE(backend_->MeasureText(c, &w, h));
    return w;
  }

  // Every text drawn in this frame, and every button's label beside its icon.
  void CheckTexts(const std::string& where) {
    world().Layout();
    const engine::DrawList dl = world().BuildDrawList();
    int texts = 0;
    for (const engine::DrawCmd& cmd : dl.cmds) {
      if (cmd.kind != engine::DrawCmd::Kind::Text) continue;
      ++texts;
      float h = 0, unwrappedH = 0, lineH = 0;
      // A box a million pixels wide rules out wrapping, so w is the natural width of the longest
      // line. The second measurement uses the real box width, so its height includes lines added
      // by wrapping.
      const float w = Measure(cmd, 1e6f, &unwrappedH);
      const int lines = 1 + int(std::count(cmd.text.begin(), cmd.text.end(), '\n'));
      Measure(cmd, cmd.dst.w, &h);
      engine::DrawCmd probe = cmd;
      // One letter gives the height of a single line with its leading. With a line height of 34
      // and a font size of 28 the leading is 6, so a text 68 high has 62 of ink.
      probe.text = "A";
      Measure(probe, 1e6f, &lineH);
      // The ink of the lines, without the leading under the last one.
      const float ink = h - std::max(0.0f, lineH - cmd.fontSize);
      const std::string what = where + ": \"" + cmd.text + "\" (" + std::to_string(w) + " x " +
                               std::to_string(ink) + " px in " + std::to_string(cmd.dst.w) + " x " +
                               std::to_string(cmd.dst.h) + ")";
      EXPECT_LE(ink, cmd.dst.h + 1) << what;
      // A box without room for another line must not wrap.
      if (cmd.dst.h < (lines + 1) * cmd.fontSize * std::max(1.0f, cmd.lineSpacing)) {
        // At font size 28 and line spacing 1, a one-line text in a box 40 high has no room for a
        // second line (56), so its full width must fit. In a box 60 high it may wrap, and only the
        // height counts.
        EXPECT_LE(w, cmd.dst.w + 1) << what;
      }
    }
    // Without this a screen that drew nothing would pass.
    EXPECT_GT(texts, 0) << where;
    std::vector<engine::GameObject*> buttons;
    world().ForEachObject(
        [&](engine::GameObject* o) {
          if (o->GetComponent<engine::Button>()) buttons.push_back(o);
        },
        false);
    for (engine::GameObject* button : buttons) {
      engine::GameObject* icon = button->Find("Content/Icon");
      engine::GameObject* label = button->Find("Content/Label/Text");
      if (!icon || !label) continue;
      auto* t = label->GetComponent<engine::Text>();
      if (!t || t->text.empty()) continue;
      engine::DrawCmd cmd;
      cmd.kind = engine::DrawCmd::Kind::Text;
      cmd.text = t->text;
      cmd.bold = t->bold;
      // Font sizes and rectangles are in canvas units while the backend measures pixels, so the
      // size is scaled up here and the measured width scaled back down.
      cmd.fontSize = t->fontSize * world().canvasScale();
      float h = 0;
      const float textW = Measure(cmd, 1e6f, &h) / world().canvasScale();
      // Icon, a gap of 10 and the label centred together, with a margin at each side.
      const float need = icon->rect.rect.width + 10 + textW + 2 * 12;
      // An icon 40 wide and a label 100 wide need 40 + 10 + 100 + 24 = 174.
      EXPECT_LE(need, button->rect.rect.width) << where << ": the label \"" << t->text << "\" of "
                                               << button->Path() << " is " << textW << " wide";
    }
  }

  void Shape(const PhoneShape& s) { world().SetScreen(s.w, s.h, s.safe); }

  // Declared before backend_, which is created with it, so it is also destroyed later.
  engine::Mixer mixer_;
  std::unique_ptr<engine::Backend> backend_;
};

TEST_P(FitTest, EveryScreenAtEveryPhoneShape) {
  Boot();
  // Every applicant hired, so that each detail can be opened.
  auto& record = gm()->saveData;
  for (const game::S& row : record.sList) {
    record.nList.push_back(row.image_a);
    record.nList.push_back(row.image_b);
  }
  for (const PhoneShape& s : kShapes) {
    SCOPED_TRACE(s.name);
    Shape(s);
    world().LoadScene("Title");
    Advance(1.2);
    CheckTexts("title");

    world().LoadScene("Main");
    Advance(0.3);
    CheckTexts("ready");
    Advance(0.5);
    CheckTexts("go");
    UntilPlaying();
    TapRight();
    Advance(0.15);
    CheckTexts("bonus");
    pc()->Pause();
    Step();
    CheckTexts("pause");
    pc()->Resume();
    UntilEnd();
    Advance(1.5);
    CheckTexts("result");
    // This second run gets no tap, so it ends on the result screen for nobody hired.
    world().LoadScene("Main");
    Step();
    UntilEnd();
    Advance(1.5);
    CheckTexts("result, nobody hired");

    world().LoadScene("List");
    Advance(2.5);
    CheckTexts("list");
    auto* panel = world().FindObjectOfType<game::NaiteisyaIchiranPanel>();
    ASSERT_TRUE(panel);
    // Stops at the shorter of the two lists, so each opened image has a record. The traces count
    // from 1: the first pass checks "detail 1a" and "detail 1b".
    for (std::size_t i = 0; i < panel->imageArr.size() && i < record.sList.size(); ++i) {
      panel->OpenDetail(panel->imageArr[i].get());
      Step();
      CheckTexts("detail " + std::to_string(i + 1) + "a");
      world().FindObjectOfType<game::List>(true)->SwitchDetail();
      Step();
      CheckTexts("detail " + std::to_string(i + 1) + "b");
    }
    world().FindObjectOfType<game::List>(true)->Off();
    panel->eraseDialog->Open();
    Advance(0.5);
    CheckTexts("erase");
    panel->eraseDialog->Cancel();

    engine::SaveHealth::Failed("fit test", [] { return true; });
    Step();
    CheckTexts("save notice");
    // Runs one frame past the retry interval, so the callback above, which reports success, gets
    // its turn before the next dialog is checked.
    Step(engine::PlayerPrefs::kRetryFrames + 1);

    corvane::CorvaneAppRate::ShowRateApp();
    Step();
    auto* rating = world().FindByName(corvane::CorvaneAppRate::kDialogObject);
    ASSERT_TRUE(rating) << "no rating dialog";
    CheckTexts("rating");
    // Removed at once, so the next shape does not start with the dialog still on screen.
    engine::DestroyImmediate(rating);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, FitTest, ::testing::ValuesIn(engine::kLanguages),
                         [](const auto& param_info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "zh-Hans" becomes "zh_Hans".
                           std::string tag = engine::LanguageTag(param_info.param);
                           std::replace(tag.begin(), tag.end(), '-', '_');
                           return tag;
                         });

}  // namespace
