// debug_aids.cpp: LogText colours errors red and warnings yellow; the printer copies each frame.
#include "game/debug_aids.h"

namespace game {

// Two components for watching a running game. LogText subscribes to log events in Awake, appends
// each message to the text element on its own object, and unsubscribes in OnDestroy.
// LocalPositionPrinter copies its object's rect values on each Update, and Dump writes out those
// copies.
void LogText::Awake() {
  m_textUI = GetComponent<engine::Text>();
  // The callback keeps a Ref and tests it on each message, instead of relying on a raw pointer to
  // this component.
  engine::Ref<LogText> self(this);
  subscription_ = engine::LogEvents::Subscribe(
      [self](const std::string& text, const std::string& trace, engine::LogType type) {
        if (LogText* t = self.get()) t->OnLogMessage(text, trace, type);
      });
}

void LogText::OnDestroy() {
  if (subscription_) engine::LogEvents::Unsubscribe(subscription_);
  // Zero means no subscription, so a second call does not unsubscribe again.
  subscription_ = 0;
}

void LogText::OnLogMessage(const std::string& i_logText, const std::string& i_stackTrace,
                           engine::LogType i_type) {
  if (i_logText.empty()) return;
  using T = engine::LogType;
  bool severe = i_type == T::Error || i_type == T::Assert || i_type == T::Exception;
  std::string shown = i_logText;
  // The trace is added before the tags go on, so it is coloured red with its message.
  if (severe && !i_stackTrace.empty()) shown += "\n" + i_stackTrace;
  if (severe)
    shown = "<color=red>" + shown + "</color>";
  else if (i_type == T::Warning)
    shown = "<color=yellow>" + shown + "</color>";
  if (m_textUI) m_textUI->text += shown + "\n";
}

void LocalPositionPrinter::Update() {
  const auto& rt = gameObject()->rect;
  LocalPosition = rt.localPosition;
  LocalScale = rt.localScale;
  RectSizeDelta = rt.sizeDelta;
  RectData = rt.rect;
}

// Reports the values of the last Update, so a change made since then does not show yet.
void LocalPositionPrinter::Dump(engine::Json& out) const {
  out["LocalPosition"] = {LocalPosition.x, LocalPosition.y, LocalPosition.z};
  out["LocalScale"] = {LocalScale.x, LocalScale.y, LocalScale.z};
  out["RectSizeDelta"] = {RectSizeDelta.x, RectSizeDelta.y};
  out["RectData"] = {RectData.x, RectData.y, RectData.width, RectData.height};
}

}  // namespace game
