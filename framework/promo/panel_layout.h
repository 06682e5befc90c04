// panel_layout.h: layout helpers of the promotion panel: the entry rows and the fit to screen.
#pragma once

#include "engine/object.h"

namespace corvane {

// On the scroll view's content: active children in columns, each row as tall as its tallest
// entry; the content takes the height of all rows so the scroll view knows how far to go.
class EntryList : public engine::Component {
  ENGINE_COMPONENT(EntryList)
 public:
  int columns = 1;
  float spacingX = 40, spacingY = 36;
  float padTop = 36, padBottom = 36;

  void Update() override { Arrange(); }
  void Arrange();
};

// Gives the card the layout that suits the space it gets (the engine lays UI out inside the
// camera's viewport, which a letterboxed game keeps portrait even on a landscape screen): the
// wide form with several picture columns when the space is wider than high, else the tall
// form; then scales the card (at most to maxScale) to fit with a margin.
class CardFit : public engine::Component {
  ENGINE_COMPONENT(CardFit)
 public:
  engine::Vector2 wideSize{2700, 1480};
  int wideColumns = 3;
  engine::Vector2 tallSize{1000, 1640};
  int tallColumns = 1;
  engine::Ref<EntryList> list;
  float maxScale = 1;
  float fill = 0.94f;  // share of the parent's width and height it may take

  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
};

}  // namespace corvane
