// scene_arg.cpp: parsing the scene argument and the delayed load.
#include "game/scene_arg.h"

#include <cmath>
#include <cstdlib>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace game {

// Splits a scene argument at its commas and loads the scene at once or after a wait. GoSceneFrom
// parses first; a missing or rejected delay leaves delayed false and loads directly, while an
// accepted one, even 0, goes through the LoadAfter routine.
SceneArg ParseSceneArg(const std::string& arg) {
  SceneArg out;
  std::size_t comma = arg.find(',');
  if (comma == std::string::npos) {
    out.scene = arg;
    return out;
  }
  out.scene = arg.substr(0, comma);
  out.delayed = true;
  std::size_t next = arg.find(',', comma + 1);
  // For "Main,2,x" the commas sit at 4 and 6, giving length 1 and the piece "2".
  std::string piece = arg.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
  const char* begin = piece.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  // An unmoved end means no number was read, and leftover characters reject "2s". strtod also
  // accepts "inf" and "nan", hence the finite test.
  if (end == begin || *end != '\0' || !std::isfinite(v) || v < 0) {
    engine::Debug::LogWarning("[PageController]delay '" + piece + "' in '" + arg +
                              "' is not a number of seconds; loading at once");
    out.delayed = false;
    return out;
  }
  out.delay = float(v);
  return out;
}

namespace {

// Takes the name by value so the routine owns it; the caller's SceneArg is gone before the wait
// ends.
engine::Routine LoadAfter(std::string scene, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  engine::SceneManager::LoadScene(scene);
}

}  // namespace

void GoSceneFrom(engine::Component* owner, const std::string& sceneArg) {
  SceneArg a = ParseSceneArg(sceneArg);
  if (!a.delayed) {
    engine::SceneManager::LoadScene(a.scene);
    return;
  }
  // The fade hides the wait: decode what the next screen loads meanwhile.
  engine::Resources::PrefetchScene(a.scene);
  owner->StartCoroutine(LoadAfter(a.scene, a.delay));
}

}  // namespace game
