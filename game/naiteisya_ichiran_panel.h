// naiteisya_ichiran_panel.h: the hired list: one entry per collection row and its detail view.
#pragma once

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/erase_dialog.h"

namespace game {

// The two sprites of one collection row.
struct ListModel {
  engine::Sprite imageA;
  engine::Sprite imageB;
};

// The stars of one list entry: one per hired variant.
class StarImage : public engine::Component {
  ENGINE_COMPONENT(StarImage)
 public:
  engine::Ref<engine::GameObject> star1;
  engine::Ref<engine::GameObject> star2;
};

class NaiteisyaIchiranPanel : public engine::Component {
  ENGINE_COMPONENT(NaiteisyaIchiranPanel)
 public:
  static constexpr engine::Color kSilhouette{0, 0, 0, 0.7f};

  std::vector<engine::Ref<engine::Image>> imageArr;
  std::vector<ListModel> ListModelArr;
  ListModel mlistModel;
  engine::Ref<engine::Image> dImg;
  engine::Ref<engine::GameObject> dBtn;
  engine::Ref<engine::Text> dText1;
  engine::Ref<engine::Text> dText2;
  // Opened by more than four touches at once; erasing needs its confirmation.
  engine::Ref<EraseDialog> eraseDialog;

  void Start() override;
  void Update() override;
  void Dump(engine::Json& out) const override;

  void OpenDetail(engine::Image* img);
  bool Check() const;
  engine::Routine View();
  // Gives the entries filled so far their look from the live hired list again (after an erase)
  // and closes the detail view.
  void Refresh();

  // The detail view: two levels above dText2.
  engine::GameObject* DetailView() const;
  static bool Hired(const engine::Sprite& s);
  // "@" marks a line break in the collection table's descriptions.
  static std::string Lines(const std::string& info);

 private:
  void Look(std::size_t i);
  std::size_t filled_ = 0;  // entries View() has reached
  bool erasing_ = false;
};

// The detail view's controls: variant switch and close.
class List : public engine::Component {
  ENGINE_COMPONENT(List)
 public:
  List();
  engine::Ref<NaiteisyaIchiranPanel> nIPanel;
  void SwitchDetail();
  void Off();
};

}  // namespace game
