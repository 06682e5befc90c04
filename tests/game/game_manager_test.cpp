// game_manager_test.cpp: registration, the start routine, the stored record and the deck draw.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "tests/game/game_test_support.h"

namespace {

using game::GameManager;
using game::Q;
using game::SaveData;
using gametest::Question;

// Starts a game manager in a fresh world under different stored records and tables, then checks
// what its record holds, what it writes back, what it logs and which deck it draws. The preference
// store outlives a world, so a test can save through one manager, rebuild the world and start
// another on the same store. Create only sets a manager up; StartOne also steps one frame, in
// which the start routine runs. Tables and sprites come from the test data folder unless a test
// points the root elsewhere.
class GameManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::SetRoot(std::string(DESKPICK_TEST_DATA) + "/assets");
    engine::Resources::SetFrameworkRoot("");  // these files alone
  }
  // A start-up scene holding only a game manager, as the first scene does.
  GameManager* Create(bool loadFlag = true, SaveData preset = {}) {
    auto* o = engine::CreateObject("GameManager");
    auto* gm = o->AddComponent<GameManager>();
    // Both fields are set after AddComponent but before any Step, so the start routine sees them.
    // Setting them after the first frame would be too late to steer it.
    gm->loadFlag = loadFlag;
    gm->saveData = std::move(preset);
    return gm;
  }
  GameManager* StartOne(bool loadFlag = true, SaveData preset = {}) {
    auto* gm = Create(loadFlag, std::move(preset));
    Step();
    return gm;
  }
  // One question and one sList entry, against the three and two rows of the test tables, so the
  // list sizes tell a stored record from a parsed one. The question appears twice in currentQList
  // to show that repeats there are kept.
  static SaveData Small() {
    SaveData d;
    d.qList = {Question(1, 2, 1, 5, "a_b", "a_n", 4)};
    d.currentQList = {d.qList[0], d.qList[0]};
    d.sList = {{"No.1", "a_a", "名", "说@明", "a_b", "名2", "说明2"}};
    d.nList = {"a_b"};
    return d;
  }
};

TEST_F(GameManagerTest, TheFirstRegistersSurvivesAndSwitchesMultiTouchOff) {
  auto* gm = StartOne();
  EXPECT_EQ(GameManager::instance(), gm);
  EXPECT_EQ(gm->gameObject()->scene(), &world().survivors());
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
  gm->saveData.nList = {"kept"};
  // Loading the scene again makes a second one, which removes its own object.
  engine::Ref<engine::GameObject> second = Create()->gameObject();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(GameManager::instance(), gm);
  EXPECT_EQ(gm->saveData.nList, std::vector<std::string>{"kept"});
}

TEST_F(GameManagerTest, WithoutAStoredRecordTheTablesAreParsedIntoTheSceneRecord) {
  SaveData preset;
  preset.nList = {"from_scene"};
  auto* gm = StartOne(true, preset);
  ASSERT_EQ(gm->saveData.qList.size(), 3u);
  EXPECT_EQ(gm->saveData.qList[1], Question(2, 3, 1, 200, "chara02_b", "chara02_n", 6));
  ASSERT_EQ(gm->saveData.sList.size(), 2u);
  EXPECT_EQ(gm->saveData.sList[0].info_a, "第一行@第二行");
  EXPECT_EQ(gm->saveData.nList, std::vector<std::string>{"from_scene"});
  EXPECT_FALSE(gm->tablesMissing());
}

TEST_F(GameManagerTest, LoadReplacesAllFourListsAndTheTablesAreParsedOverThem) {
  engine::PlayerPrefs::SetString("SAVEDATA", engine::JsonUtility::ToJson(Small()));
  SaveData preset;
  preset.nList = {"scene"};
  // With loadFlag off the stored record is still loaded; only the parsing of the tables is left
  // out. With it on, the tables replace qList and sList while nList and currentQList stay as
  // stored.
  auto* noTables = StartOne(false, preset);
  EXPECT_EQ(noTables->saveData, Small());  // loadFlag off: exactly the stored record

  // The old world goes before the new one is built; a plain assignment would have both alive at
  // once. A manager still registered from the old world would also make the next one remove itself
  // as a duplicate. Pointers into the old world, such as noTables, are dead from here on.
  world_.reset();
  world_ = std::make_unique<engine::World>();
  auto* gm = StartOne(true, preset);
  EXPECT_EQ(gm->saveData.nList, Small().nList);
  EXPECT_EQ(gm->saveData.currentQList, Small().currentQList);
  EXPECT_EQ(gm->saveData.qList.size(), 3u);  // re-parsed from the table
  EXPECT_EQ(gm->saveData.sList.size(), 2u);
}

TEST_F(GameManagerTest, SaveWritesTheWholeRecordAsTheSerializerDoes) {
  auto* gm = StartOne(false, Small());
  gm->Save();
  EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA"),
            R"({"qList":[{"id":1,"weight":2,"spawnMin":1,"spawnMax":5,"correctImg":"a_b",)"
            R"("missImg":"a_n","num":4}],"currentQList":[{"id":1,"weight":2,"spawnMin":1,)"
            R"("spawnMax":5,"correctImg":"a_b","missImg":"a_n","num":4},{"id":1,"weight":2,)"
            R"("spawnMin":1,"spawnMax":5,"correctImg":"a_b","missImg":"a_n","num":4}],)"
            R"("sList":[{"id":"No.1","image_a":"a_a","name_a":"名","info_a":"说@明",)"
            R"("image_b":"a_b","name_b":"名2","info_b":"说明2"}],"nList":["a_b"]})");
}

TEST_F(GameManagerTest, ADamagedRecordIsKeptAsideAndNotOverwritten) {
  // The three texts fail in different ways: not JSON, JSON but not an object, and an object whose
  // only member has the wrong type. In each case the scene's own record stays in use.
  for (const char* bad : {"{not json", "[1,2]", R"({"nList": 5})"}) {
    SCOPED_TRACE(bad);
    // Clears the copy kept by the previous pass, so each text lands under the first
    // \"SAVEDATA.damaged\" key. The last copy is left in place on purpose: the check after the
    // loop needs it there to see the next one go to damaged-2.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetString("SAVEDATA", bad);
    gametest::LogCapture log;
    world_.reset();
    world_ = std::make_unique<engine::World>();
    SaveData preset;
    preset.nList = {"scene"};
    auto* gm = StartOne(false, preset);
    EXPECT_EQ(gm->saveData.nList, std::vector<std::string>{"scene"});
    EXPECT_EQ(log.Count("\"SAVEDATA\" cannot be read", engine::LogType::Error), 1);
    gm->Save();
    EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA.damaged"), bad);
    EXPECT_NE(engine::PlayerPrefs::GetString("SAVEDATA"), bad);
  }
  // A second, different damaged text does not replace the first copy.
  engine::PlayerPrefs::SetString("SAVEDATA", "{also bad");
  world_.reset();
  world_ = std::make_unique<engine::World>();
  StartOne(false);
  EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA.damaged"), R"({"nList": 5})");
  EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA.damaged-2"), "{also bad");
}

// A damaged entry or a repeated member costs only itself; the text is still kept aside.
TEST_F(GameManagerTest, ADamagedRecordLosesOnlyItsDamagedEntries) {
  const std::string q1 = engine::JsonUtility::ToJson(Question(1, 2, 1, 5, "a_b", "a_n", 4));
  const std::string s1 = engine::JsonUtility::ToJson(Small().sList[0]);
  // Damage is counted per entry across the lists. The first row drops two from qList, one from
  // sList and two from nList, 5 in all. A list that is not an array counts as one, as in the third
  // row. Among the numbers, 4294967296 is 2^32, which would wrap to 0 in an int32, and -2147483649
  // is one below the smallest int32.
  struct Case {
    std::string text;
    std::vector<std::string> nList;
    std::size_t qList, sList;
    const char* warning;  // empty: the record is whole
  } cases[] = {
      {R"({"qList":[)" + q1 + R"(,{"id":"x"},7],"currentQList":[)" + q1 + R"(],"sList":[)" + s1 +
           R"(,3],"nList":["a",7,"b",null]})",
       {"a", "b"},
       1,
       1,
       "5 damaged entries dropped"},
      {R"({"nList":["a","b"],"sList":[],"nList":[]})",
       {"a", "b"},
       0,
       0,
       "1 repeated members read once"},
      {R"({"qList":"x","nList":["a"]})", {"a"}, 0, 0, "1 damaged entries dropped"},
      // Numbers that do not fit an int32 are damage, not a cast.
      {R"({"qList":[)" + q1 +
           R"(,{"num":1e30},{"num":4294967296},{"id":-2147483649},{"num":2.5},{"num":-1e300}]})",
       {},
       1,
       0,
       "5 damaged entries dropped"},
      {R"({"qList":[)" + q1 + R"(],"nList":["a"]})", {"a"}, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetString("SAVEDATA", c.text);
    gametest::LogCapture log;
    world_.reset();
    world_ = std::make_unique<engine::World>();
    auto* gm = StartOne(false);
    EXPECT_EQ(gm->saveData.nList, c.nList);
    EXPECT_EQ(gm->saveData.qList.size(), c.qList);
    EXPECT_EQ(gm->saveData.sList.size(), c.sList);
    EXPECT_EQ(log.Errors(), 0);
    if (*c.warning) {
      EXPECT_EQ(log.Count(c.warning, engine::LogType::Warning), 1);
      EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA.damaged"), c.text);
    } else {
      EXPECT_EQ(log.Count("SAVEDATA"), 0);
      EXPECT_FALSE(engine::PlayerPrefs::HasKey("SAVEDATA.damaged"));
    }
  }
  // A member repeated inside an entry keeps its first value too.
  engine::PlayerPrefs::SetString("SAVEDATA", R"({"qList":[{"id":3,"num":6,"id":4}]})");
  world_.reset();
  world_ = std::make_unique<engine::World>();
  auto* gm = StartOne(false);
  ASSERT_EQ(gm->saveData.qList.size(), 1u);
  EXPECT_EQ(gm->saveData.qList[0].id, 3);
  EXPECT_EQ(gm->saveData.qList[0].num, 6);
}

TEST_F(GameManagerTest, AMissingTableLogsAnErrorAndStaysEmpty) {
  // Overrides the root from SetUp and must come before StartOne, since the tables are read during
  // the start.
  engine::Resources::SetRoot(dataDir().string());  // no tables here
  engine::Resources::SetFrameworkRoot("");         // these files alone
  gametest::LogCapture log;
  auto* gm = StartOne();
  EXPECT_TRUE(gm->saveData.qList.empty());
  EXPECT_TRUE(gm->saveData.sList.empty());
  EXPECT_TRUE(gm->tablesMissing());
  EXPECT_EQ(log.Count("Quilla_問題\" not found", engine::LogType::Error), 1);
  EXPECT_EQ(log.Count("Quilla_図鑑\" not found", engine::LogType::Error), 1);
}

TEST_F(GameManagerTest, TablesAreCheckedAgainstTheGridAndSpritesAndEmptyOnesAreLogged) {
  auto* gm = StartOne(false);
  gametest::LogCapture log;
  gm->parseQ(std::string("h\n") + "1,1,1,1,chara01_a,chara01_n,4\n" +
             "2,1,1,1,chara01_a,chara01_n,37\n" + "3,1,1,1,chara99_a,chara01_n,4\n");
  ASSERT_EQ(gm->saveData.qList.size(), 1u);
  EXPECT_EQ(gm->saveData.qList[0].id, 1);
  EXPECT_EQ(log.Count("line 3 skipped: cell 7", engine::LogType::Warning), 1);
  EXPECT_EQ(
      log.Count("line 4 skipped: cell 5 'chara99_a' names no sprite", engine::LogType::Warning), 1);
  for (const char* text : {"", "id,image_a,name_a,info_a,image_b,name_b,info_b\n"}) {
    gm->parseS(text);
    EXPECT_EQ(log.Count("Quilla_図鑑\" has no rows", engine::LogType::Warning), 1) << text;
    log.lines.clear();
  }
}

TEST_F(GameManagerTest, ResetErasesTheStoreButNotTheLiveRecord) {
  auto* gm = StartOne(false, Small());
  gm->Save();
  engine::PlayerPrefs::SetString("other", "x");
  gm->Reset();
  EXPECT_TRUE(engine::PlayerPrefs::All().empty());
  EXPECT_EQ(gm->saveData, Small());
  gm->Save();
  EXPECT_EQ(engine::JsonUtility::FromJson<SaveData>(engine::PlayerPrefs::GetString("SAVEDATA")),
            Small());
}

// --- the deck

std::vector<Q> Deck(GameManager* gm, std::vector<Q> table) {
  // Replaces the whole table, then returns a copy of the drawn deck, so a later draw on the same
  // manager does not change a result already held.
  gm->saveData.qList = std::move(table);
  gm->shufullQ();
  return gm->saveData.currentQList;
}

TEST_F(GameManagerTest, DeckEligibility) {
  auto* gm = StartOne(false);
  Q every = Question(1, 1, 1, 200, "e", "n", 4);
  // Positions run from 1 to 200, and a position adds one entry if some question of positive weight
  // has it within spawnMin to spawnMax, both included. So 150 to 999 gives 200 - 150 + 1 = 51
  // entries, and the windows 1 to 10 and 21 to 30 give 20. The zero sizes after a deck of 200 also
  // show that a draw starts from an empty deck.
  struct Case {
    const char* name;
    std::vector<Q> table;
    std::size_t size;
  } cases[] = {
      {"one question everywhere", {every}, 200},
      {"weight 0", {Question(1, 0, 1, 200, "x", "n", 4)}, 0},
      {"negative weight", {Question(1, -5, 1, 200, "x", "n", 4)}, 0},
      {"min above max", {Question(1, 3, 9, 2, "x", "n", 4)}, 0},
      {"only above 200", {Question(1, 3, 201, 400, "x", "n", 4)}, 0},
      {"position 0 is not a position", {Question(1, 3, -10, 0, "x", "n", 4)}, 0},
      {"from 150: shorter, no gap", {Question(1, 1, 150, 999, "x", "n", 4)}, 51},
      {"two windows with a hole",
       {Question(1, 1, 1, 10, "a", "n", 4), Question(2, 1, 21, 30, "b", "n", 4)},
       20},
      {"empty table", {}, 0},
  };
  for (auto& c : cases) {
    auto deck = Deck(gm, c.table);
    EXPECT_EQ(deck.size(), c.size) << c.name;
  }
  // The hole moves later questions forward: positions 21..30 fill deck entries 10..19.
  auto deck = Deck(gm, cases[7].table);
  // cases[7] is the row with two windows, so a row added before it shifts this index. Entry 9
  // comes from position 10 and entry 10 from position 21: the deck keeps position order.
  EXPECT_EQ(deck[9].correctImg, "a");
  EXPECT_EQ(deck[10].correctImg, "b");
  for (const Q& q : Deck(gm, {every})) EXPECT_EQ(q, every);
}

TEST_F(GameManagerTest, WeightsOneAndThreeDrawAQuarterAndThreeQuarters) {
  auto* gm = StartOne(false);
  std::vector<Q> table = {Question(1, 1, 1, 200, "one", "n", 4),
                          Question(2, 3, 1, 200, "three", "n", 4)};
  // 50 decks of 200 entries make 10000 draws, and weight 1 of 1 + 3 should take 2500 of them. The
  // tolerance below fits that total only, so changing the run count means working it out again.
  int ones = 0, total = 0;
  for (int run = 0; run < 50; ++run)
    for (const Q& q : Deck(gm, table)) {
      ones += q.correctImg == "one";
      ++total;
    }
  ASSERT_EQ(total, 10000);
  // Binomial(10000, 0.25): standard deviation about 43; allow more than 4 of them.
  EXPECT_NEAR(ones, 2500, 180) << "seed 1234";
}

TEST_F(GameManagerTest, HugeWeightsDrawWithoutBuildingATicketList) {
  auto* gm = StartOne(false);
  std::map<std::string, int> seen;
  // The two weights add up to 4294967294, beyond an int32, so the sum needs a wider type, and a
  // list with one ticket per unit of weight would need that many elements. Four decks give 800
  // draws, about 400 for each question; the bound of 300 is some 7 standard deviations (about 14)
  // away.
  for (int i = 0; i < 4; ++i)
    for (const Q& q : Deck(gm, {Question(1, INT_MAX, 1, 200, "a", "n", 4),
                                Question(2, INT_MAX, 1, 200, "b", "n", 4)}))
      ++seen[q.correctImg];
  EXPECT_EQ(seen["a"] + seen["b"], 800);
  EXPECT_GT(seen["a"], 300);
  EXPECT_GT(seen["b"], 300);
}

}  // namespace
