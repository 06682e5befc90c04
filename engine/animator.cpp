// animator.cpp: clip evaluation, transitions and animation events.
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

// Plays the clips of a controller's states onto UI objects. World::RunAnimators calls Step on the
// active animators; Step takes at most one transition, advances the clock, sends the events just
// passed, handles the clip's end and finally calls Apply, which writes each curve's value to its
// target. Enter is the common way into a state: it resets the clock and the event mark, then
// applies the first pose. Curve keys must be sorted by time.
float AnimCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // Finds the first key later than t; the two end checks above ensure it has a key before it. With
  // keys (0, 0) and (2, 10), t = 0.5 gives u = 0.25 and a value of 2.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const auto& k) { return v < k.first; });
  auto& b = *it;
  auto& a = *(it - 1);
  float u = b.first > a.first ? (t - a.first) / (b.first - a.first) : 1;
  return a.second + (b.second - a.second) * u;
}

AnimCurve Curve(std::string path, AnimCurve::Prop prop, std::vector<std::pair<float, float>> keys) {
  AnimCurve c;
  c.path = std::move(path);
  c.prop = prop;
  c.keys = std::move(keys);
  return c;
}

const AnimState* AnimatorController::Find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::OnEnable() {
  // An animator that already has a state keeps it and its time when enabled again.
  if (state_.empty() && controller) Enter(controller->defaultState);
}

void Animator::Enter(const std::string& state) {
  state_ = state;
  time_ = 0;
  // Lies before time 0, so an event at 0 still counts as crossed on the next step.
  lastEventTime_ = -1;
  Apply();
}

void Animator::Play(const std::string& state) {
  if (!controller || !controller->Find(state)) {
    Debug::LogWarning("Animator.Play: state '" + state + "' could not be found");
    return;
  }
  Enter(state);
}

void Animator::Step(float dt) {
  if (!controller) return;
  if (state_.empty()) Enter(controller->defaultState);
  // Transitions by trigger or bool, from the current state or any state.
  for (auto& tr : controller->transitions) {
    if (!tr.from.empty() && tr.from != state_) continue;
    // A transition from any state is skipped when its target is already current, which also leaves
    // its trigger set.
    if (!tr.from.empty() || tr.to != state_) {
      bool take = false;
      if (!tr.trigger.empty() && triggers_.count(tr.trigger)) {
        triggers_.erase(tr.trigger);
        take = true;
      } else if (!tr.boolName.empty() && GetBool(tr.boolName) == tr.boolValue && tr.to != state_) {
        take = true;
      }
      if (take) {
        Enter(tr.to);
        break;
      }
    }
  }
  const AnimState* st = controller->Find(state_);
  if (!st) return;
  time_ += dt * st->speed;
  if (st->clip) {
    // An event handler may destroy this animator, so the reference is tested before any member is
    // read again.
    Ref<Animator> self(this);
    float len = st->clip->length;
    for (auto& ev : st->clip->events) {
      // The window excludes its start and includes its end: stepping from 0.4 to 0.5 fires an
      // event at 0.5 once, not again on the following step.
      bool crossed = ev.time > lastEventTime_ && ev.time <= time_;
      if (!crossed) continue;
      gameObject()->SendMessage(ev.method, ev.arg);
      if (!self || state_ != st->name) return;  // the event changed the state or destroyed us
    }
    lastEventTime_ = time_;
    if (time_ >= len) {
      if (st->clip->loop && len > 0) {
        // Keeps the overshoot, so a clip of length 1 at time 1.25 goes on from 0.25; events up to
        // there fire on the next step because the mark is reset.
        time_ = std::fmod(time_, len);
        lastEventTime_ = -1;
      } else if (!st->next.empty()) {
        std::string next = st->next;
        // Writes the clip's last pose first, since the next state may not animate the same
        // properties.
        Apply();
        Enter(next);
        return;
      }
    }
  }
  Apply();
}

void Animator::Apply() {
  const AnimState* st = controller ? controller->Find(state_) : nullptr;
  if (!st || !st->clip) return;
  // A clip that has ended without a loop or next state holds its last pose, though time_ goes on
  // growing.
  float t = std::min(time_, st->clip->length);
  for (auto& c : st->clip->curves) {
    GameObject* target = c.path.empty() ? gameObject() : gameObject()->Find(c.path);
    if (!target) continue;
    float v = c.Evaluate(t);
    auto& rt = target->rect;
    using P = AnimCurve::Prop;
    switch (c.prop) {
      case P::PosX:
        rt.anchoredPosition.x = v;
        break;
      case P::PosY:
        rt.anchoredPosition.y = v;
        break;
      case P::ScaleX:
        rt.localScale.x = v;
        break;
      case P::ScaleY:
        rt.localScale.y = v;
        break;
      case P::Scale:
        rt.localScale.x = rt.localScale.y = v;
        break;
      case P::GroupAlpha:
        if (auto* g = target->GetComponent<CanvasGroup>()) g->alpha = v;
        break;
      case P::Active:
        target->SetActive(v > 0.5f);
        break;
      default:
        if (auto* g = target->GetComponent<Graphic>()) {
          if (c.prop == P::ColorR) g->color.r = v;
          if (c.prop == P::ColorG) g->color.g = v;
          if (c.prop == P::ColorB) g->color.b = v;
          if (c.prop == P::Alpha) g->color.a = v;
        }
    }
  }
}

void Animator::Dump(Json& out) const {
  out["state"] = state_;
  out["enabled"] = enabled();
  out["time"] = time_;
}

void World::RunAnimators() {
  // References are gathered before any step runs, because events can destroy or disable animators
  // later in the list; each is checked again at its turn.
  std::vector<Ref<Animator>> all;
  for (Component* c : Snapshot(false))
    if (auto* a = ComponentCast<Animator>(c)) all.emplace_back(a);
  for (auto& r : all)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) {
      // Caught per animator, so an exception in one event does not stop the others.
      try {
        a->Step(deltaTime);
      } catch (const std::exception& e) {
        Debug::LogException(std::string(e.what()) + " (in an animation event)");
      }
    }
}

}  // namespace engine
