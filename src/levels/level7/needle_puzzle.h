#pragma once
// The needle lock of level 7's battery cupboard: two buttons move a five-faced needle, and four
// stages must be gained in a row. The puzzle's own frames show the progress: 2-3, 5-6 and 9-10
// the three stages (each first frame blocks input for 300 ms), 17-20 a failure.
#include "puzzles/puzzle_clip.h"

namespace levels {

class NeedlePuzzle : public puzzles::PuzzleClip {
 public:
  explicit NeedlePuzzle(std::shared_ptr<const puzzles::PuzzleRow> row);
  int stage() const { return stage_; }
  int needle();

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"hit", 2}}; }
  void press(const std::string& stem, int k) override;
  bool matched() override { return stage_ == 4; }

 private:
  void showNeedle(int face);
  // A stage frame: blocks input and shows the frame after it 300 ms later.
  void stageFrame(int frame);
  int stage_ = 0;
};

// The row of level 7's needle lock, registered under its class name.
std::shared_ptr<const puzzles::PuzzleRow> needleRow();

}  // namespace levels
