// cast.h: the applicants of the game: base looks, collectible variants and their texts.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/portrait.h"

namespace assetgen {

struct Variant {
  Detail detail;
  std::string name;  // stored in the collection table, not shown
  std::string info;  // "@" breaks the line
};

struct Applicant {
  std::string key;    // sprite prefix, e.g. "chara01"
  std::string title;  // detail view title
  Look base;          // the crowd look
  Variant a, b;

  std::string crowdSprite() const { return key + "_n"; }
  std::string spriteA() const { return key + "_a"; }
  std::string spriteB() const { return key + "_b"; }
  Look LookOf(Detail d) const {
    Look l = base;
    l.detail = d;
    return l;
  }
};

const std::vector<Applicant>& Cast();

}  // namespace assetgen
