#pragma once
// A plug dragged through a board while a line is drawn behind it, like a wire being laid.
// Touching a forbidden part erases the line and sends the plug home; the checkpoints passed in
// order, or a release on the plug's target, connect it; `checkDelayMs` after a connection, the
// check: every plug connected and the gate flags holding, the hand-over runs. Each member is a
// row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/drag_common.h"

namespace puzzles {

struct WirePlug {
  std::string plug{}, canvas{};          // the canvas is a clip the line is drawn on
  std::uint32_t colour = 0xFFCC00;
  std::vector<std::string> checkpoints{};  // passed in this order
  std::string target{}, mark{};          // with Goal::TargetOnRelease: the target, the mark shown
  std::vector<std::string> forbidden{};
};

struct WireRow : PuzzleRow {
  WireRow() { startDelayMs = 0; }
  std::vector<WirePlug> plugs{};
  std::string inertIf{};        // read at creation: while it holds the puzzle does nothing at all
  double pressableAfterMs = 0;  // the plugs show as pressable this long after creation
  std::string liveIf{};         // read then: the plugs take presses only if it holds
  bool startLive = true;      // else the member's own rules make plugs live (setLive)
  // The goal: the last checkpoint reached on a move after the others, or a release while the
  // plug overlaps its target.
  enum class Goal { LastCheckpointOnMove, TargetOnRelease };
  Goal goal = Goal::LastCheckpointOnMove;
  double lineWidth = 10;
  bool raiseLine = false;       // a press raises the plug's canvas above the board, the plug above it
};

class WireTrace : public PuzzleClip {
 public:
  explicit WireTrace(std::shared_ptr<const WireRow> row);
  const WireRow& wireRow() const { return *row_; }

  // For members whose own rules decide which plug answers a press.
  void setLive(int plug, bool live);
  bool live(int plug) const { return plugs_.at(static_cast<std::size_t>(plug - 1)).live; }
  bool passed(int plug, int checkpoint) const {
    return plugs_.at(static_cast<std::size_t>(plug - 1)).passed.at(static_cast<std::size_t>(checkpoint - 1));
  }
  bool connected(int plug) const { return plugs_.at(static_cast<std::size_t>(plug - 1)).connected; }
  int held() const { return held_ + 1; }  // 0: none
  const std::vector<std::string>& missingParts() const { return missing_; }

 protected:
  std::vector<PartSet> parts() const override { return {}; }
  void deal() override;
  void press(const std::string&, int) override {}
  bool matched() override;
  // After every release of plug k (from 1), connected or sent home; for members with rules of their own.
  virtual void plugReleased(int) {}

 private:
  struct Plug {
    Ref plug, canvas, target, mark;
    std::vector<Ref> checkpoints, forbidden;
    std::vector<bool> passed;
    rt::Point home;
    bool live = false, connected = false;
  };
  void started();
  void pressed(rt::Event& e);
  void moved();
  void released();
  void lineTo(Plug& p);
  void eraseAndHome(Plug& p);
  void connect(std::size_t k);
  void listenMoves(bool on);
  void listenRelease(bool on);
  rt::Graphics* line(Plug& p);

  std::shared_ptr<const WireRow> row_;
  std::vector<Plug> plugs_;
  std::vector<std::string> missing_;
  int held_ = -1;
  bool moving_ = false;  // moves are handled for the held plug
  bool inert_ = false;
};

inline void registerWires(rt::ClassRegistry& classes, const std::vector<WireRow>& rows) {
  registerRows<WireTrace>(classes, rows);
}

}  // namespace puzzles
