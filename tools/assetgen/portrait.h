// portrait.h: the look of one applicant and the bust portrait drawn from it.
#pragma once

#include "tools/assetgen/raster.h"

namespace assetgen {

constexpr int kPortraitW = 220;
constexpr int kPortraitH = 350;

enum class FaceShape { Round, Oval, Square, Heart };

enum class HairStyle {
  Short,
  SidePart,
  SlickBack,
  Buzz,
  Spiky,
  Curly,
  Pompadour,
  Bald,
  Bob,
  Long,
  Ponytail,
  Bun,
  TwinTails,
  Wavy,
  Pixie,
};

enum class Neckwear { Tie, Ribbon, OpenCollar };

// The one thing a collectible variant adds to (or changes on) its applicant's base look.
enum class Detail {
  None,
  Glasses,
  Sunglasses,
  Moustache,
  Beard,
  RedTie,
  Bowtie,
  Flower,
  HairBow,
  Hat,
  Beret,
  HardHat,
  ClosedEyes,
  Wink,
  SweatDrop,
  Badge,
  NameTag,
  Earrings,
  Bandaid,
  Headphones,
  Ahoge,
  Mask,
  Pencil,
  HeartEyes,
  Surprised,
  CatEars,
  Monocle,
  StarClip,
  Crown,
  Tongue,
  PocketSquare,
  Sleepy,
  HairStreak,
};

struct Look {
  FaceShape face = FaceShape::Round;
  Color skin;
  HairStyle hair = HairStyle::Short;
  Color hairColor;
  Color suit;
  Color shirt;
  Neckwear neck = Neckwear::Tie;
  Color tie;
  Color card;            // background card tint
  bool lashes = false;   // eyelash flicks
  bool glasses = false;  // part of the base look
  Detail detail = Detail::None;
};

// Draws the portrait in design units 0..220 x 0..350 (use the canvas view to place it).
void DrawPortrait(Canvas& c, const Look& look);

// Just the head and hair, centred on the head, for icons and logos.
void DrawHead(Canvas& c, const Look& look);

}  // namespace assetgen
