// panel_controller.h: one run of the game screen: deck, grid, timer, taps, result panel.
#pragma once

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/context.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/save_data.h"

namespace game {

class PanelController : public engine::Component {
  ENGINE_COMPONENT(PanelController)
 public:
  static constexpr float TIME_MAX = 10;
  // Portrait slots of the game screen's grid; the question table is checked against it.
  static constexpr int kGridSlots = 36;
  static constexpr engine::Vector2 kBaseCellSize{220, 350};
  static engine::PerRunValue<int>
      gameCount;  // runs started since the last "cm_result"; lives as long as the app

  PanelController();

  // Set by the scene.
  engine::Ref<engine::GridLayoutGroup> _gridLayoutGroup;
  engine::Ref<engine::Animator> _animator;
  std::vector<engine::Ref<engine::Image>> _imageList;
  std::vector<engine::Ref<engine::Image>> _resultImageList;
  engine::Ref<engine::Text> _proglessNumText;
  engine::Ref<engine::Image> _timerImage;
  engine::Ref<engine::Text> _resultText;
  engine::Ref<engine::Image> _charaImage;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> _eventSystem;
  engine::Ref<engine::Image> _borderM;
  engine::Color _limitColor{0.96f, 0.10f, 0.14f, 1};
  // Shown instead of a grid when there is no question to play (a missing or empty table).
  engine::Ref<engine::Text> _messageText;
  // The room the grid is centred in (its parent's inner size); the grid is sized to its cells.
  engine::Vector2 _gridArea{620, 800};

  // Run state.
  int _proglessNum = 0;
  int _correctNo = 0;
  float _timer = TIME_MAX;
  bool _timerFlag = false;
  bool _endFlag = false;
  engine::Vector2 _CELLSIZE = kBaseCellSize;
  std::vector<std::string> _naiteisyaList;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Dump(engine::Json& out) const override;

  void ActiveEventSystem();
  void setQuiz(const Q& q);
  void click(engine::Button* btn);
  void MissEffect(const Q& q);
  engine::Routine Clear();

  static engine::Vector2 CellSizeFor(int num);
  // Columns for num portraits: square counts as squares, never one portrait alone on the last
  // row when a wider row still fits `maxWidth`.
  static int GridColumns(int num, float cellWidth, float spacing, float maxWidth);

 private:
  const Q* Current() const;
  // `shown` is the question on screen when the run ends.
  void EndRun(const Q& shown);
  // Slot index shown by each grid button, so a tap knows its image.
  engine::Image* SlotImage(engine::Button* btn) const;
};

}  // namespace game
