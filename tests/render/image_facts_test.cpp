// image_facts_test.cpp: what a picture lets the drawer skip is worked out once, from its pixels.
#include <gtest/gtest.h>

#include "engine/image.h"
#include "tests/render/render_support.h"

namespace {

using render_test::Solid;

TEST(ImageFacts, EachPictureShapeIsRecognised) {
  auto opaque = Solid(8, 8, {10, 20, 30, 255});
  auto glass = Solid(8, 8, {10, 20, 30, 140});
  auto gradient = Solid(4, 16, {0, 0, 0, 255});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 4; ++x) gradient->rgba[(std::size_t(y) * 4 + x) * 4] = std::uint8_t(y * 9);
  auto ring = Solid(64, 64, {20, 200, 90, 255});
  for (int y = 8; y < 56; ++y)
    for (int x = 8; x < 56; ++x) ring->rgba[(std::size_t(y) * 64 + x) * 4 + 3] = 0;
  // The same ring sliced at its edges: a frame; with a speck on one edge it is not.
  auto frame = Solid(64, 64, {20, 200, 90, 255});
  *frame = *ring;
  frame->border[0] = frame->border[1] = frame->border[2] = frame->border[3] = 8;
  auto specked = std::make_shared<engine::ImageData>(*frame);
  specked->rgba[(std::size_t(2) * 64 + 30) * 4] = 0;
  struct Case {
    const char* name;
    const engine::ImageData& img;
    bool opaque, uniformRows, hole, frame;
  };
  const Case cases[] = {
      {"opaque", *opaque, true, true, false, false},
      {"translucent", *glass, false, true, false, false},
      {"gradient", *gradient, true, true, false, false},
      {"ring", *ring, false, false, true, false},
      {"sliced frame", *frame, false, false, true, true},
      {"edge not uniform", *specked, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::ImageFacts& f = engine::FactsOf(c.img);
    EXPECT_EQ(f.uid, c.img.uid);
    EXPECT_EQ(f.opaque, c.opaque);
    EXPECT_EQ(f.uniformRows, c.uniformRows);
    EXPECT_EQ(f.hole[2] > f.hole[0], c.hole);
    EXPECT_EQ(f.frame, c.frame);
    if (c.hole) {  // inside the clear middle, clear of its edge
      EXPECT_GE(f.hole[0], 8);
      EXPECT_LE(f.hole[2], 56);
    }
  }
}

TEST(ImageFacts, ChangedPixelsAreLookedAtAgain) {
  auto img = Solid(8, 8, {1, 2, 3, 255});
  EXPECT_TRUE(engine::FactsOf(*img).opaque);
  img->rgba[3] = 0;
  EXPECT_TRUE(engine::FactsOf(*img).opaque);  // same uid: the facts are kept
  img->Touch();
  EXPECT_FALSE(engine::FactsOf(*img).opaque);
}

TEST(ImageFacts, ADecodedPictureCarriesThemFromTheStart) {
  auto img = Solid(3, 2, {9, 9, 9, 255});
  const engine::ImageData decoded = engine::DecodeImage(engine::EncodePng(*img));
  EXPECT_EQ(decoded.facts.uid, decoded.uid);
  EXPECT_TRUE(decoded.facts.opaque);
}

}  // namespace
