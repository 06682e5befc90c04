// hired_list_test.cpp: list entries by hired variants, the detail view and its variant switch,
// and the erasing gesture.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "game/naiteisya_ichiran_panel.h"
#include "tests/game/game_test_support.h"

namespace {

using game::NaiteisyaIchiranPanel;
using game::S;

// Runs the List scene on a fixed four-row record and checks the entries, the detail view, the
// erase gesture and its dialog texts. SetUp replaces the rows and the hired names after Boot, and
// OpenList loads the scene only then, so the panel works from this data. Entries appear one after
// another, so tests that read them let time pass first. The detail view is driven both by direct
// calls and by taps, which also exercise the input path. The erase test follows the record in the
// stored preferences, in memory and on screen.
const engine::Color kSilhouette{0, 0, 0, 0.7f};

class HiredList : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Boot();
    // Columns the tests rely on: title first, then sprite and text of variant a in the second and
    // fourth, and of variant b in the fifth and last. An "@" in a text is shown as a line break.
    gm()->saveData.sList = {
        {"No.1 无人", "chara01_a", "a1", "一@二", "chara01_b", "b1", "b说明"},
        {"No.2 只有B", "chara02_a", "a2", "A说明", "chara02_b", "b2", "尾@"},
        {"No.3 两者", "chara03_a", "a3", "甲@乙", "chara03_b", "b3", "上@@下"},
        // Shares its a sprite with the row above: the row above wins.
        {"No.4 同图", "chara03_a", "a4", "不显示", "chara04_b", "b4", "不显示"},
    };
    // Matched against the rows by sprite name: row one has no hire, row two only b, row three
    // both. Row four's own b sprite is absent, so it counts as hired only through the a sprite it
    // shares.
    gm()->saveData.nList = {"chara02_b", "chara03_b", "chara03_a"};
  }
  void OpenList() {
    world().LoadScene("List");
    Step();
  }
  NaiteisyaIchiranPanel* panel() { return world().FindObjectOfType<NaiteisyaIchiranPanel>(); }
  engine::Image* Entry(int i) { return panel()->imageArr[std::size_t(i)].get(); }
  game::StarImage* Stars(int i) { return Entry(i)->gameObject()->GetComponent<game::StarImage>(); }
  // The true argument includes inactive objects; a closed detail view is inactive and DetailOn()
  // dereferences the result.
  game::List* Detail() { return world().FindObjectOfType<game::List>(true); }
  bool DetailOn() { return Detail()->gameObject()->activeSelf(); }
  // Taps a bare canvas position rather than a named object, with press and release queued for the
  // same frame.
  void TapAtCanvas(engine::Vector2 at) {
    world().Layout();
    auto p = world().CanvasToScreen(at);
    world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, p.x, p.y});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerUp, p.x, p.y});
    Step();
  }
  std::string Shown() { return engine::SpriteName(panel()->dImg->sprite); }
};

TEST_F(HiredList, EntriesFillInOrderOneEveryFiftiethOfASecond) {
  OpenList();
  ASSERT_EQ(panel()->imageArr.size(), 4u);
  const double start = world().time, dt = 1.0 / 240;
  // -1 marks an entry not seen active yet; one that never appears keeps it and fails the lower
  // bound below.
  std::vector<double> on(4, -1);
  while (world().time < start + 0.4) {
    Step(1, dt);
    for (int i = 0; i < 4; ++i)
      if (on[std::size_t(i)] < 0 && Entry(i)->gameObject()->activeSelf())
        on[std::size_t(i)] = world().time - start;
  }
  for (int i = 0; i < 4; ++i) {
    // Due times are 0.05, 0.10, 0.15 and 0.20 s, so the 0.4 s loop outlasts the last one.
    double due = 0.05 * (i + 1);
    EXPECT_GE(on[std::size_t(i)], due - 1e-6) << i;
    // A wait can end only on a frame, and the overshoot may add up from entry to entry, so the
    // slack grows by one frame each: entry 0 may come by 0.05 + 2/240, about 0.058 s, entry 3 by
    // 0.20 + 5/240, about 0.221 s.
    EXPECT_LE(on[std::size_t(i)], due + (i + 2) * dt + 1e-6) << i;
  }
}

TEST_F(HiredList, EachEntryShowsItsHiredVariantsOrASilhouette) {
  OpenList();
  Advance(0.5);
  // With both variants hired the a sprite is shown, and b only when a is missing. The last row
  // gets star1 alone, since its a sprite is in the hired names and chara04_b is not.
  struct Want {
    const char* sprite;
    engine::Color color;
    bool star1, star2;
  } want[] = {{"chara01_a", kSilhouette, false, false},
              {"chara02_b", engine::Color::White(), false, true},
              {"chara03_a", engine::Color::White(), true, true},
              {"chara03_a", engine::Color::White(), true, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine::SpriteName(Entry(i)->sprite), want[i].sprite);
    EXPECT_EQ(Entry(i)->color, want[i].color);
    EXPECT_EQ(Stars(i)->star1->activeSelf(), want[i].star1);
    EXPECT_EQ(Stars(i)->star2->activeSelf(), want[i].star2);
  }
}

TEST_F(HiredList, ASilhouetteOpensNothing) {
  OpenList();
  Advance(0.5);
  // Called directly, so the refusal has to come from OpenDetail itself and not from the entry
  // ignoring taps.
  panel()->OpenDetail(Entry(0));
  EXPECT_FALSE(DetailOn());
}

TEST_F(HiredList, OnlyVariantBOpensItsTextWithoutTheSwitch) {
  OpenList();
  Advance(0.5);
  panel()->OpenDetail(Entry(1));
  ASSERT_TRUE(DetailOn());
  EXPECT_EQ(Shown(), "chara02_b");
  EXPECT_EQ(panel()->dText1->text, "No.2 只有B");
  EXPECT_EQ(panel()->dText2->text, "尾\n");  // a trailing "@" is a trailing line break
  EXPECT_FALSE(panel()->dBtn->activeSelf());
  EXPECT_FALSE(panel()->Check());
}

TEST_F(HiredList, BothVariantsSwitchBackAndForth) {
  OpenList();
  Advance(0.5);
  panel()->OpenDetail(Entry(2));
  ASSERT_TRUE(DetailOn());
  EXPECT_TRUE(panel()->dBtn->activeSelf());
  EXPECT_EQ(Shown(), "chara03_a");
  EXPECT_EQ(panel()->dText2->text, "甲\n乙");
  Detail()->SwitchDetail();
  EXPECT_EQ(Shown(), "chara03_b");
  EXPECT_EQ(panel()->dText2->text, "上\n\n下");  // two "@" give an empty line
  Detail()->SwitchDetail();
  EXPECT_EQ(Shown(), "chara03_a");
  EXPECT_EQ(panel()->dText2->text, "甲\n乙");
  // The title belongs to the row, not to the variant, so switching leaves it alone.
  EXPECT_EQ(panel()->dText1->text, "No.3 两者");
  Detail()->Off();
  EXPECT_FALSE(DetailOn());
}

TEST_F(HiredList, ASharedSpriteOpensTheFirstRow) {
  OpenList();
  Advance(0.5);
  // The entry's sprite, not its position, decides the row: chara03_a is found in row three first,
  // so the fourth entry opens that one.
  panel()->OpenDetail(Entry(3));
  EXPECT_EQ(panel()->dText1->text, "No.3 两者");
  EXPECT_EQ(panel()->dText2->text, "甲\n乙");
  // The b side must come from the same row as the a side; chara04_b here would mean that two rows
  // were mixed.
  EXPECT_EQ(engine::SpriteName(panel()->mlistModel.imageB), "chara03_b");
  Detail()->SwitchDetail();
  EXPECT_EQ(Shown(), "chara03_b");
}

TEST_F(HiredList, TheDetailWorksThroughTaps) {
  OpenList();
  Advance(0.6);
  TapThroughInput(Entry(2)->gameObject());
  ASSERT_TRUE(DetailOn());
  Advance(0.3);
  TapThroughInput(Find("Canvas/Detail/Card/SwitchButton"));
  EXPECT_EQ(Shown(), "chara03_b");
  TapThroughInput(Find("Canvas/Detail/Card/CloseButton"));
  EXPECT_FALSE(DetailOn());
  // The dimmed backdrop closes it too.
  TapThroughInput(Entry(1)->gameObject());
  ASSERT_TRUE(DetailOn());
  Advance(0.3);
  TapAtCanvas({320, 30});  // below the card

  EXPECT_FALSE(DetailOn());
}

TEST_F(HiredList, FiveTouchesAskFirstAndOnlyEraseDeletesTheStoreAndTheLiveList) {
  // Puts SAVEDATA in the store first; without it the checks that cancelling keeps the key would
  // fail, and its absence after erasing would prove nothing.
  gm()->Save();
  OpenList();
  auto* dialog = panel()->eraseDialog.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isOpen());
  // One touch below the threshold of five must not open the dialog.
  world().InjectTouches(4);
  Step();
  EXPECT_FALSE(dialog->isOpen());
  world().InjectTouches(5);
  Step();
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("SAVEDATA"));
  // Cancel keeps everything; the gesture asks again.
  Advance(0.3);  // the card has popped in
  TapThroughInput(Find("Canvas/EraseDialog/Card/CancelButton"));
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("SAVEDATA"));
  world().InjectTouches(5);
  Step();
  ASSERT_TRUE(dialog->isOpen());
  // A key unrelated to the save record shows that erasing clears the whole store and not just
  // SAVEDATA.
  engine::PlayerPrefs::SetString("other", "x");
  engine::PlayerPrefs::SetString("xplayerprefs.sav_bkdata", "AAAA");
  Advance(0.3);  // the card has popped in
  // The entries are already on screen when the erase happens, so the later checks see them change
  // back rather than being filled for the first time.
  Advance(0.5);  // every entry filled
  TapThroughInput(Find("Canvas/EraseDialog/Card/EraseButton"));
  EXPECT_FALSE(dialog->isOpen());
  // Every value goes but the framework save file's backup, which belongs with the file.
  for (const auto& [key, value] : engine::PlayerPrefs::All())
    EXPECT_EQ(key, "xplayerprefs.sav_bkdata") << value.size();
  EXPECT_EQ(engine::PlayerPrefs::GetString("xplayerprefs.sav_bkdata"), "AAAA");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("SAVEDATA"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("other"));
  // The live record follows the stored one: the open list shows nobody hired at once.
  EXPECT_TRUE(gm()->saveData.nList.empty());
  Step();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Entry(i)->color, kSilhouette);
    EXPECT_FALSE(Stars(i)->star1->activeSelf());
    EXPECT_FALSE(Stars(i)->star2->activeSelf());
  }
  // Only the hires are gone; the four rows stay, hence zero out of four.
  EXPECT_EQ(Find("Canvas/SafeArea/Header/Count/Text")->GetComponent<engine::Text>()->text, "0 / 4");
  // The next run stores its own hire only: nothing erased comes back.
  StartRun({gametest::Question(1, 1, 1, 200, "chara05_a", "chara05_n", 4)});
  UntilPlaying();
  TapRight();
  // Ending the run writes the record again. Hires still held in memory would return to the store
  // here.
  pc()->TimeUp();
  auto stored =
      engine::JsonUtility::FromJson<game::SaveData>(engine::PlayerPrefs::GetString("SAVEDATA"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->nList, std::vector<std::string>{"chara05_a"});
  EXPECT_EQ(stored->sList.size(), 4u);
}

TEST_F(HiredList, TheEraseDialogSpeaksThePlayersLanguage) {
  // The erase word is the same in both Chinese scripts, so the titles are compared separately
  // below. "zhuang" begins with "zh" without being Chinese, so a bare prefix match would fail this
  // row.
  const std::pair<const char*, const char*> cases[] = {
      {"zh-Hans", "清除"}, {"zh", "清除"},  {"zh-CN", "清除"},   {"zh-Hant", "清除"},
      {"zh-TW", "清除"},   {"ja", "消去"},  {"ja-JP", "消去"},   {"en", "Erase"},
      {"en-GB", "Erase"},  {"fr", "Erase"}, {"zhuang", "Erase"},
  };
  for (auto [lang, erase] : cases) EXPECT_EQ(game::EraseTextsFor(lang).erase, erase) << lang;
  EXPECT_NE(game::EraseTextsFor("zh-Hant").title, game::EraseTextsFor("zh-Hans").title);
  // A region alone, with no script tag, must also select the traditional texts.
  EXPECT_EQ(game::EraseTextsFor("zh-HK").title, game::EraseTextsFor("zh-Hant").title);
}

}  // namespace
