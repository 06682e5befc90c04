// game_manager.h: owner of the game record: restore, store, table parsing and the deck draw.
#pragma once

#include <optional>
#include <string>

#include "engine/object.h"
#include "game/save_data.h"

namespace game {

class GameManager : public engine::Component {
  ENGINE_COMPONENT(GameManager)
 public:
  static constexpr const char* kSaveKey = "SAVEDATA";
  static constexpr const char* kQuestionTable = "Zentora_中国 - Quilla_問題";
  static constexpr const char* kCollectionTable = "Zentora_中国 - Quilla_図鑑";
  static constexpr int kDeckPositions = 200;

  GameManager();
  static GameManager* instance() { return instance_.get(); }

  bool loadFlag = true;
  SaveData saveData;

  void Awake() override;
  void Start() override;
  void Dump(engine::Json& out) const override;

  void shufullQ();
  void Save();
  void Load();
  void Reset();
  // The player's erase: every stored value goes, and the live record follows the stored one
  // (no hires, no deck), so no later Save() writes the old hires back.
  void Erase();
  // The most hires in one run, kept under kBestKey beside the record (whose format it leaves).
  static constexpr const char* kBestKey = "BESTRUN";
  int BestRun() const;
  // Keeps `hires` as the best run when it beats the stored one; true when it did.
  bool OfferRun(int hires);
  void parseQ(const std::string& text);
  void parseS(const std::string& text);

  // Row i of sList as the player reads it: the texts of the collection's companion table in the
  // player's language, laid over the row at start; the row itself in zh-Hans.
  const S& ShownRow(std::size_t i) const;

  // Whether the shipped tables were found at start (the game screen shows a message if not).
  bool tablesMissing() const { return tablesMissing_; }
  // The key under which an unreadable stored text is kept, so the next Save loses nothing.
  static std::string DamagedKey(const std::string& text);
  // The stored record's reader, list entry by list entry: a damaged entry costs only itself
  // (*dropped counts them, *repeated the repeated members). Empty when the text is no JSON
  // object or no list of it could be read at all; *err says why.
  static std::optional<SaveData> SalvageRecord(const std::string& text, int* dropped, int* repeated,
                                               std::string* err);

 private:
  static engine::Ref<GameManager> instance_;
  bool tablesMissing_ = false;
  std::vector<S> shownFrom_, shownS_;  // sList at start, and as the player reads it
};

}  // namespace game
