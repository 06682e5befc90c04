// lifecycle_test.cpp: hook order, destruction, handles and scene survival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/support/engine_fixture.h"

namespace {

// Checks when components get their hooks, and how long objects and handles last, as objects are
// created, switched, destroyed and carried across scene loads. Recorder appends its tag and the
// hook's name to g_log, and the tests compare that log with the expected order. Awake and OnEnable
// come at once on an active object outside a scene builder, while Start, Update and deferred
// destruction wait for Step. Refs show whether an object still exists without touching its memory.
std::vector<std::string> g_log;

// The tag tells several recorders apart in the one shared log.
class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Awake() override { g_log.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_log.push_back(tag_ + ".Start"); }
  // Only the first call is logged, so the expected log does not grow with the number of frames.
  void Update() override {
    if (!updated_) g_log.push_back(tag_ + ".Update");
    updated_ = true;
  }
  void OnGUI() override {
    if (!gui_) g_log.push_back(tag_ + ".OnGUI");
    gui_ = true;
  }
  void OnDisable() override { g_log.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { g_log.push_back(tag_ + (p ? ".Pause" : ".Unpause")); }
  void OnApplicationFocus(bool f) override { g_log.push_back(tag_ + (f ? ".Focus" : ".Blur")); }
  std::string tag_;
  bool updated_ = false, gui_ = false;
};

class Lifecycle : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base SetUp, so each test starts from an empty log.
    g_log.clear();
  }
};

TEST_F(Lifecycle, NewObjectRunsHooksInEngineOrder) {
  auto* o = engine::CreateObject("a");
  o->AddComponent<Recorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Step();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnGUI"}));
  g_log.clear();
  o->SetActive(false);
  o->SetActive(true);
  engine::Destroy(o);
  // Switching off and on acts immediately and does not repeat Awake. Destroy has added nothing
  // yet.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));  // deferred
  Step();
  EXPECT_EQ(g_log.back(), "r.OnDestroy");
}

TEST_F(Lifecycle, SceneLoadAwakensAfterTheBuilderSoFieldsAreSet) {
  struct Needs : engine::Component {
    ENGINE_COMPONENT(Needs)
    int value = 0;
    void Awake() override { g_log.push_back("Awake sees " + std::to_string(value)); }
  };
  world().RegisterScene("S", [] {
    engine::CreateObject("x")->AddComponent<Recorder>("x");
    auto* n = engine::CreateObject("y")->AddComponent<Needs>();
    // Set after AddComponent has returned: an Awake run inside that call would have logged 0
    // instead of 42.
    n->value = 42;
  });
  world().LoadScene("S");
  // x gets both its hooks before y's Awake, so the load does not run every Awake first and every
  // OnEnable after.
  EXPECT_EQ(g_log, (std::vector<std::string>{"x.Awake", "x.OnEnable", "Awake sees 42"}));
}

TEST_F(Lifecycle, InactiveObjectAwakensOnFirstActivation) {
  auto* o = engine::CreateObject("a");
  // Switched off before the component is added, so AddComponent finds an inactive object and holds
  // back Awake, even across a frame.
  o->SetActive(false);
  o->AddComponent<Recorder>();
  EXPECT_TRUE(g_log.empty());
  Step();
  EXPECT_TRUE(g_log.empty());
  o->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DeferredDestructionKeepsHandlesUntilTheEndOfTheFrame) {
  auto* o = engine::CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  engine::Ref<engine::GameObject> ho(o);
  engine::Ref<Recorder> hr(r);
  engine::Destroy(o);
  EXPECT_TRUE(ho);
  EXPECT_TRUE(hr);
  Step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  // Going through a dead handle throws instead of reading freed memory.
  EXPECT_THROW((void)hr->tag_, engine::DestroyedObjectError);
  // A new object reusing the slot does not revive old handles.
  auto* o2 = engine::CreateObject("b");
  EXPECT_FALSE(ho);
  EXPECT_TRUE(engine::Ref<engine::GameObject>(o2));
}

TEST_F(Lifecycle, DestroyImmediateEndsAtOnceAndDestroyingAComponentKeepsTheObject) {
  auto* o = engine::CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  engine::Ref<Recorder> hr(r);
  // No Step follows: the handle, the lookup and the log must all show the end straight away.
  engine::DestroyImmediate(r);
  EXPECT_FALSE(hr);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_log.back(), "r.OnDestroy");
  auto* child = engine::CreateObject("c", o);
  engine::Ref<engine::GameObject> hc(child);
  engine::DestroyImmediate(o);
  EXPECT_FALSE(hc);  // children go with their parent
}

TEST_F(Lifecycle, SurvivorsOutliveSceneLoadsAndOthersAreDestroyed) {
  world().RegisterScene("A", [] {
    auto* keep = engine::CreateObject("keep");
    keep->AddComponent<Recorder>("keep");
    engine::DontDestroyOnLoad(keep);
    engine::CreateObject("gone")->AddComponent<Recorder>("gone");
  });
  world().RegisterScene("B", [] { engine::CreateObject("b"); });
  world().LoadScene("A");
  // Handles are taken before the second load, as they can be tested afterwards whether or not
  // their object survived.
  engine::Ref<engine::GameObject> keep(world().FindByName("keep"));
  engine::Ref<engine::GameObject> gone(world().FindByName("gone"));
  world().LoadScene("B");
  EXPECT_TRUE(keep);
  // Checked without a Step, so the load itself has ended the old scene's object.
  EXPECT_FALSE(gone);
  EXPECT_EQ(world().activeScene()->name(), "B");
  EXPECT_NE(world().FindByName("keep"), nullptr);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "gone.OnDestroy"), g_log.end());
  EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "keep.OnDestroy"), g_log.end());
}

TEST_F(Lifecycle, LoadingASceneFromAComponentOfTheOldSceneIsSafe) {
  struct Loader : engine::Component {
    ENGINE_COMPONENT(Loader)
    void Update() override {
      // The load starts while this component's own Update is running, so both the component and
      // its object must stay in memory until Update returns; the next line reads one and writes
      // the other.
      engine::World::Get().LoadScene("B");
      name = gameObject()->name;  // still readable: memory lives to the end of the frame
    }
    std::string name;
  };
  world().RegisterScene("A", [] { engine::CreateObject("loader")->AddComponent<Loader>(); });
  world().RegisterScene("B", [] { engine::CreateObject("b"); });
  world().LoadScene("A");
  // The first frame runs the Loader's Update; the second shows that the world keeps running after
  // the switch.
  Step(2);
  EXPECT_EQ(world().activeScene()->name(), "B");
}

TEST_F(Lifecycle, PauseAndFocusReachEveryActiveComponent) {
  engine::CreateObject("a")->AddComponent<Recorder>("a");
  auto* off = engine::CreateObject("b");
  off->AddComponent<Recorder>("b");
  off->SetActive(false);
  // Drops the entries from creating both objects and switching b off, leaving only the
  // notifications.
  g_log.clear();
  world().NotifyPause(true);
  world().NotifyFocus(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Pause", "a.Blur"}));
}

TEST_F(Lifecycle, PathsNumberSameNamedSiblings) {
  auto* root = engine::CreateObject("Canvas");
  engine::CreateObject("Slot", root);
  auto* second = engine::CreateObject("Slot", root);
  auto* leaf = engine::CreateObject("Img", second);
  // The index counts from zero among siblings of the same name, so the second Slot is [1]. Img has
  // no namesake and gets no index.
  EXPECT_EQ(second->Path(), "Canvas/Slot[1]");
  EXPECT_EQ(leaf->Path(), "Canvas/Slot[1]/Img");
  EXPECT_EQ(world().FindByPath("Canvas/Slot[1]/Img"), leaf);
  // Only the parent is switched off, yet the leaf is no longer found: an inactive ancestor hides
  // everything below it.
  second->SetActive(false);
  EXPECT_EQ(world().FindByPath("Canvas/Slot[1]/Img"), nullptr);  // active objects only
}

}  // namespace
