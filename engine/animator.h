// animator.h: state-machine animation of UI objects: clips over position, scale, colour and
// opacity, triggers and bools, named-state play, and events that call methods by name.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// One animated property of one object (by path below the animator), keyed in time.
struct AnimCurve {
  enum class Prop {
    PosX,
    PosY,
    ScaleX,
    ScaleY,
    Scale,
    ColorR,
    ColorG,
    ColorB,
    Alpha,
    GroupAlpha,
    Active
  };
  std::string path;  // target relative to the animator's object; "" = the object itself
  Prop prop = Prop::PosX;
  std::vector<std::pair<float, float>> keys;  // (time, value), linear between keys
  float Evaluate(float t) const;
};

// A named method called on the animated object when the clip passes `time`.
struct AnimEvent {
  float time = 0;
  std::string method;
  std::string arg;
};

// Curves and events over `length` seconds, played once or looped.
struct AnimClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;
};

// A state of the controller: the clip it plays and how fast.
struct AnimState {
  std::string name;
  std::shared_ptr<AnimClip> clip;  // may be empty: a state that holds the pose
  float speed = 1;
  std::string next;  // entered when the clip ends (no loop)
};

// A change of state on a trigger or a bool parameter.
struct AnimTransition {
  std::string from;      // "" = from any state
  std::string trigger;   // consumed when the transition is taken
  std::string boolName;  // or a bool condition
  bool boolValue = true;
  std::string to;
};

// The states and transitions an Animator runs, shared between animators.
struct AnimatorController {
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  const AnimState* Find(const std::string& name) const;
};

// Runs an AnimatorController on its object: triggers, bools, the current state.
class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::shared_ptr<AnimatorController> controller;

  void SetTrigger(const std::string& name) { triggers_.insert(name); }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const;
  // Jumps to a state at its start; unknown names log a warning and change nothing.
  void Play(const std::string& state);
  const std::string& state() const { return state_; }
  float stateTime() const { return time_; }
  bool HasTrigger(const std::string& name) const { return triggers_.count(name) > 0; }

  void Step(float dt);  // called by the engine each frame while enabled
  void OnEnable() override;
  void Dump(Json& out) const override;

 private:
  void Enter(const std::string& state);
  void Apply();
  std::string state_;
  float time_ = 0;
  float lastEventTime_ = -1;
  std::set<std::string> triggers_;
  std::map<std::string, bool> bools_;
};

// Clip-building shorthands for scene code.
AnimCurve Curve(std::string path, AnimCurve::Prop prop, std::vector<std::pair<float, float>> keys);

}  // namespace engine
