// title.h: the title screen's start-up and the animation switch of its panels.
#pragma once

#include "engine/animator.h"
#include "engine/ui.h"

namespace game {

class Title : public engine::Component {
  ENGINE_COMPONENT(Title)
 public:
  engine::Ref<engine::Image> charaImg;
  void Start() override;
};

// Switched off by an animation event at the end of an opening, so the panels keep their pose.
class AnimationPanelOP : public engine::Component {
  ENGINE_COMPONENT(AnimationPanelOP)
 public:
  AnimationPanelOP();
  engine::Ref<engine::Animator> _animator;
  void AnimatorOFF();
};

}  // namespace game
