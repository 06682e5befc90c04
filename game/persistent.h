// persistent.h: registration shared by the app-lifetime components of the first scene.
#pragma once

#include "engine/object.h"

namespace game {

// The first live instance registers itself and survives scene loads; a later one (its scene
// was loaded again) removes its whole scene object. Returns true for the registered one.
template <class T>
bool RegisterPersistent(T* self, engine::Ref<T>& instance) {
  if (instance && instance.get() != self) {
    engine::Destroy(self->gameObject());
    return false;
  }
  instance = self;
  engine::DontDestroyOnLoad(self->gameObject());
  return true;
}

}  // namespace game
