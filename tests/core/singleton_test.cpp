// singleton_test.cpp: one instance per class, the creation error, holders and found components.
#include "framework/core/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/core/game_event_mgr.h"
#include "tests/core/core_fixture.h"

namespace coretest {

// Checks the two singleton bases, corvane::Singleton for plain classes and corvane::SingletonMono
// for engine components. Small probe classes count constructions and init hooks in static members,
// which outlive the instances and the tests. The plain tests cover racing threads, disposal,
// re-entry from the init hook and the constructor rules. The component tests load scenes and count
// holder objects to tell a component that was found from one that was made, with the fixture
// resetting the counts each time.
class Counted : public corvane::Singleton<Counted> {
 public:
  static inline std::atomic<int> made{0};
  static inline std::atomic<int> inits{0};
  void OnSingletonInit() override { ++inits; }

 private:
  // The constructor is private, so the creator needs this grant; NotGranted below shows the error
  // a class gets without it.
  friend class corvane::SingletonCreator;
  Counted() {
    ++made;
    std::this_thread::yield();  // gives a racing thread its chance to slip past an unguarded test
  }
};

class ReadsItselfInInit : public corvane::Singleton<ReadsItselfInInit> {
 public:
  static inline int made = 0;
  void OnSingletonInit() override {
    // The test on made ends the recursion: the nested Instance() constructs a second object, made
    // becomes 2, and that object's hook does not call again.
    if (made == 1) Instance();  // the same thread re-enters the lock
  }

 private:
  friend class corvane::SingletonCreator;
  ReadsItselfInInit() { ++made; }
};

// This class and the next two each miss one part of the rule that the constructor be hidden, open
// to SingletonCreator and without parameters: here it is public, NotGranted lacks the friend line,
// and TakesArgs wants an int.
class PublicCtor : public corvane::Singleton<PublicCtor> {
 public:
  PublicCtor() = default;
};
class NotGranted : public corvane::Singleton<NotGranted> {
  NotGranted() = default;
};
class TakesArgs : public corvane::Singleton<TakesArgs> {
  friend class corvane::SingletonCreator;
  explicit TakesArgs(int) {}
};

TEST(Singleton, OneInstancePerClassAcrossThreads) {
  // Each thread writes only its own slot, and the slots are read after the joins, so the array
  // needs no lock.
  Counted* seen[4] = {};
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&s] { s = Counted::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  // An exact 1 holds only if nothing in the process has disposed of a Counted before, so this test
  // has to run ahead of the disposal test.
  EXPECT_EQ(Counted::made, 1);
  EXPECT_EQ(Counted::inits, 1);
  EXPECT_EQ(corvane::GameEventMgr::Instance(), corvane::GameEventMgr::Instance());
}

TEST(Singleton, DisposeLetsTheNextReadMakeAFreshInstance) {
  Counted* first = Counted::Instance();
  // Read after the first Instance(), so the test works whether or not another test has already
  // made the object. The init count is held against the same number because constructions and
  // hooks go up together.
  int before = Counted::made;
  first->Dispose();
  Counted* second = Counted::Instance();
  // Comparing addresses means something only because the disposed object stays alive; freed memory
  // could be handed out again at the same address.
  EXPECT_NE(first, second);
  EXPECT_EQ(Counted::made, before + 1);
  EXPECT_EQ(Counted::inits, before + 1);
  first->OnSingletonInit();  // the old object stays usable for holders of a reference
}

TEST(Singleton, LockIsReentrantForTheCreatingThread) {
  // A read from the init hook does not deadlock; it makes a second instance, as documented.
  ReadsItselfInInit* got = ReadsItselfInInit::Instance();
  EXPECT_NE(got, nullptr);
  EXPECT_EQ(ReadsItselfInInit::made, 2);
}

// Turns the outcome into text: the message of a std::runtime_error, or "no error" when an instance
// was made, so a missing failure shows up in the comparison. Exceptions of other types pass
// through and fail the test.
template <class T>
std::string CreationError() {
  try {
    T::Instance();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(Singleton, ClassesWithoutAHiddenParameterlessCtorFailWithTheirFullName) {
  EXPECT_EQ(CreationError<PublicCtor>(), "Non-public ctor() not found! in coretest::PublicCtor");
  EXPECT_EQ(CreationError<NotGranted>(), "Non-public ctor() not found! in coretest::NotGranted");
  EXPECT_EQ(CreationError<TakesArgs>(), "Non-public ctor() not found! in coretest::TakesArgs");
  // The instance stays none and the lock was released: another thread fails the same way.
  std::string again;
  // The retry needs another thread because the lock is re-entrant: the same thread would get in
  // even if the failure had left it locked, while this one would hang.
  std::thread([&] { again = CreationError<PublicCtor>(); }).join();
  EXPECT_EQ(again, "Non-public ctor() not found! in coretest::PublicCtor");
}

// --- component singletons

class MonoProbe : public corvane::SingletonMono<MonoProbe> {
  ENGINE_COMPONENT(MonoProbe)
 public:
  static inline int inits = 0;
  static inline int awakes = 0;
  void OnSingletonInit() override { ++inits; }
  void Awake() override { ++awakes; }
};

class SingletonMonoTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Static counts carry over from the test before, so they go back to zero before any scene is
    // loaded.
    MonoProbe::inits = MonoProbe::awakes = 0;
    world().RegisterScene("A", [] { engine::CreateObject("Floor"); });
    world().RegisterScene("B", [] { engine::CreateObject("Other"); });
    world().LoadScene("A");
  }
  int Holders() {
    int n = 0;
    // The comparison adds 1 or 0, which counts the objects bearing exactly the holder's name.
    world().ForEachObject([&](engine::GameObject* o) { n += o->name == "[Singleton]MonoProbe"; });
    return n;
  }
};

TEST_F(SingletonMonoTest, MakesOneSurvivingHolderNamedAfterTheClass) {
  MonoProbe* a = MonoProbe::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name, "[Singleton]MonoProbe");
  EXPECT_EQ(MonoProbe::awakes, 1);
  EXPECT_EQ(MonoProbe::inits, 1);
  world().LoadScene("B");
  Step();
  // The same pointer, a single holder and an unchanged init count together show that the holder
  // was carried over the scene change, not made again.
  EXPECT_EQ(MonoProbe::Instance(), a);
  EXPECT_EQ(Holders(), 1);
  EXPECT_EQ(MonoProbe::inits, 1);
}

TEST_F(SingletonMonoTest, FindsAComponentAlreadyInTheSceneWithoutInitHook) {
  world().RegisterScene("WithProbe",
                        [] { engine::CreateObject("Placed")->AddComponent<MonoProbe>(); });
  world().LoadScene("WithProbe");
  MonoProbe* placed = world().FindByName("Placed")->GetComponent<MonoProbe>();
  // The component in the scene is adopted as it is: no holder appears, and the init hook stays
  // uncalled because it belongs to instances the singleton makes itself.
  EXPECT_EQ(MonoProbe::Instance(), placed);
  EXPECT_EQ(Holders(), 0);
  EXPECT_EQ(MonoProbe::inits, 0);
  // Its scene unloads: the next read makes a holder.
  world().LoadScene("A");
  Step();
  MonoProbe* made = MonoProbe::Instance();
  // The name is checked rather than the old pointer, since the placed component is gone and its
  // address might be reused.
  EXPECT_NE(made->gameObject()->name, "Placed");
  EXPECT_EQ(Holders(), 1);
  EXPECT_EQ(MonoProbe::inits, 1);
}

TEST_F(SingletonMonoTest, AComponentOnAnInactiveObjectIsNotAdopted) {
  world().RegisterScene("Asleep", [] {
    auto* o = engine::CreateObject("Asleep");
    // The component is added while the object is still active, and the object is switched off
    // before the builder returns. The single Awake expected below means that it must not wake in
    // between.
    o->AddComponent<MonoProbe>();
    o->SetActive(false);
  });
  world().LoadScene("Asleep");
  MonoProbe* asleep = nullptr;
  world().ForEachObject([&](engine::GameObject* o) {
    if (o->name == "Asleep") asleep = o->GetComponent<MonoProbe>();
  });
  ASSERT_NE(asleep, nullptr);
  MonoProbe* made = MonoProbe::Instance();
  EXPECT_NE(made, asleep);
  EXPECT_EQ(Holders(), 1);
  EXPECT_EQ(MonoProbe::inits, 1);
  EXPECT_EQ(MonoProbe::awakes, 1);  // only the made one woke
}

TEST_F(SingletonMonoTest, DestroyedInstanceIsRecreatedOnANewHolder) {
  MonoProbe* first = MonoProbe::Instance();
  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> holder(first->gameObject());
  engine::Destroy(first->gameObject());
  Step();
  EXPECT_FALSE(holder);
  // Peek only looks; Instance() here would make the new holder and hide the gap.
  EXPECT_EQ(MonoProbe::Peek(), nullptr);
  MonoProbe* second = MonoProbe::Instance();
  EXPECT_EQ(Holders(), 1);
  EXPECT_EQ(MonoProbe::inits, 2);
  // The replacement must again sit among the survivors, or the next scene load would take it away.
  EXPECT_EQ(second->gameObject()->scene(), &world().survivors());
}

}  // namespace coretest
