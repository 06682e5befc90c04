// stores.cpp: the order the framework's stores are made in; they go in reverse.
#include "framework/stores.h"

#include "services/stores.h"

namespace corvane {

void MakeStores(engine::Context& c) {
  services::MakeStores(c);
  stores::GameConsts(c);
  stores::XPlayerPrefs(c);
  stores::InterruptGate(c);
  stores::AdConfigAsset(c);
  stores::PromoSettings(c);
}

}  // namespace corvane
