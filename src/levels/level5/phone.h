#pragma once
// The phone in item 2's close-up: switched on by its power spot, ten digit keys typing into the
// display, a clear key and a call key. Typing "199" once the book has been read arms the call;
// the call uses the book up (the level's `frfun5`) and, 700 ms later, leaves the phone called.
//
// Frames: 1 off (`moblie_hit` switches it on), 2 on with the keypad live (sets `a31`), 3 called
// (sets `a24`), 4 the picture shown while its panel slides away.
#include <memory>
#include <string>

#include "runtime/runtime.h"

namespace levels {

class Phone : public rt::Clip {
 public:
  Phone();
  // What the display shows, and the number as it stood after the last digit accepted.
  std::string shown() const;
  const std::string& entered() const { return entered_; }
  int digits() const { return count_; }
  bool armed() const { return armed_; }
  bool keysLive() const { return keysLive_; }

 private:
  void switchedOn();
  void digit(rt::Event& e);
  void cleared();
  void called();
  void setText(const std::string& s);

  int count_ = 0;
  std::string entered_;
  bool keysLive_ = false;  // the digit keys (and the clear key, which stays live after a call)
  bool clearLive_ = false;
  bool armed_ = false;
  bool calling_ = false;
};

void registerPhone(rt::ClassRegistry& classes);

}  // namespace levels
