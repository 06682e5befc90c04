// resources.h: assets loaded by plain name (text, sprite, audio clip, UI template, config).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/image.h"

namespace engine {

class GameObject;

// Assets by plain name from the assets folder, cached.
class Resources {
 public:
  // A missing resource logs an error naming it and yields an empty result.
  static std::string LoadText(const std::string& name);
  static std::optional<std::string> TryLoadText(const std::string& name);  // no log
  static Sprite LoadSprite(const std::string& name);
  // LoadSprite for a picture that may not be drawn at once: its size and borders now, its
  // pixels decoded off the frame and waited for on first use (EnsurePixels). A missing file
  // or an unreadable header fails at once, as LoadSprite does.
  static Sprite LoadSpriteDeferred(const std::string& name);
  static AudioClip LoadAudioClip(const std::string& name);
  static bool Exists(const std::string& name);     // any kind
  static bool HasSprite(const std::string& name);  // no log, nothing decoded

  // Decoding ahead: sprites and clips named here are read and decoded off the frame (a worker
  // thread; in a build without threads, slices of StageStep), so that loading them later costs
  // nothing. A load that comes before its decode is done finishes it at once: what a frame
  // shows never depends on the worker. Staged results nobody took go at the next Prefetch.
  struct AssetList {
    std::vector<std::string> sprites;
    std::vector<std::string> clips;
  };
  static void Prefetch(const AssetList& assets);
  // What a scene loads while it is built and starts, so that a fade towards it stages them.
  static void RegisterSceneAssets(const std::string& scene, std::function<AssetList()> list);
  static void PrefetchScene(const std::string& scene);
  // Without a worker: decodes staged assets for about `seconds` (at least one); else nothing.
  static void StageStep(double seconds);
  // Decodes one staged asset that is not decoded yet (waits for it where a worker has it);
  // false when none is left. For a page that decodes between frames rather than in them.
  static bool StageOne();
  static std::size_t StagedCount();  // staged and not yet loaded
  static void FinishStaged();        // waits for (or runs) every staged decode

  // UI templates: builder functions registered by path, instantiated under a parent.
  using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;
  static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  static bool HasTemplate(const std::string& path);
  static GameObject* Instantiate(const std::string& path, GameObject* parent);  // null if absent

  static void SetRoot(const std::string& assetsDir);
  static const std::string& root();
  // The framework's own files (the promotion panel's pictures, its default configuration):
  // a name missing from the app's assets is looked for there, so the app overrides any of them.
  static void SetFrameworkRoot(const std::string& dir);
  static const std::string& frameworkRoot();
  static void ClearCache();
  // The web page fills some files in after start-up (empty until then): it counts each time it
  // has, so that whatever found a file empty can ask again.
  static void NoteFilesArrived();
  static unsigned filesArrived();
};

}  // namespace engine
