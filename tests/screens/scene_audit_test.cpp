// scene_audit_test.cpp: every scene built, and every name its parts and the end-to-end tests
// rely on resolves: animation curve paths, animator states, event methods and the scenes they
// load, fade destinations, the scripts' object paths and the checks' path constants. A name
// that resolves nowhere is a failure naming where it was written.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/ui_kit.h"
#include "engine/animator.h"
#include "framework/core/corvane_app_rate.h"
#include "framework/promo/simple_webview.h"
#include "services/ads_sdk/test_creatives.h"
#include "tests/e2e/harness/paths.h"
#include "tests/game/game_test_support.h"

namespace {

namespace fs = std::filesystem;

fs::path E2eDir() {
  return fs::path(DESKPICK_SOURCE_ASSETS).parent_path() / "tests" / "e2e";
}

class SceneAudit : public gametest::GameTest {
 protected:
  void SetUp() override {
    // The device profile builds the most: its SDK overlays and dialogs exist only there.
    platform_ = engine::RuntimePlatform::Android;
    GameTest::SetUp();
    Boot();
  }

  // Each registered scene, loaded and run for a moment, then `visit` with the scene's name.
  void ForEachScene(const std::function<void(const std::string&)>& visit) {
    for (const std::string& name : world().sceneNames()) {
      ASSERT_TRUE(world().LoadScene(name)) << name;
      Advance(1.5);
      visit(name);
    }
  }

  // Every object path of the loaded scenes and the survivors, inactive ones included.
  void Collect(std::set<std::string>& paths) {
    world().ForEachObject([&](engine::GameObject* o) { paths.insert(o->Path()); }, true);
  }
};

std::string Where(const std::string& scene, engine::GameObject* o, const std::string& state) {
  return "scene " + scene + ", " + o->Path() + ", state " + state;
}

TEST_F(SceneAudit, EveryAnimatorResolvesItsCurvesStatesEventsAndSceneChanges) {
  int animators = 0;
  ForEachScene([&](const std::string& scene) {
    world().ForEachObject(
        [&](engine::GameObject* o) {
          for (auto* anim : o->GetComponents<engine::Animator>()) {
            if (!anim->controller) continue;
            ++animators;
            const auto& ctl = *anim->controller;
            if (!ctl.defaultState.empty()) {
              EXPECT_NE(ctl.Find(ctl.defaultState), nullptr) << Where(scene, o, ctl.defaultState);
            }
            for (const auto& st : ctl.states) {
              if (!st.next.empty()) {
                EXPECT_NE(ctl.Find(st.next), nullptr)
                    << Where(scene, o, st.name) << ": next state " << st.next;
              }
              if (!st.clip) continue;
              for (const auto& c : st.clip->curves)
                EXPECT_TRUE(c.path.empty() || o->Find(c.path))
                    << Where(scene, o, st.name) << ": curve path " << c.path;
              for (const auto& ev : st.clip->events) {
                bool handled = false;
                for (const auto& comp : o->components())
                  handled = handled || comp->HasMethod(ev.method);
                EXPECT_TRUE(handled) << Where(scene, o, st.name) << ": event method " << ev.method;
                if (ev.method == "GoScene") {
                  EXPECT_TRUE(world().HasScene(ev.arg.substr(0, ev.arg.find(','))))
                      << Where(scene, o, st.name) << ": loads " << ev.arg;
                }
              }
            }
            for (const auto& t : ctl.transitions) {
              EXPECT_TRUE(t.from.empty() || ctl.Find(t.from))
                  << "scene " << scene << ", " << o->Path() << ": transition from " << t.from;
              EXPECT_NE(ctl.Find(t.to), nullptr)
                  << "scene " << scene << ", " << o->Path() << ": transition to " << t.to;
            }
          }
        },
        true);
  });
  EXPECT_GT(animators, 3);
}

TEST_F(SceneAudit, AFadeToASceneWithoutItsTransitionIsAnErrorNotANoOp) {
  gametest::LogCapture log;
  world().LoadScene("Main");
  Step();
  app::ui::FadeTo("Title");
  EXPECT_EQ(log.Errors(), 0);
  app::ui::FadeTo("Nowhere");
  EXPECT_EQ(log.Count("no fade to Nowhere", engine::LogType::Error), 1);
}

// The object paths a script names: tap, tap-odd, tap-even and send targets. ${NAME} stands
// for any one object name.
std::vector<std::pair<std::string, std::string>> ScriptPaths() {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<fs::path> files;
  for (const fs::path& dir : {E2eDir(), E2eDir() / "playthrough"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".txt" && e.path().filename() != "CMakeLists.txt")
        files.push_back(e.path());
  const std::regex command("^(?:(?:android|editor): )?(tap|tap-odd|tap-even|send) (\\S+)");
  for (const auto& f : files) {
    std::ifstream in(f);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      std::smatch m;
      if (std::regex_search(line, m, command))
        out.push_back({f.filename().string() + ":" + std::to_string(n), m[2]});
    }
  }
  return out;
}

bool Resolves(const std::set<std::string>& paths, const std::string& path) {
  if (path.find("${") == std::string::npos) return paths.count(path) > 0;
  const std::regex any("\\$\\{[A-Z_]+\\}");
  std::string pattern;
  std::sregex_token_iterator it(path.begin(), path.end(), any, {-1, 0}), end;
  for (; it != end; ++it) {
    const std::string piece = *it;
    if (std::regex_match(piece, any))
      pattern += "[^/]+";
    else
      pattern += std::regex_replace(piece, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
  }
  const std::regex re(pattern);
  for (const auto& p : paths)
    if (std::regex_match(p, re)) return true;
  return false;
}

TEST_F(SceneAudit, EveryScriptPathAndCheckedPathNamesAnObjectTheGameBuilds) {
  std::set<std::string> paths;
  ForEachScene([&](const std::string&) { Collect(paths); });
  // What the app builds at run time over the scenes: the promotion panel, the rating
  // dialog and the ad SDK's full-screen creative. The panel is looked at before its list
  // request could fail.
  engine::Application::SetOnline(true);
  corvane::SimpleWebview::ShowWebviewInformation("http://127.0.0.1:1/ads/", [] {});
  Collect(paths);
  corvane::CorvaneAppRate::ShowRateApp();
  services::ads_sdk::TestCreatives::ShowFullScreen("AdMobInterstitial", "Test Ad", "", [] {});
  Step();
  Collect(paths);

  const auto scripted = ScriptPaths();
  EXPECT_GT(scripted.size(), 20u);
  for (const auto& [where, path] : scripted)
    EXPECT_TRUE(Resolves(paths, path)) << where << ": " << path << " names no object";
  for (const auto& path : e2e::kAllPaths)
    EXPECT_TRUE(Resolves(paths, path)) << "tests/e2e/harness/paths.h: " << path;
}

TEST_F(SceneAudit, AMisspeltPathDoesNotResolve) {
  const std::set<std::string> paths = {"Canvas/SafeArea/ListView/Content/chara06_a/Portrait"};
  EXPECT_TRUE(Resolves(paths, "Canvas/SafeArea/ListView/Content/${ONE}/Portrait"));
  EXPECT_FALSE(Resolves(paths, "Canvas/SafeArea/ListView/Content/${ONE}/Portrait/Star1"));
  EXPECT_FALSE(Resolves(paths, "Canvas/SafeArea/ListView/Content/chara06_a/portrait"));
}

}  // namespace
