// corvane_tracker_template.h: the contract of analytics plug-ins, with do-nothing defaults.
#pragma once

#include <optional>
#include <string>

#include "engine/object.h"

namespace corvane {

// Base of analytics plug-ins; every call does nothing unless overridden.
class CorvaneTrackerTemplate : public engine::Component {
 public:
  static constexpr const char* kDefaultChannel = "velto8";

  virtual void Init() {}
  // The build's distribution channel id; "" stands for an absent value.
  virtual std::string GetChannelID() { return kDefaultChannel; }
  virtual void RecordUser() {}
  // An absent name (no configured channel) reaches the SDK as absent, like the start call.
  virtual void RecordServer(const std::optional<std::string>& /*serverName*/) {}
};

}  // namespace corvane
