#pragma once
// The more-games panel (a scrolling list of the maker's other games) and the social button.
// Both wire themselves when their first frame is entered; the shell calls nothing of them.
#include <array>
#include <string>

#include "runtime/runtime.h"
#include "shell/settings.h"

namespace shell {

// The settings of the shell holding this object, or the shell's constants when there is none.
Settings settingsOf(rt::DisplayObject& o);

// The more-games panel, placed on the menu as gamesPanel_mc.
class hhyhhhncopy2_3061 : public rt::Clip {
 public:
  hhyhhhncopy2_3061();
  bool movePanVar = false;                        // a move of the list is running
  std::array<std::string, kMoreGames + 1> linkArray;  // entry 0 empty, then the 17 store pages
  int lk = 0;

  void upFun();
  void downFun();
  void endPanFun() { movePanVar = false; }
  void linkAddFun(rt::Event& e);
  void closeBtnFun();

 private:
  void setUp();
  void slideList(int dir);  // -1: up, +1: down
};

// The social button: a tap opens the maker's social page.
class ewew_3058 : public rt::Clip {
 public:
  ewew_3058();
  void socialFun();
};

}  // namespace shell
