// paths.h: object paths of the game's scenes that the end-to-end checks read; the scene
// audit (tests/screens) resolves every one of them against the built scenes.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Holds the object paths by which checks look things up in a dump, as shared constants that follow
// the scene hierarchy from the root down. Callers append children to them, as in kResultCard +
// "/ResultText/Text", so none ends in a slash. A renamed or moved object has to be followed here,
// or lookups through Dump::Object fail.
inline const std::string kPanel = "CVWebviewInformation/WebviewPanel_portrait";
inline const std::string kGamePanel = "Canvas/GamePanel";
inline const std::string kResultCard = "Canvas/GamePanel/ResultPanel/Card";
inline const std::string kGrid = "Canvas/GamePanel/SafeArea/Board/Grid";
inline const std::string kTitleCount = "Canvas/AnimationPanel/SafeArea/CardGroup/Tag/Text";
inline const std::string kListContent = "Canvas/SafeArea/ListView/Content";
inline const std::string kListCount = "Canvas/SafeArea/Header/Count/Text";
inline const std::string kDetailCard = "Canvas/Detail/Card";
inline const std::string kInterstitial = "AdsSdkOverlay/AdMobInterstitial";
inline const std::string kTitleBest = "Canvas/AnimationPanel/SafeArea/CardGroup/Best/Text";
inline const std::string kMusicToggle = "Canvas/AnimationPanel/SafeArea/Menu/MusicToggle";
inline const std::string kSoundToggle = "Canvas/AnimationPanel/SafeArea/Menu/SoundToggle";
inline const std::string kPauseDialog = "Canvas/GamePanel/PauseDialog";
inline const std::string kNewBest = "Canvas/GamePanel/ResultPanel/Card/NewBest";
inline const std::string kNoHire = "Canvas/GamePanel/ResultPanel/Card/NoHire";

// Holds copies of the strings above, so it must stay below them to be initialised after them. A
// new constant has to be added here too, or code that walks this list will miss it.
inline const std::vector<std::string> kAllPaths = {
    kPanel,       kGamePanel,   kResultCard,  kGrid,         kTitleCount,
    kListContent, kListCount,   kDetailCard,  kInterstitial, kTitleBest,
    kMusicToggle, kSoundToggle, kPauseDialog, kNewBest,      kNoHire};

}  // namespace e2e
