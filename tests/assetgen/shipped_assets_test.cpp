// shipped_assets_test.cpp: the committed tables and files hold what the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/image.h"

namespace {

namespace fs = std::filesystem;

fs::path AssetsDir() {
  if (const char* env = std::getenv("DESKPICK_ASSETS")) return env;
#ifdef DESKPICK_SOURCE_ASSETS
  return DESKPICK_SOURCE_ASSETS;
#else
  // tests/assetgen/data -> the repository root, taken apart by name (data need not exist).
  return fs::path(DESKPICK_TEST_DATA).parent_path().parent_path().parent_path() / "assets";
#endif
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using Row = std::vector<std::string>;

// Split the way the game does: at every line feed and every comma, no quoting.
struct Table {
  std::string header;
  std::vector<Row> rows;
};

Table Load(const std::string& name) {
  fs::path p = AssetsDir() / "text" / (name + ".csv");
  std::string text = ReadAll(p);
  EXPECT_FALSE(text.empty()) << "missing or empty: " << p;
  EXPECT_EQ(text.find('\r'), std::string::npos) << name << ": line ends must be LF only";
  EXPECT_TRUE(!text.empty() && text.back() == '\n') << name << ": needs a final line feed";
  Table t;
  std::istringstream in(text);
  std::string line;
  std::getline(in, t.header);
  while (std::getline(in, line)) {
    Row cells;
    std::size_t pos = 0;
    for (;;) {
      std::size_t comma = line.find(',', pos);
      cells.push_back(line.substr(pos, comma - pos));
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
    // The game stops at the first empty first cell; nothing may hide behind one.
    EXPECT_FALSE(cells[0].empty()) << name << ": empty first cell ends the table early";
    // Seven cells exactly: an eighth would mean a comma inside some cell.
    EXPECT_EQ(cells.size(), 7u) << name << ": " << line;
    if (cells.size() == 7) t.rows.push_back(cells);
  }
  return t;
}

int Int(const std::string& cell) {
  std::size_t used = 0;
  int v = std::stoi(cell, &used);
  EXPECT_EQ(used, cell.size()) << "not an integer: '" << cell << "'";
  return v;
}

bool HasSprite(const std::string& name) {
  return fs::is_regular_file(AssetsDir() / "sprites" / (name + ".png"));
}

const char* const kQuestions = "Zentora_中国 - Quilla_問題";
const char* const kCollection = "Zentora_中国 - Quilla_図鑑";

TEST(ShippedTables, QuestionsNameShippedSpritesAndFitTheGrid) {
  Table q = Load(kQuestions);
  EXPECT_EQ(q.header, "id,weight,spawnMin,spawnMax,correctImg,missImg,num");
  ASSERT_FALSE(q.rows.empty());
  for (const Row& r : q.rows) {
    SCOPED_TRACE("question " + r[0]);
    Int(r[0]);
    EXPECT_GT(Int(r[1]), 0);
    EXPECT_LE(Int(r[2]), Int(r[3]));
    int num = Int(r[6]);
    EXPECT_GE(num, 2) << "a grid needs an odd one out and at least one other";
    EXPECT_LE(num, 36) << "the game screen has 36 grid slots";
    EXPECT_TRUE(HasSprite(r[4])) << r[4];
    EXPECT_TRUE(HasSprite(r[5])) << r[5];
    EXPECT_NE(r[4], r[5]) << "the odd one out must differ from the crowd";
  }
}

TEST(ShippedTables, EveryDeckPositionHasAnEligibleQuestion) {
  Table q = Load(kQuestions);
  for (int pos = 1; pos <= 200; ++pos) {
    int tickets = 0;
    for (const Row& r : q.rows)
      if (Int(r[2]) <= pos && pos <= Int(r[3]) && Int(r[1]) > 0) tickets += Int(r[1]);
    EXPECT_GT(tickets, 0) << "no question can be drawn at deck position " << pos;
  }
}

TEST(ShippedTables, EveryCollectionVariantIsShippedAndCanBeHired) {
  Table s = Load(kCollection);
  Table q = Load(kQuestions);
  EXPECT_EQ(s.header, "id,image_a,name_a,info_a,image_b,name_b,info_b");
  ASSERT_FALSE(s.rows.empty());
  std::set<std::string> hireable;
  for (const Row& r : q.rows) hireable.insert(r[4]);
  std::set<std::string> seen;
  for (const Row& r : s.rows) {
    SCOPED_TRACE(r[0]);
    for (int col : {1, 4}) {
      EXPECT_TRUE(HasSprite(r[std::size_t(col)])) << r[std::size_t(col)];
      EXPECT_TRUE(hireable.count(r[std::size_t(col)])) << r[std::size_t(col)] << " is never asked";
      EXPECT_TRUE(seen.insert(r[std::size_t(col)]).second)
          << "shared sprite " << r[std::size_t(col)];
    }
    EXPECT_FALSE(r[3].empty());
    EXPECT_FALSE(r[6].empty());
  }
  // Hired names outside the collection would be stored but never shown.
  for (const std::string& name : hireable) EXPECT_TRUE(seen.count(name)) << name;
}

TEST(ShippedFiles, SpritesAndSoundsDecode) {
  int portraits = 0;
  for (const auto& entry : fs::directory_iterator(AssetsDir() / "sprites")) {
    if (entry.path().extension() != ".png") continue;
    std::string bytes = ReadAll(entry.path());
    std::string err;
    engine::ImageData img = engine::DecodeImage(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &err);
    EXPECT_GT(img.width, 0) << entry.path() << ": " << err;
    // The window draws with linear filtering in straight alpha, so the colour under a
    // transparent pixel bleeds into the edge next to it: it stays black, as assetgen draws it.
    int tinted = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
      tinted += img.rgba[i + 3] == 0 && (img.rgba[i] | img.rgba[i + 1] | img.rgba[i + 2]) != 0;
    EXPECT_EQ(tinted, 0) << entry.path() << ": colour under transparent pixels";
    if (entry.path().stem().string().rfind("chara", 0) == 0) {
      ++portraits;
      EXPECT_EQ(img.width, 220) << entry.path();
      EXPECT_EQ(img.height, 350) << entry.path();
    }
  }
  EXPECT_GT(portraits, 0);
  // The desktop's hicolor icons up to 512 px and the web's 512 px icon are cut down from it.
  {
    std::string bytes = ReadAll(AssetsDir() / "icon.png");
    int w = 0, h = 0;
    std::string err;
    EXPECT_TRUE(engine::ReadImageSize(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &w, &h, &err))
        << err;
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
  }
  for (const char* name : {"seKoseiteki", "seBotukosei", "seLastExplode", "seGameOver", "seButton",
                           "seStart", "bgmTitle", "bgmGame", "bgmList"}) {
    // Ogg Vorbis, or WAV where that is the smaller file.
    const fs::path ogg = AssetsDir() / "sounds" / (std::string(name) + ".ogg");
    const bool isOgg = fs::exists(ogg);
    std::string bytes =
        ReadAll(isOgg ? ogg : AssetsDir() / "sounds" / (std::string(name) + ".wav"));
    std::string err;
    const std::span<const std::uint8_t> data{reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size()};
    engine::AudioClip clip =
        isOgg ? engine::DecodeOgg(name, data, &err) : engine::DecodeWav(name, data, &err);
    ASSERT_TRUE(clip) << name << ": " << err;
    EXPECT_GT(clip->length(), 0.05f) << name;
  }
}

}  // namespace

namespace {

// A portrait as the 36-portrait grid shows it (a third of its size), as a deuteranope sees
// it, in grey levels: what remains when red and green cannot be told apart.
struct Grey {
  int w = 0, h = 0;
  std::vector<float> y;
};

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

engine::ImageData LoadSprite(const std::string& sprite) {
  std::string bytes = ReadAll(AssetsDir() / "sprites" / (sprite + ".png"));
  return engine::DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Pixels that are outline ink in one picture and not in the other: a change of shape.
int InkChanges(const engine::ImageData& a, const engine::ImageData& b) {
  auto ink = [](const std::uint8_t* p) { return p[3] > 128 && std::max({p[0], p[1], p[2]}) < 90; };
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    n += ink(&a.rgba[i]) != ink(&b.rgba[i]);
  return n;
}

Grey SeenSmall(const std::string& sprite) {
  engine::ImageData img = LoadSprite(sprite);
  Grey g;
  g.w = img.width / 3;
  g.h = img.height / 3;
  for (int by = 0; by < g.h; ++by)
    for (int bx = 0; bx < g.w; ++bx) {
      float rgb[3] = {0, 0, 0};
      for (int y = by * 3; y < by * 3 + 3; ++y)
        for (int x = bx * 3; x < bx * 3 + 3; ++x) {
          const std::uint8_t* p = &img.rgba[std::size_t(y * img.width + x) * 4];
          float a = float(p[3]) / 255;
          for (int k = 0; k < 3; ++k) rgb[k] += (float(p[k]) / 255 * a + 0.5f * (1 - a)) / 9;
        }
      // Machado, Oliveira and Fernandes (2009), deuteranopia at full severity.
      float r = ToLinear(rgb[0]), gr = ToLinear(rgb[1]), b = ToLinear(rgb[2]);
      float sr = ToSrgb(0.367322f * r + 0.860646f * gr - 0.227968f * b);
      float sg = ToSrgb(0.280085f * r + 0.672501f * gr + 0.047413f * b);
      float sb = ToSrgb(-0.011820f * r + 0.042940f * gr + 0.968881f * b);
      g.y.push_back(0.2126f * sr + 0.7152f * sg + 0.0722f * sb);
    }
  return g;
}

}  // namespace

TEST(ShippedPortraits, EveryVariantDiffersFromTheCrowdInShapeAtTheSmallestSize) {
  Table s = Load(kCollection);
  ASSERT_FALSE(s.rows.empty());
  for (const Row& r : s.rows) {
    const std::string crowd = r[1].substr(0, r[1].size() - 2) + "_n";
    const Grey n = SeenSmall(crowd);
    for (int col : {1, 4}) {
      const std::string& v = r[std::size_t(col)];
      const Grey g = SeenSmall(v);
      ASSERT_EQ(g.y.size(), n.y.size()) << v;
      int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1, count = 0;
      for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
          if (std::abs(g.y[std::size_t(y * g.w + x)] - n.y[std::size_t(y * g.w + x)]) > 0.12f) {
            ++count;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
          }
      // Outlines that move: the variant is told apart without colour.
      EXPECT_GE(InkChanges(LoadSprite(crowd), LoadSprite(v)), 60)
          << v << ": differs only by colour";
      // As big as a 12 x 12 px mark at the 36-portrait size, to a red-green colour-blind eye.
      EXPECT_TRUE(count >= 60 && std::max(x1 - x0, y1 - y0) + 1 >= 12)
          << v << ": " << count << " px differ in a box of " << (x1 - x0 + 1) << "x"
          << (y1 - y0 + 1) << " at the smallest size";
    }
  }
}
