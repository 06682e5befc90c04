// tables.cpp: the question deck bands and the collection rows, written as plain CSV.
#include "tools/assetgen/tables.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/assetgen/cast.h"
#include "tools/assetgen/rng.h"

namespace assetgen {
namespace {

// A band of deck positions and the grid sizes used there. Bands overlap a little so the
// grid grows gradually, and the last one runs to the end of the 200-question deck.
struct Band {
  int spawnMin, spawnMax;
  std::vector<int> nums;
  int rows;
};

struct VariantRef {
  std::string correct, crowd;
};

std::vector<VariantRef> AllVariants() {
  std::vector<VariantRef> out;
  for (const Applicant& a : Cast()) {
    out.push_back({a.spriteA(), a.crowdSprite()});
    out.push_back({a.spriteB(), a.crowdSprite()});
  }
  return out;
}

void Shuffle(std::vector<VariantRef>& v, Rng& rng) {
  for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[std::size_t(rng.Below(int(i)))]);
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  f.close();
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

std::string QuestionTable() {
  // Every variant appears once in an early or middle band and once in a late band.
  const std::vector<Band> first = {
      {1, 5, {4}, 6}, {3, 10, {6}, 10}, {9, 16, {9, 12}, 14}, {15, 24, {16, 20}, 18}};
  const std::vector<Band> second = {{23, 40, {25, 30}, 24}, {38, 200, {36}, 24}};
  Rng rng(2024);
  std::ostringstream out;
  out << "id,weight,spawnMin,spawnMax,correctImg,missImg,num\n";
  int id = 1;
  for (const auto* bands : {&first, &second}) {
    std::vector<VariantRef> pool = AllVariants();
    Shuffle(pool, rng);
    std::size_t next = 0;
    for (const Band& b : *bands) {
      for (int r = 0; r < b.rows; ++r) {
        const VariantRef& v = pool[next++];
        int weight = 1 + rng.Below(3);
        int num = b.nums[std::size_t(r) % b.nums.size()];
        out << id++ << ',' << weight << ',' << b.spawnMin << ',' << b.spawnMax << ',' << v.correct
            << ',' << v.crowd << ',' << num << '\n';
      }
    }
  }
  return out.str();
}

std::string CollectionTable() {
  std::ostringstream out;
  out << "id,image_a,name_a,info_a,image_b,name_b,info_b\n";
  for (const Applicant& a : Cast())
    out << a.title << ',' << a.spriteA() << ',' << a.a.name << ',' << a.a.info << ',' << a.spriteB()
        << ',' << a.b.name << ',' << a.b.info << '\n';
  return out.str();
}

}  // namespace

bool WriteTables(const std::string& dir) {
  bool ok = WriteFile(dir + "/Zentora_中国 - Quilla_問題.csv", QuestionTable());
  ok = WriteFile(dir + "/Zentora_中国 - Quilla_図鑑.csv", CollectionTable()) && ok;
  return ok;
}

}  // namespace assetgen
