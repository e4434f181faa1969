/*
 * Steps pieces through numbered faces, where a face is simply the piece's current frame, so the
 * clips themselves hold the faces shown. A press finds its piece by number and moves it to the
 * next or previous unskipped face; the check compares frames with the row's targets. Groups can
 * record their success in level flags, which later checks read back.
 */
#include "puzzles/tap_cycle_tiles.h"

#include <algorithm>

namespace puzzles {

TapCycleTiles::TapCycleTiles(std::shared_ptr<const TapCycleRow> row) : PuzzleClip(row), row_(std::move(row)) {}

int TapCycleTiles::face(int k) {
  auto* p = part(row_->pieceStem, k);
  return p ? p->currentFrame() : 0;
}

namespace {
bool skipped(const std::vector<int>& skip, int f) { return std::find(skip.begin(), skip.end(), f) != skip.end(); }
}  // namespace

int TapCycleTiles::facesOf(int k) const {
  for (const auto& g : row_->groups)
    if (k >= g.first && k <= g.last && g.faces > 0) return g.faces;
  return row_->faces;
}

// The loop makes at most F + 1 steps, so it ends even when every face is skipped. With F = 10,
// skip {10} and upWrapTo 1, face 9 tries 10, passes over it and gives 1.
int TapCycleTiles::next(int f, int F) const {
  for (int guard = 0; guard <= F; ++guard) {
    f = f >= F ? row_->upWrapTo : f + 1;
    if (!skipped(row_->skip, f)) break;
  }
  return f;
}

int TapCycleTiles::previous(int f) const {
  const int F = row_->faces;
  const int wrap = row_->downWrapTo > 0 ? row_->downWrapTo : F;
  for (int guard = 0; guard <= F; ++guard) {
    f = f <= 1 ? wrap : f - 1;
    if (!skipped(row_->skip, f)) break;
  }
  return f;
}

std::vector<PartSet> TapCycleTiles::parts() const {
  std::vector<PartSet> out{{row_->buttonStem.empty() ? row_->pieceStem : row_->buttonStem, row_->pieces}};
  if (!row_->downStem.empty()) out.push_back({row_->downStem, row_->pieces});
  return out;
}

std::vector<PartSet> TapCycleTiles::pieces() const { return {{row_->pieceStem, row_->pieces}}; }

void TapCycleTiles::deal() {
  auto faces = row_->start.deal(row_->pieces);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (auto* p = part(row_->pieceStem, static_cast<int>(i) + 1)) p->gotoAndStop(faces[i]);
}

void TapCycleTiles::press(const std::string& stem, int k) {
  // Button k acts on piece k, whichever stem was pressed.
  auto* p = part(row_->pieceStem, k);
  if (!p) return;
  bool back = !row_->downStem.empty() && stem == row_->downStem;
  p->gotoAndStop(back ? previous(p->currentFrame()) : next(p->currentFrame(), facesOf(k)));
}

bool TapCycleTiles::groupOnTarget(const TapCycleRow::Group& g) {
  for (int k = g.first; k <= g.last; ++k) {
    if (k < 1 || static_cast<std::size_t>(k) > row_->targets.size()) return false;
    if (face(k) != row_->targets[static_cast<std::size_t>(k - 1)]) return false;
  }
  return true;
}

bool TapCycleTiles::matched() {
  if (row_->groups.empty()) return groupOnTarget({1, row_->pieces, ""});
  // No early return here, so each group on target sets its flag in the same check even when an
  // earlier group fails.
  bool all = true;
  for (const auto& g : row_->groups) {
    if (groupOnTarget(g)) {
      if (!g.flag.empty()) setFlag(g.flag);
    } else if (g.flag.empty() || !flag(g.flag)) {
      all = false;
    }
  }
  return all;
}

void registerTapCycle(rt::ClassRegistry& classes, const std::vector<TapCycleRow>& rows) {
  registerRows<TapCycleTiles>(classes, rows);
}

}  // namespace puzzles
