#pragma once
// The circle of "z19pg": three candle holes, each starting a stage that waits, turns and then
// holds for a moment; a press on the stage's mark ends it, else it starts over. While a stage
// runs the back button is hidden. After the third stage the circle opens, and a last press on it
// sets the keypad's gate.
#include "room/room_level.h"
#include "runtime/runtime.h"

namespace levels {

class Circle : public rt::Clip {
 public:
  Circle();

  struct Stage {
    int first, waiting, ended;
    const char* mark;  // the stage's target
    const char* flag;  // set when it ends
  };

 private:
  void startStage(const Stage& s);
  void hold(const Stage& s);
  void markPressed(rt::Event& e);
  void openedPressed();
  room::RoomLevel* level() { return room::RoomLevel::of(*this); }
};

}  // namespace levels
