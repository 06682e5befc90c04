// corvane_tracker_template.h: the contract of analytics plug-ins, with do-nothing defaults.
#pragma once

#include <string>

#include "engine/object.h"

namespace corvane {

class CorvaneTrackerTemplate : public engine::Component {
 public:
  static constexpr const char* kDefaultChannel = "velto8";

  virtual void Init() {}
  // The build's distribution channel id; "" stands for an absent value.
  virtual std::string GetChannelID() { return kDefaultChannel; }
  virtual void RecordUser() {}
  virtual void RecordServer(const std::string& /*serverName*/) {}
};

}  // namespace corvane
