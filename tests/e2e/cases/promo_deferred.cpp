// promo_deferred.cpp: a promotion list that arrives during a run does not cover the grid; the
// panel opens with the result panel.
#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"
#include "tests/e2e/harness/promo_host.h"

namespace {

size_t Hires(const e2e::Dump& d) {
  return d.Component(e2e::kGamePanel, "PanelController").at("naiteisyaList").size();
}

}  // namespace

E2E_CASE(promo_deferred) {
  using e2e::ExpectEq;
  // No server: the list fails, the invisible panel closes, the run is untouched.
  e2e::Expect(!run.Load("during.json").Has(e2e::kPanel), "a panel is left after a failed list");
  ExpectEq(Hires(run.Load("tapped.json")), size_t(1), "the tap without a server");

  e2e::PromoHost host(PLAYTHROUGH_PROMO_ROOT);
  std::string error;
  e2e::Expect(host.Start(&error), "promotion server: " + error);
  run.Launch("log_served.txt", {"--promo-base", host.base()});
  host.Stop();
  ExpectEq(host.counts().panel, 1, "panel lists served");

  const e2e::Dump during = run.Load("during.json");
  ExpectEq(during.scene(), std::string("Main"), "scene while the list arrives");
  e2e::Expect(during.Has(e2e::kPanel), "the panel was not asked for during the run");
  const auto& panel = during.Component(e2e::kPanel, "SimpleWebview");
  ExpectEq(panel.at("Url").get<std::string>(), std::string(), "panel shown over the run");
  e2e::Expect(!during.Component(e2e::kGamePanel, "PanelController").at("endFlag").get<bool>(),
              "the run is over already");
  // The grid still takes taps while the list waits.
  ExpectEq(Hires(run.Load("tapped.json")), size_t(1), "the tap while the list waits");

  const e2e::Dump after = run.Load("after.json");
  e2e::Expect(after.Active(e2e::kResultCard), "no result panel");
  e2e::Expect(after.Has(e2e::kPanel), "the panel closed before it was shown");
  e2e::Expect(!after.Component(e2e::kPanel, "SimpleWebview").at("Url").get<std::string>().empty(),
              "the panel did not open after the run");
}
