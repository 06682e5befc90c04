// background.cpp: the app held still while the platform has it in the background.
#include "engine/application.h"
#include "engine/world.h"

namespace engine {

bool World::HoldInBackground() {
  bool was = inBackground_;
  for (auto& e : input_)
    if (e.type == InputEvent::Type::Pause) inBackground_ = e.on;
  if (inBackground_ != was) mixer().SetPaused(inBackground_);
  if (!inBackground_) return false;  // a frame that leaves the background runs as usual
  auto pending = std::move(input_);
  input_.clear();
  for (auto& e : pending) {
    if (e.type == InputEvent::Type::Pause) NotifyPause(e.on);
    if (e.type == InputEvent::Type::Focus) NotifyFocus(e.on);
    if (e.type == InputEvent::Type::Quit) Application::Quit();
  }
  return true;
}

}  // namespace engine
