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
  static constexpr int kBonusSeconds = 5;  // added by a right answer
  static constexpr engine::Vector2 kBaseCellSize{220, 350};
  // The warning border fades out after the end, gone before the result panel comes up (0.5 s
  // after it, the screen's "result" animation).
  static constexpr float kBorderFadeSeconds = 0.4f;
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
  // Result panel states: the line in the empty box of a run with no hire, the confetti of a
  // run with hires, the mark of a run that beat the best run.
  engine::Ref<engine::GameObject> _noHireView;
  engine::Ref<engine::GameObject> _confetti;
  engine::Ref<engine::GameObject> _newBestMark;
  // Resume and End run, over the screen while the run is paused; the header's button that
  // opens it (hidden once the run is over).
  engine::Ref<engine::GameObject> _pauseDialog;
  engine::Ref<engine::GameObject> _pauseButton;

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
  // Going to the background mid-run keeps the hires so far in the record (see KeepHires).
  void OnApplicationPause(bool paused) override;
  void Dump(engine::Json& out) const override;

  void ActiveEventSystem();
  void setQuiz(const Q& q);
  void click(engine::Button* btn);
  void MissEffect(const Q& q);
  engine::Routine Clear();

  // The run is being played: started, not over (pausing is possible).
  bool InRun() const { return !_endFlag; }
  bool IsPaused() const { return paused_; }
  // Freezes the run through the framework's game pause and shows Resume and End run.
  void Pause();
  void Resume();
  // Ends the run as the timer running out would: the hires so far are kept and shown.
  // Also for the page being hidden; does nothing once the run is over.
  void TimeUp();
  bool newBest() const { return newBest_; }

  static engine::Vector2 CellSizeFor(int num);
  // Columns for num portraits: square counts as squares, never one portrait alone on the last
  // row when a wider row still fits `maxWidth`.
  static int GridColumns(int num, float cellWidth, float spacing, float maxWidth);

 private:
  const Q* Current() const;
  // `shown` is the question on screen when the run ends.
  void EndRun(const Q& shown);
  // Adds this run's hires to the record's hired list (once each) and stores it: at the run's
  // end, and when the app goes to the background mid-run, so that a page or app the system
  // ends while away still has them. The run itself goes on if the player comes back.
  void KeepHires();
  // Slot index shown by each grid button, so a tap knows its image.
  engine::Image* SlotImage(engine::Button* btn) const;
  // Sets the pause dialog and the framework's game pause together.
  void SetPaused(bool paused);
  // Ends this run's hold on the framework's pop-ups (once).
  void ReleaseGate();

  bool paused_ = false;
  bool holdingGate_ = false;
  bool inputWasOn_ = false;  // the event system's state when the pause began
  bool newBest_ = false;
  float borderFrom_ = -1;  // the border's alpha when the run ended, faded out until the panel
  float sinceEnd_ = 0;
};

}  // namespace game
