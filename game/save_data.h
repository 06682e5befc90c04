// save_data.h: the game record (question table, deck, collection table, hired names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/json.h"

namespace game {

// One row of the question table.
struct Q {
  std::int32_t id = 0;
  std::int32_t weight = 0;
  std::int32_t spawnMin = 0;
  std::int32_t spawnMax = 0;
  std::string correctImg;
  std::string missImg;
  std::int32_t num = 0;

  friend bool operator==(const Q&, const Q&) = default;
  ENGINE_SERIALIZABLE(Q, id, weight, spawnMin, spawnMax, correctImg, missImg, num)
};

// One row of the collection table: an applicant in its two variants.
struct S {
  std::string id;
  std::string image_a;
  std::string name_a;
  std::string info_a;
  std::string image_b;
  std::string name_b;
  std::string info_b;

  friend bool operator==(const S&, const S&) = default;
  ENGINE_SERIALIZABLE(S, id, image_a, name_a, info_a, image_b, name_b, info_b)
};

// The deck holds copies of table rows; nothing relies on them sharing storage.
struct SaveData {
  std::vector<Q> qList;
  std::vector<Q> currentQList;
  std::vector<S> sList;
  std::vector<std::string> nList;

  friend bool operator==(const SaveData&, const SaveData&) = default;
  ENGINE_SERIALIZABLE(SaveData, qList, currentQList, sList, nList)
};

}  // namespace game
