// five_hires.cpp: the result panel of the first run, the stored record, the ad break.
#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

// Compares the dumps of two runs with the stored record: the first must end in "result" with five
// hires, the second in "cm_result" with none.
E2E_CASE(five_hires) {
  using e2e::ExpectEq;
  const e2e::Dump run1 = run.Load("run1.json");
  ExpectEq(run1.Text(e2e::kResultCard + "/ResultText/Text"), std::string("5人录取!"),
           "result text");
  ExpectEq(run1.ActiveSiblings(e2e::kResultCard + "/Scroll/Content", "Hire").size(), size_t(5),
           "active result slots");
  ExpectEq(run1.AnimatorState(e2e::kGamePanel), std::string("result"), "first run's ending");

  const e2e::Record r = run.ReadRecord();
  e2e::Expect(r.hasGameRecord, "no stored game record");
  // The result text, the active slots and the stored names must all agree on five, so a panel that
  // is right on screen but not saved still fails.
  ExpectEq(r.hired.size(), size_t(5), "hired names stored");
  ExpectEq(r.gameRecord.at("currentQList").size(), size_t(200), "stored deck");

  const e2e::Dump run2 = run.Load("run2.json");
  ExpectEq(run2.AnimatorState(e2e::kGamePanel), std::string("cm_result"), "second run's ending");
  ExpectEq(run2.Text(e2e::kResultCard + "/ResultText/Text"), std::string("0人录取!"),
           "second run's result text");
}
