// resources.h: assets loaded by plain name (text, sprite, audio clip, UI template, config).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/audio_mixer.h"
#include "engine/image.h"

namespace engine {

class GameObject;

class Resources {
 public:
  // A missing resource logs an error naming it and yields an empty result.
  static std::string LoadText(const std::string& name);
  static std::optional<std::string> TryLoadText(const std::string& name);  // no log
  static Sprite LoadSprite(const std::string& name);
  static AudioClip LoadAudioClip(const std::string& name);
  static bool Exists(const std::string& name);     // any kind
  static bool HasSprite(const std::string& name);  // no log, nothing decoded

  // UI templates: builder functions registered by path, instantiated under a parent.
  using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;
  static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  static bool HasTemplate(const std::string& path);
  static GameObject* Instantiate(const std::string& path, GameObject* parent);  // null if absent

  static void SetRoot(const std::string& assetsDir);
  static const std::string& root();
  static void ClearCache();
};

}  // namespace engine
