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

// Scales its object (at most to maxScale) so that its design size fits inside its parent with
// a margin, whatever the screen's shape.
class FitToParent : public engine::Component {
  ENGINE_COMPONENT(FitToParent)
 public:
  float maxScale = 1;
  float fill = 0.94f;  // share of the parent's width and height it may take

  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
};

}  // namespace corvane
