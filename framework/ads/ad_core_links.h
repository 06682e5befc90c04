// ad_core_links.h: what the ads layer uses of the framework core, in one place: the component
// singleton base, the platform alert, the channel id and the game pause.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace corvane::adlinks {

// A component singleton: the component of type T found in the loaded scenes, or a new one on
// a surviving object named "[Singleton]" followed by the class name.
template <class T>
class SingletonMono : public engine::Component {
 public:
  static T* Instance() {
    if (T* live = mInstance.get()) return live;
    T* found = engine::World::Get().FindObjectOfType<T>(true);
    if (!found) {
      engine::GameObject* obj =
          engine::CreateObject(std::string("[Singleton]") + T::StaticTypeName());
      engine::DontDestroyOnLoad(obj);
      found = obj->AddComponent<T>();
      found->OnSingletonInit();
    }
    mInstance = found;
    return found;
  }
  virtual void OnSingletonInit() {}

 private:
  static inline engine::Ref<T> mInstance;
};

// The platform's alert with a title and a message.
void ShowAlertDialog(const std::string& title, const std::string& desc);
// The build's distribution channel id, sent to the promotion server.
std::string ChannelID();
// Freezes or resumes game time.
void SetGamePauseActive(bool pause);

}  // namespace corvane::adlinks
