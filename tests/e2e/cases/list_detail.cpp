// list_detail.cpp: entries unlocked by the run, the detail and its switch, backTitle.
#include <cmath>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

// An entry's colour is white, or black at alpha 0.7 (a silhouette).
void ExpectLook(const e2e::Dump& d, const std::string& path, bool white) {
  const auto& c = d.Component(path, "Image").at("color");
  // The tolerance is needed because 0.7 has no exact binary form and may have gone through a float
  // on its way into the dump.
  auto near = [&](int i, double v) { return std::abs(c.at(i).get<double>() - v) < 1e-3; };
  const bool ok = white ? near(0, 1) && near(1, 1) && near(2, 1) && near(3, 1)
                        : near(0, 0) && near(1, 0) && near(2, 0) && near(3, 0.7);
  e2e::Expect(ok, d.name() + ": " + path + ": colour " + c.dump() + ", want " +
                      (white ? "white" : "a silhouette"));
}

}  // namespace

E2E_CASE(list_detail) {
  using e2e::ExpectEq;
  const std::string content = e2e::kListContent;
  const e2e::Dump before = run.Load("list_before.json");
  // The list before the run must already tell the two apart: chara05 is still locked, chara06 was
  // hired earlier.
  ExpectLook(before, content + "/chara05_a/Portrait", false);
  ExpectLook(before, content + "/chara06_a/Portrait", true);

  const e2e::Record r = run.ReadRecord();
  ExpectEq(r.hired.size(), size_t(5), "hired names (two earlier, three from the run)");
  const e2e::Dump list = run.Load("list.json");
  // Skips the first two names, which were there before the run; this relies on new hires being
  // added at the end.
  for (size_t i = 2; i < r.hired.size(); ++i) {
    const std::string& hire = r.hired[i];
    // The suffix picks the star, while the entry is named after the "_a" variant in both cases:
    // "chara07_b" gives the key "chara07", the entry "chara07_a" and Star2.
    const bool b = hire.size() > 2 && hire.compare(hire.size() - 2, 2, "_b") == 0;
    const std::string key = hire.substr(0, hire.size() - 2);
    ExpectLook(list, content + "/" + key + "_a/Portrait", true);
    e2e::Expect(list.Active(content + "/" + key + "_a/Portrait/" + (b ? "Star2" : "Star1")),
                "star of " + hire);
  }
  // A character that nobody hired must stay dark, which rules out a run that simply unlocks the
  // whole list.
  ExpectLook(list, content + "/chara24_a/Portrait", false);

  const std::string card = e2e::kDetailCard;
  const e2e::Dump a = run.Load("detail_a.json"), bd = run.Load("detail_b.json");
  const std::string title = a.Text(card + "/Title");
  e2e::Expect(title.rfind("No.06 ", 0) == 0, "detail title: " + title);
  const std::string descA = a.Text(card + "/Desc"), descB = bd.Text(card + "/Desc");
  // The table's '@' marks must have become newlines in both variants, with none left over.
  for (const auto* d : {&descA, &descB})
    e2e::Expect(d->find('\n') != std::string::npos && d->find('@') == std::string::npos,
                "description without its line breaks: " + *d);
  e2e::Expect(descA != descB, "the switch did not change the description");
  ExpectEq(a.Sprite(card + "/Frame/Portrait"), std::string("chara06_a"), "detail portrait");
  ExpectEq(bd.Sprite(card + "/Frame/Portrait"), std::string("chara06_b"), "switched portrait");
  // The button is expected here because both variants of chara06 count as hired.
  e2e::Expect(a.Active(card + "/SwitchButton"), "no switch button with both variants hired");

  ExpectEq(run.Load("title.json").AnimatorState("Canvas/AnimationPanel"), std::string("backTitle"),
           "title animation on the way back");
}
