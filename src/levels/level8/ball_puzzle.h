#pragma once
// The ball puzzle of level 8's colour box: three five-faced switches `z1`..`z3` and a ball clip
// of 80 frames launched by its `ballfun`. Each switch turns only while the ball stands in its
// window of frames; on frames 15, 33 and 57 the ball tests one switch and, if it is wrong, goes
// back to rest with every switch on face 1. Reaching frame 80 solves the puzzle.
#include "puzzles/puzzle_clip.h"

namespace levels {

class BallPuzzle : public puzzles::PuzzleClip {
 public:
  explicit BallPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row);
  // The ball's test on its frame `frame`; the ball goes back to rest when it fails.
  void ballAt(int frame);
  int ballFrame();

 protected:
  std::vector<puzzles::PartSet> parts() const override { return {{"z", 3}}; }
  void press(const std::string& stem, int k) override;
  bool matched() override { return arrived_; }

 private:
  bool arrived_ = false;
};

// The ball: rests on frame 1 until `ballfun` is pressed, then plays to frame 80.
class Ball : public rt::Clip {
 public:
  Ball();

 private:
  void launch();
  BallPuzzle* puzzle();
};

// The row of the ball puzzle, registered under its class name.
std::shared_ptr<const puzzles::PuzzleRow> ballRow();

}  // namespace levels
