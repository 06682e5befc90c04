// grid_layout.cpp: every question's grid, on a phone, a tall phone with a notch and a tablet:
// square counts as squares, no portrait alone on the last row, centred on the board.
#include <cmath>
#include <set>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

// Rebuilds the rows of the portrait grid from slot positions in 45 dumps per screen, grid0.json to
// grid44.json, and checks their shape and place. The case launches once for each screen but the
// first, whose dumps are already there. CheckGrids returns the portrait counts it met, and the
// case requires 9, 16, 25 and 36 among them, so the rule for squares is really tried on each
// screen.
constexpr int kDumps = 45;

// Returns the portrait counts met.
std::set<int> CheckGrids(const e2e::CaseRun& run, const std::string& screen) {
  std::set<int> met;
  const std::string board = "Canvas/GamePanel/SafeArea/Board";
  for (int i = 0; i < kDumps; ++i) {
    const e2e::Dump d = run.Load("grid" + std::to_string(i) + ".json");
    const std::string at = screen + " " + d.name();
    const auto slots = d.ActiveSiblings(e2e::kGrid, "Slot");
    const int n = int(slots.size());
    met.insert(n);
    const e2e::PixelBox b = d.Rect(board), g = d.Rect(e2e::kGrid);
    e2e::Expect(std::abs(g.cx() - b.cx()) < 1 && std::abs(g.cy() - b.cy()) < 1,
                at + ": grid not centred on the board");
    std::vector<int> rows;
    // Far from any real position, so the first slot opens a row before rows.back() is used.
    double top = -1e9;
    for (const auto& s : slots) {
      const e2e::PixelBox r = d.Rect(s);
      e2e::Expect(r.Inside(g) && r.Inside(b), at + ": " + s + " outside the grid or board");
      // Relies on the slots being listed row by row: tops of 100, 100, 100 and 220 give rows of 3
      // and 1.
      if (std::abs(r.y - top) > 0.5) rows.push_back(0);
      top = r.y;
      ++rows.back();
    }
    // For 16 slots k is 4 and four rows of 4 are wanted. For 12, k is 3, 3 * 3 is not 12, and only
    // the last-row rule applies.
    const int k = int(std::lround(std::sqrt(double(n))));
    if (k * k == n)
      e2e::ExpectEq(rows, std::vector<int>(std::size_t(k), k),
                    at + ": rows of " + std::to_string(n));
    // The size test comes first, which also keeps back() from being called on an empty list.
    e2e::Expect(rows.size() < 2 || rows.back() > 1,
                at + ": one portrait alone on the last row of " + std::to_string(n));
  }
  return met;
}

}  // namespace

E2E_CASE(grid_layout) {
  for (const auto& [screen, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"640x1136", {}},
           {"1080x2340", {"--screen", "1080x2340", "--safe-area", "0,0,1080,2250"}},
           {"1536x2048", {"--screen", "1536x2048"}}}) {
    if (!extra.empty()) run.Launch("log_" + screen + ".txt", extra);
    const std::set<int> met = CheckGrids(run, screen);
    for (int n : {9, 16, 25, 36})
      e2e::Expect(met.count(n) == 1,
                  screen + ": the run met no question of " + std::to_string(n) + " portraits");
  }
}
