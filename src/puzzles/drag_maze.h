#pragma once
// Tokens dragged through a maze, each following the pointer with its centre on it. A token
// whose probe touches one of its walls goes home, and is out again if it was in; one that
// reaches its goal is in. Each time a token gets in, `checkDelayMs` later, the check: every
// token in and the gate flags holding, the hand-over runs. Each member is a row.
#include <memory>
#include <string>
#include <vector>

#include "puzzles/drag_common.h"

namespace puzzles {

struct MazeToken {
  std::string token{}, probe{}, goal{};  // the probe is a child of the token
  std::vector<std::string> walls{};  // tested against the probe
  std::string grip{};                // the part that takes the press; empty: the token
  // Path zones, tested against the whole token: the spoiling zone spoils the token's path,
  // the clearing zone cleans it; a spoiled path is refused at the goal.
  std::string spoilZone{}, clearZone{};
  bool zoneEndsMove = false;       // a zone met on a move skips that move's goal test
  double wallDelayMs = 0;          // 0: walls tested at once; else this long after each move
  std::string marker{};              // shown when the token is in (with In::HideShowMarker)
};

struct MazeRow : PuzzleRow {
  MazeRow() { startDelayMs = 0; }
  std::vector<MazeToken> tokens{};
  std::string precondition{};   // read at creation; the puzzle takes no input unless it holds
  bool strictOrder = false;   // token k starts only once token k-1 is in
  bool goalByProbe = false;   // the goal tests the probe; else the whole token
  std::string wallsWhile{};     // walls are tested only while this holds; empty: always
  bool followOnPress = false; // follows from the press; else from the first move over it
  bool wallEndsDrag = true;   // else a touched token waits at home to be passed over again
  enum class Release { Home, Stay };
  Release release = Release::Home;
  enum class In { Frame2, HideShowMarker, Stay };
  In in = In::Frame2;
  double refusedClearMs = 200;
};

class DragMaze : public PuzzleClip {
 public:
  explicit DragMaze(std::shared_ptr<const MazeRow> row);
  const MazeRow& mazeRow() const { return *row_; }

  bool takesInput() const { return live_; }
  bool in(int k) const { return tokens_.at(static_cast<std::size_t>(k - 1)).in; }
  bool spoiled(int k) const { return tokens_.at(static_cast<std::size_t>(k - 1)).spoiled; }
  int dragged() const { return active_ + 1; }  // 0: none
  const std::vector<std::string>& missingParts() const { return missing_; }

 protected:
  std::vector<PartSet> parts() const override { return {}; }
  void deal() override;
  void press(const std::string&, int) override {}
  bool matched() override;

 private:
  struct Token {
    Ref token, probe, goal, grip, spoil, clear, marker;
    std::vector<Ref> walls;
    rt::Point home;
    bool in = false, spoiled = false, following = false;
  };
  void pressed(rt::Event& e);
  void moved();
  void released();
  void follow(Token& t);
  void home(Token& t);
  void endDrag();
  bool wallTouched(const Token& t);
  void wallTest(std::size_t k);
  void arrive(std::size_t k);
  void refuse(std::size_t k);

  std::shared_ptr<const MazeRow> row_;
  std::vector<Token> tokens_;
  std::vector<std::string> missing_;
  bool live_ = false;
  int active_ = -1;
};

inline void registerMazes(rt::ClassRegistry& classes, const std::vector<MazeRow>& rows) {
  registerRows<DragMaze>(classes, rows);
}

}  // namespace puzzles
