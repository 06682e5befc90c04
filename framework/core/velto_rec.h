// velto_rec.h: the bootstrap object: starts the framework in its fixed order, counts launches,
// opens the promotion panel and asks for the rating prompt.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace corvane {

// The bootstrap object of a game's first scene.
class VeltoRec : public engine::Component {
  ENGINE_COMPONENT(VeltoRec)
 public:
  static constexpr const char* kLaunchKey = "APPSTART_TIMES";
  static constexpr const char* kRefocusName = "VeltoRec->OnGameRefocused";
  static constexpr int kMaxLaunchCount = 100;
  static constexpr int kFirstPromptLaunch = 4;
  static constexpr int kLastPromptLaunch = 7;
  static constexpr float kCountDelaySeconds = 2;

  // The registered bootstrap object, else the first found in the loaded scenes; logs
  // "VeltoRecis nothing" as an error and gives nullptr when there is none.
  static VeltoRec* Instance();

  // The launch count of this launch, after counting (0 until counted).
  static engine::PerRunValue<std::int32_t> app_start_times;

  void Awake() override;
  void Dump(engine::Json& out) const override;

  engine::Routine TryRateStars();
  void ShowVeltoAd();
  void OnGameRefocused();

  bool isShownAd = false;
  std::int32_t count = 0;

 private:
  static engine::Ref<VeltoRec> _rec;
  static engine::PerRunValue<std::function<void()>> closeCallback_;
};

}  // namespace corvane
