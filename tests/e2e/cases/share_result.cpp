// share_result.cpp: the share file exists as a JPEG; android shows the sheet's text.
#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"

E2E_CASE(share_result) {
  const auto jpg = run.data / "datas" / "screencapture.jpg";
  e2e::Expect(std::filesystem::exists(jpg), jpg.string() + " was not written");
  e2e::ExpectEq(e2e::ReadFile(jpg).substr(0, 3), std::string("\xff\xd8\xff"),
                "JPEG signature of the share file");
  const bool sheet =
      e2e::ReadFile(run.work / "shared.json").find("我这一局录取了2位应聘者") != std::string::npos;
  if (run.android())
    e2e::Expect(sheet, "the share sheet does not show the run's text");
  else
    e2e::Expect(!sheet, "a share sheet opened outside android");
}
