// debug_aids.h: development aids: the on-screen log panel, a silent log facade, a transform
// printer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"

namespace game {

// Shows every log message in the text element on the same object.
class LogText : public engine::Component {
  ENGINE_COMPONENT(LogText)
 public:
  engine::Ref<engine::Text> m_textUI;
  void Awake() override;
  void OnDestroy() override;
  void OnLogMessage(const std::string& i_logText, const std::string& i_stackTrace,
                    engine::LogType i_type);

 private:
  std::uint64_t subscription_ = 0;
};

// A log facade that does nothing (calls stay in the code, output does not).
struct DDebug {
  static void DebugLog(const std::string&) {}
  static void DebugLog(int) {}
};

// Copies the object's transform values into fields the dump shows.
class LocalPositionPrinter : public engine::Component {
  ENGINE_COMPONENT(LocalPositionPrinter)
 public:
  engine::Vector3 LocalPosition;
  engine::Vector3 LocalScale;
  engine::Vector2 RectSizeDelta;
  engine::Rect RectData;
  void Update() override;
  void Dump(engine::Json& out) const override;
};

}  // namespace game
