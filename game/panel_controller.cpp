// panel_controller.cpp: the quiz run: ten-second timer, right and wrong taps, end and result.
#include "game/panel_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/core/corvane_system.h"
#include "framework/core/cv_interrupt_gate.h"
#include "game/ad_mob_manager.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "game/texts.h"

namespace game {

// Plays one quiz run over the deck in the game record. Start shows the first question and, after a
// short delay, ActiveEventSystem starts the countdown that Update runs down. A right tap in click
// advances _proglessNum and calls setQuiz again; a wrong one costs time. Both an expired timer and
// an exhausted deck lead to EndRun, which stores the new names and starts Clear to fill the result
// panel. _endFlag blocks Update and click from then on, while gameCount carries over from one run
// to the next.
engine::PerRunValue<int> PanelController::gameCount{0};

PanelController::PanelController() {
  BindMethod("ActiveEventSystem", [this] { ActiveEventSystem(); });
}

// Divides the base cell so that square counts fill a similar width: 4 portraits give 2 columns of
// 220, 9 give 3 of about 146.7 and 16 give 4 of 110, each 440 wide before spacing.
engine::Vector2 PanelController::CellSizeFor(int num) {
  float d = num <= 4    ? 1.0f
            : num <= 6  ? 1.1f
            : num <= 12 ? 1.5f
            : num <= 20 ? 2.0f
            : num <= 30 ? 2.35f
                        : 3.0f;
  return {kBaseCellSize.x / d, kBaseCellSize.y / d};
}

// Starts from the rounded-up square root, narrows until the row fits, then widens by one if a
// single portrait would be left over. With spacing 0 and maxWidth 620, 7 cells of 146.7 start at 3
// columns, leave one over and go to 4 (586.7 wide). 3 cells of 220 stay at 2 columns, because 660
// does not fit.
int PanelController::GridColumns(int num, float cellWidth, float spacing, float maxWidth) {
  if (num <= 1) return 1;
  auto width = [&](int c) { return float(c) * cellWidth + float(c - 1) * spacing; };
  // The small subtraction keeps a root that lands a hair above a whole number from being rounded
  // up to an extra column.
  int cols = int(std::ceil(std::sqrt(double(num)) - 1e-9));
  while (cols > 1 && width(cols) > maxWidth + 0.5f) --cols;
  if (num > cols && num % cols == 1 && width(cols + 1) <= maxWidth + 0.5f) ++cols;
  return cols;
}

// Null means the deck is empty or used up, which callers treat as the end of play. The pointer
// refers into currentQList and is valid only while that vector is unchanged.
const Q* PanelController::Current() const {
  const auto& deck = GameManager::instance()->saveData.currentQList;
  if (_proglessNum < 0 || std::size_t(_proglessNum) >= deck.size()) return nullptr;
  return &deck[std::size_t(_proglessNum)];
}

void PanelController::Start() {
  ++gameCount;
  GameManager::instance()->shufullQ();
  _timer = TIME_MAX;
  _CELLSIZE = kBaseCellSize;
  if (const Q* q = Current()) {
    setQuiz(*q);
  } else {
    // Nothing to play: say so instead of showing an empty grid; the timer never starts.
    _endFlag = true;
    for (auto& s : _imageList)
      if (s) s->gameObject()->SetActive(false);
    if (_messageText) {
      _messageText->text = Text("game.no_questions");
      _messageText->gameObject()->SetActive(true);
    }
    engine::Debug::LogError("[PanelController]the question deck is empty; no run is played");
  }
  _naiteisyaList.clear();
  if (!_endFlag) {
    Invoke("ActiveEventSystem", 1.05f);
    // The promotion panel and the rating prompt wait for the result panel (or the title).
    corvane::CVInterruptGate::Hold(true);
    holdingGate_ = true;
  }
  AdMobManager::instance()->DestroyBanner();
  if (gameCount > 1) AdMobManager::instance()->RequestInterstitial();
}

void PanelController::ActiveEventSystem() {
  _timerFlag = true;
  if (_eventSystem) _eventSystem->SetActive(true);
}

void PanelController::setQuiz(const Q& q) {
  _CELLSIZE = CellSizeFor(q.num);
  if (_gridLayoutGroup) {
    // Fixed columns and a grid exactly as large as its cells, centred in its area: the cell
    // sizes are made for rows about 440 wide, which a free column count does not give.
    auto* g = _gridLayoutGroup.get();
    g->cellSize = _CELLSIZE;
    // The inner max keeps the upper bound at 1 or more when the slot list is empty; std::clamp
    // needs its bounds in order.
    int n = std::clamp(q.num, 1, std::max(1, int(_imageList.size())));
    int cols = GridColumns(n, _CELLSIZE.x, g->spacing.x, _gridArea.x);
    // Division rounded up: 7 portraits in 4 columns give (7 + 3) / 4 = 2 rows.
    int rows = (n + cols - 1) / cols;
    g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = cols;
    g->childAlignment = engine::TextAnchor::UpperLeft;
    g->padLeft = g->padRight = g->padTop = g->padBottom = 0;
    engine::Vector2 size{float(cols) * _CELLSIZE.x + float(cols - 1) * g->spacing.x,
                         float(rows) * _CELLSIZE.y + float(rows - 1) * g->spacing.y};
    g->gameObject()->rect.Place({0.5f, 0.5f}, {0, 0}, size);
  }
  // Kept as a member because MissEffect later uses the index to spare the correct portrait.
  _correctNo = engine::Random::Range(0, q.num);
  // The previous question may have used more slots than this one, so all are hidden before the
  // needed ones return.
  for (auto& s : _imageList)
    if (s) s->gameObject()->SetActive(false);
  int shown = std::min<int>(q.num, int(_imageList.size()));
  if (q.num > shown)
    engine::Debug::LogWarning("[PanelController]question " + std::to_string(q.id) + " wants " +
                              std::to_string(q.num) + " portraits, the grid has " +
                              std::to_string(shown));
  for (int i = 0; i < shown; ++i) {
    engine::Image* img = _imageList[std::size_t(i)].get();
    if (!img) continue;
    img->sprite = engine::Resources::LoadSprite(i == _correctNo ? q.correctImg : q.missImg);
    img->gameObject()->SetActive(true);
  }
}

engine::Image* PanelController::SlotImage(engine::Button* btn) const {
  return btn ? btn->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void PanelController::Update() {
  if (_endFlag && borderFrom_ >= 0 && _borderM) {
    // The warning ends with the run: gone by the time the result panel is up.
    sinceEnd_ += engine::Time::deltaTime();
    float k = std::clamp(1 - sinceEnd_ / kBorderFadeSeconds, 0.0f, 1.0f);
    _borderM->color.a = borderFrom_ * k;
    if (k <= 0) {
      _borderM->color = engine::Color::Clear();
      borderFrom_ = -1;
    }
  }
  // Paused: the game pause keeps the music's pitch at 0, so the warning leaves it alone.
  if (_endFlag || !_timerFlag || paused_) return;
  _timer -= engine::Time::deltaTime();
  if (_timerImage) _timerImage->fillAmount = std::max(0.0f, _timer / TIME_MAX);
  if (_timer <= 5) {
    float t = std::clamp(_timer / 5, 0.0f, 1.0f);
    if (_borderM) _borderM->color = engine::Color::Lerp(_limitColor, engine::Color::Clear(), t);
    if (auto* sm = SoundManager::instance(); sm && sm->bgmAudioSource)
      sm->bgmAudioSource->set_pitch(engine::Lerp(2, 1, t));
  }
  if (_timer <= 0)
    if (const Q* q = Current()) EndRun(*q);
}

// Leaving the screen in the last seconds must not carry the raised pitch to the next one, nor
// a pause or the hold on pop-ups.
void PanelController::OnDestroy() {
  if (paused_) SetPaused(false);
  ReleaseGate();
  if (auto* sm = SoundManager::instance(); sm && sm->bgmAudioSource)
    sm->bgmAudioSource->set_pitch(1);
}

void PanelController::ReleaseGate() {
  if (!holdingGate_) return;
  holdingGate_ = false;
  corvane::CVInterruptGate::Hold(false);
}

void PanelController::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // The dialog needs taps even when the run's input is off (the intro, a wrong tap's
    // block); its own backdrop keeps them off the grid.
    inputWasOn_ = _eventSystem && _eventSystem->activeSelf();
    if (_eventSystem) _eventSystem->SetActive(true);
    if (_pauseDialog) _pauseDialog->SetActive(true);
    corvane::CorvaneSystem::SetGamePauseActive(true);
  } else {
    if (_pauseDialog) _pauseDialog->SetActive(false);
    if (_eventSystem) _eventSystem->SetActive(inputWasOn_);
    corvane::CorvaneSystem::SetGamePauseActive(false);
  }
}

void PanelController::Pause() {
  if (!InRun()) return;
  SetPaused(true);
}

void PanelController::Resume() {
  SetPaused(false);
}

void PanelController::TimeUp() {
  if (_endFlag) return;
  SetPaused(false);
  if (const Q* q = Current()) EndRun(*q);
  // Ended in the intro or a wrong tap's block: the result panel's buttons take taps.
  if (_eventSystem) _eventSystem->SetActive(true);
}

void PanelController::click(engine::Button* btn) {
  if (_endFlag) return;
  // A copy of the question on screen: it is still needed when this tap ends the run.
  const Q* cur = Current();
  engine::Image* img = SlotImage(btn);
  if (!cur || !img) return;
  const Q current = *cur;
  auto* sm = SoundManager::instance();
  if (engine::SpriteName(img->sprite) == current.correctImg) {
    if (_borderM) _borderM->color = engine::Color::Clear();
    if (sm && sm->bgmAudioSource) sm->bgmAudioSource->set_pitch(1);
    _naiteisyaList.push_back(current.correctImg);
    if (_charaImage) _charaImage->sprite = img->sprite;
    if (_animator) _animator->SetTrigger("correct");
    if (sm) sm->PlaySE("seKoseiteki");
    _timer = std::min(_timer + kBonusSeconds, TIME_MAX);
    ++_proglessNum;
    if (const Q* next = Current()) {
      if (_proglessNumText) _proglessNumText->text = std::to_string(_proglessNum + 1);
      setQuiz(*next);
    } else {
      // The whole deck is answered: the run ends as finished, on the question just solved.
      EndRun(current);
    }
  } else {
    if (auto* a = btn->gameObject()->GetComponent<engine::Animator>()) a->Play("missEffect");
    _timer -= 0.5f;
    if (_eventSystem) _eventSystem->SetActive(false);
    Invoke("ActiveEventSystem", 0.51f);
    if (sm) sm->PlaySE("seBotukosei");
  }
}

void PanelController::EndRun(const Q& shown) {
  if (_timerImage) _timerImage->fillAmount = 0;
  _endFlag = true;
  ReleaseGate();
  if (_pauseButton) _pauseButton->SetActive(false);
  if (_borderM && _borderM->color.a > 0) {
    borderFrom_ = _borderM->color.a;
    sinceEnd_ = 0;
  }
  // The panel shows its state as it comes up: confetti for hires, a line in the empty box else.
  const bool hired = !_naiteisyaList.empty();
  if (_confetti) _confetti->SetActive(hired);
  if (_noHireView) _noHireView->SetActive(!hired);
  if (_newBestMark) _newBestMark->SetActive(false);
  auto* sm = SoundManager::instance();
  if (sm && sm->bgmAudioSource) sm->bgmAudioSource->set_pitch(1);
  MissEffect(shown);
  if (gameCount >= 2) {
    gameCount = 0;
    if (_animator) _animator->SetTrigger("cm_result");
    if (sm) sm->PlaySE("seGameOver");
  } else {
    if (_animator) _animator->SetTrigger("result");
  }
  StartCoroutine(Clear());
  newBest_ = GameManager::instance()->OfferRun(int(_naiteisyaList.size()));
  KeepHires();
}

void PanelController::KeepHires() {
  auto& nList = GameManager::instance()->saveData.nList;
  for (const auto& name : _naiteisyaList)
    if (std::find(nList.begin(), nList.end(), name) == nList.end()) nList.push_back(name);
  GameManager::instance()->Save();
}

void PanelController::OnApplicationPause(bool paused) {
  // The best run is offered at the run's end only: a part of a run is not a run.
  if (paused && InRun() && !_naiteisyaList.empty()) KeepHires();
}

void PanelController::MissEffect(const Q& q) {
  if (auto* sm = SoundManager::instance()) sm->PlaySE("seLastExplode");
  int shown = std::min<int>(q.num, int(_imageList.size()));
  for (int i = 0; i < shown; ++i) {
    if (i == _correctNo || !_imageList[std::size_t(i)]) continue;
    if (auto* a = _imageList[std::size_t(i)]->gameObject()->GetComponent<engine::Animator>())
      a->Play("missEffect");
  }
}

engine::Routine PanelController::Clear() {
  co_await engine::WaitForSeconds{1};
  // Copied: the list belongs to this run and must not change under the routine.
  const std::vector<std::string> hires = _naiteisyaList;
  for (std::size_t i = 0; i < hires.size(); ++i) {
    co_await engine::WaitForSeconds{0.03f};
    if (i >= _resultImageList.size()) {
      engine::Debug::LogWarning("[PanelController]more hires than result slots");
      break;
    }
    if (engine::Image* slot = _resultImageList[i].get()) {
      slot->sprite = engine::Resources::LoadSprite(hires[i]);
      slot->gameObject()->SetActive(true);
    }
    if (scrollRect) scrollRect->verticalNormalizedPosition = 0;
  }
  if (_resultText) _resultText->text = Text("result.count", std::to_string(_proglessNum));
  if (newBest_ && _newBestMark) _newBestMark->SetActive(true);
}

void PanelController::Dump(engine::Json& out) const {
  out["gameCount"] = gameCount.get();
  out["proglessNum"] = _proglessNum;
  out["correctNo"] = _correctNo;
  out["timer"] = _timer;
  out["timerFlag"] = _timerFlag;
  out["endFlag"] = _endFlag;
  out["naiteisyaList"] = _naiteisyaList;
  out["paused"] = paused_;
  out["newBest"] = newBest_;
}

}  // namespace game
