#pragma once
// The wire board of "z6": three plugs to draw to their sockets, and three blockers moved between
// seats and parking spots on the board in the middle. Where the blockers stand decides, by the
// unlock rules, which plugs answer a press. A member of the wire family with those rules added.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "puzzles/wire_trace.h"

namespace levels {

class WireBoard : public puzzles::WireTrace {
 public:
  explicit WireBoard(std::shared_ptr<const puzzles::WireRow> row) : WireTrace(std::move(row)) {}
  // A flag of the board: seats g1..g4 (r1), h1..h4 (r3), i1, i2 (r2); out flags j1..j3.
  bool flagSet(const std::string& name) const;
  int dragging() const { return dragged_; }
  // How a plug that takes no press is shown.
  static constexpr double kDeadAlpha = 0.5;

 protected:
  void deal() override;
  void plugReleased(int plug) override;

 private:
  void started();
  void blockerPressed(rt::Event& e);
  void blockerMoved();
  void blockerReleased();
  rt::DisplayObject* blocker(int k) const;
  bool on(int k, const std::string& place) const;
  void land(int k, const std::string& place);
  void clearSeats();
  // Release pass of blocker k over its places in order; false when it stood on none.
  bool pass(int k, const std::vector<std::string>& order, const std::string& outFlag);
  void unlock();
  void showLive();

  std::map<std::string, bool> f_;
  std::array<rt::Point, 4> recorded_{};  // index 1..3
  int dragged_ = 0;                      // the blocker noted at the last press, 0: none
  bool following_ = false;               // it still follows the pointer
};

void registerWireBoard(rt::ClassRegistry& classes);

}  // namespace levels
