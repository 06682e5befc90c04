// game_manager.cpp: the game record's life: stored under "SAVEDATA", tables parsed at start.
#include "game/game_manager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/persistence/xplayer_prefs.h"
#include "game/csv_table.h"
#include "game/panel_controller.h"
#include "game/persistent.h"
#include "game/texts.h"

namespace game {

// Owns the game record: loads it from the preference store, refills its question and collection
// lists from the shipped tables, draws the deck and writes the record back. Start loads the stored
// record first and parses the tables second, because loading replaces the whole record. Stored
// text that cannot be read in full is copied to a separate key before anything can overwrite it.
engine::Ref<GameManager> GameManager::instance_;

GameManager::GameManager() {
  BindMethod("Save", [this] { Save(); });
  BindMethod("Reset", [this] { Reset(); });
  BindMethod("shufullQ", [this] { shufullQ(); });
}

void GameManager::Awake() {
  if (!RegisterPersistent(this, instance_)) return;
  // One touch at a time: a second finger must not tap a second portrait.
  engine::Input::setMultiTouchEnabled(false);
}

void GameManager::Start() {
  if (instance_.get() != this) return;
  Load();
  if (!loadFlag) return;
  tablesMissing_ = false;
  auto load = [this](const char* name) {
    auto text = engine::Resources::TryLoadText(name);
    if (!text) {
      engine::Debug::LogError(std::string("[GameManager]table \"") + name +
                              "\" not found; it stays empty");
      tablesMissing_ = true;
    }
    return text.value_or("");
  };
  parseQ(load(kQuestionTable));
  parseS(load(kCollectionTable));
  shownFrom_ = saveData.sList;
  shownS_ = TranslateCollection(saveData.sList, kCollectionTable, engine::CurrentLanguage());
}

const S& GameManager::ShownRow(std::size_t i) const {
  const S& row = saveData.sList.at(i);
  // A row replaced since start (a later parseS or Load) shows its own texts.
  if (i < shownS_.size() && shownFrom_[i] == row) return shownS_[i];
  return row;
}

std::string GameManager::DamagedKey(const std::string& text) {
  // A different damaged text found earlier keeps its own key.
  std::string key = std::string(kSaveKey) + ".damaged";
  // Stops at a free key or at one already holding this very text, so loading the same damaged
  // record again makes no further copy. If ".damaged" holds other text and ".damaged-2" is free,
  // the latter is used.
  for (int n = 2; engine::PlayerPrefs::HasKey(key) && engine::PlayerPrefs::GetString(key) != text;
       ++n)
    key = std::string(kSaveKey) + ".damaged-" + std::to_string(n);
  return key;
}

// Reads each list entry by entry, so one bad entry costs only itself. Returns nothing, with the
// reason in err, when the text as a whole is unusable. The caller must set dropped to 0
// beforehand, since it is both added to and tested here.
std::optional<SaveData> GameManager::SalvageRecord(const std::string& text, int* dropped,
                                                   int* repeated, std::string* err) {
  engine::Json doc;
  try {
    doc = engine::ParseJson(text, repeated);
  } catch (const std::exception& e) {
    *err = e.what();
    return std::nullopt;
  }
  if (!doc.is_object()) {
    *err = "not a JSON object";
    return std::nullopt;
  }
  SaveData rec;
  bool anyList = false;
  auto read = [&](const char* name, auto& list) {
    auto it = doc.find(name);
    if (it == doc.end()) return;  // missing: empty, as the serializer reads it
    if (!it->is_array()) {
      ++*dropped;
      return;
    }
    anyList = true;
    for (const auto& entry : *it) {
      // A fresh value for each entry, added only after the conversion succeeds, so a half-read
      // entry never reaches the list.
      typename std::decay_t<decltype(list)>::value_type v{};
      try {
        entry.get_to(v);
        list.push_back(std::move(v));
      } catch (const std::exception&) {
        ++*dropped;
      }
    }
  };
  read("qList", rec.qList);
  read("currentQList", rec.currentQList);
  read("sList", rec.sList);
  read("nList", rec.nList);
  // An empty object passes as an empty record, while {"qList": 5} is refused: one member dropped
  // and no array found. A single readable array, even an empty one, is enough to go on.
  if (!anyList && *dropped > 0) {
    *err = "no list of it can be read";
    return std::nullopt;
  }
  return rec;
}

// Without a stored record, or with an unreadable one, saveData keeps the values it already has.
void GameManager::Load() {
  if (!engine::PlayerPrefs::HasKey(kSaveKey)) return;
  std::string text = engine::PlayerPrefs::GetString(kSaveKey);
  std::string err;
  int dropped = 0, repeated = 0;
  auto rec = SalvageRecord(text, &dropped, &repeated, &err);
  if (!rec || dropped > 0 || repeated > 0) {
    // Keep the player's bytes: the next Save() overwrites "SAVEDATA", not the copy.
    std::string aside = DamagedKey(text);
    engine::PlayerPrefs::SetString(aside, text);
    if (!rec) {
      engine::Debug::LogError(std::string("[GameManager]stored \"") + kSaveKey +
                              "\" cannot be read (" + err + "); kept aside under \"" + aside +
                              "\", the record starts from the scene's");
      return;
    }
    std::string what;
    if (dropped > 0) what = std::to_string(dropped) + " damaged entries dropped";
    if (repeated > 0)
      what += (what.empty() ? "" : ", ") + std::to_string(repeated) +
              " repeated members read once (the first)";
    engine::Debug::LogWarning(std::string("[GameManager]stored \"") + kSaveKey + "\": " + what +
                              "; the rest is kept, the text as it was under \"" + aside + "\"");
  }
  // Reached with a clean record or a partly salvaged one; what was dropped is by now stored under
  // the other key.
  saveData = std::move(*rec);
}

void GameManager::Save() {
  engine::PlayerPrefs::SetString(kSaveKey, engine::JsonUtility::ToJson(saveData));
}

void GameManager::Reset() {
  engine::PlayerPrefs::DeleteAll();
}

void GameManager::Erase() {
  // The framework save file stays, so its backup copy stays with it: erasing the copy alone
  // would leave the file with nothing to fall back on.
  const std::string backup = std::string(corvane::XPlayerPrefs::SaveFileName) +
                             std::string(corvane::XPlayerPrefsSaveModel::BK_SUFFIX);
  const bool hadBackup = engine::PlayerPrefs::HasKey(backup);
  const std::string copy = hadBackup ? engine::PlayerPrefs::GetString(backup) : std::string();
  engine::PlayerPrefs::DeleteAll();
  if (hadBackup) engine::PlayerPrefs::SetString(backup, copy);
  // The tables stay: they come from the shipped files, not from the stored record.
  saveData.nList.clear();
  saveData.currentQList.clear();
  engine::Debug::LogWarning("[GameManager]stored values and the hired list erased");
}

int GameManager::BestRun() const {
  return std::max(0, engine::PlayerPrefs::GetInt(kBestKey, 0));
}

bool GameManager::OfferRun(int hires) {
  if (hires <= BestRun()) return false;
  engine::PlayerPrefs::SetInt(kBestKey, hires);
  return true;
}

void GameManager::parseQ(const std::string& text) {
  // A row the game screen cannot show would end a run with no right answer to tap.
  QuestionRules rules;
  // Taken from the panel itself, so the limit follows the grid if its size changes.
  rules.maxNum = PanelController::kGridSlots;
  rules.spriteExists = [](const std::string& name) { return engine::Resources::HasSprite(name); };
  saveData.qList = ParseQuestionTable(text, kQuestionTable, &rules);
  if (saveData.qList.empty())
    engine::Debug::LogWarning(std::string("[GameManager]table \"") + kQuestionTable +
                              "\" has no rows");
}

void GameManager::parseS(const std::string& text) {
  saveData.sList = ParseCollectionTable(text, kCollectionTable);
  if (saveData.sList.empty())
    engine::Debug::LogWarning(std::string("[GameManager]table \"") + kCollectionTable +
                              "\" has no rows; the hired list stays empty");
}

namespace {

// Uniform in [0, n) for any positive 64-bit n, from the shared generator.
std::int64_t DrawBelow(std::int64_t n) {
  if (n <= std::numeric_limits<int>::max()) return engine::Random::Range(0, int(n));
  auto& g = engine::Random::generator();
  std::uint64_t span = std::uint64_t(n);
  // The largest multiple of span that fits; draws at or above it are repeated, as they would
  // favour low remainders. In small numbers, with a maximum of 15 and a span of 6, the limit is 12
  // and 12 to 15 are drawn again.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t x;
  do x = g();
  while (x >= limit);
  return std::int64_t(x % span);
}

}  // namespace

// Draws one question for each deck position from those whose spawn range includes it, in
// proportion to weight. Positions are drawn independently, so a question can appear more than
// once.
void GameManager::shufullQ() {
  saveData.currentQList.clear();
  const auto& table = saveData.qList;
  for (int p = 1; p <= kDeckPositions; ++p) {
    // Same draw as picking from a list holding each eligible question `weight` times, without
    // building that list (weights come from a file and may be large).
    std::int64_t tickets = 0;
    for (const Q& q : table)
      if (q.spawnMin <= p && p <= q.spawnMax && q.weight > 0) tickets += q.weight;
    // A position with no eligible question is left out, which makes the deck shorter. DrawBelow
    // also needs a positive count.
    if (tickets == 0) continue;
    std::int64_t pick = DrawBelow(tickets);
    for (const Q& q : table) {
      // Must match the condition used for the sum; otherwise the walk could end without a pick or
      // shift the odds.
      if (!(q.spawnMin <= p && p <= q.spawnMax && q.weight > 0)) continue;
      // With weights 2, 3 and 5 and a pick of 4, the first question takes off 2, and the remaining
      // 2 is below 3, so the second is chosen.
      if (pick < q.weight) {
        saveData.currentQList.push_back(q);
        break;
      }
      pick -= q.weight;
    }
  }
}

// The tables and the deck are given as sizes only; nList is written out in full.
void GameManager::Dump(engine::Json& out) const {
  out["loadFlag"] = loadFlag;
  out["qList"] = saveData.qList.size();
  out["currentQList"] = saveData.currentQList.size();
  out["sList"] = saveData.sList.size();
  out["nList"] = saveData.nList;
}

}  // namespace game
