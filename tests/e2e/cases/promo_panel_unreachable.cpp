// promo_panel_unreachable.cpp: the panel was made (its holder survives), was closed after
// exactly one failed list request, and did not keep the title's button from working.
#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

E2E_CASE(promo_panel_unreachable) {
  const e2e::Dump closed = run.Load("closed.json");
  e2e::Expect(closed.Has("CVWebviewInformation"), "the launch opened no promotion panel");
  for (const char* form : {"portrait", "landscape"})
    e2e::Expect(!closed.Has(std::string("CVWebviewInformation/WebviewPanel_") + form),
                std::string("panel left over: ") + form);
  int unreachable = 0;
  for (const auto& line : run.Log())
    unreachable += line.rfind("error\tUrl is not reachable ", 0) == 0;
  e2e::ExpectEq(unreachable, 1, "failed list requests");
  const std::string after = run.Load("tapped.json").scene();
  e2e::Expect(after != closed.scene(), "the start button did nothing (" + after + ")");
}
