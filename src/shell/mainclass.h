#pragma once
// The app shell: the root of the display tree for the whole run. Its eight frames are the
// screens (loading, pass-through, menu, level select, play screen, level complete, totals, an
// unused last frame); it holds everything that outlives a level: the current level number, the
// open level buttons, the counters and scores of levels 1 to 25, the saved record, ads, music
// and the running level.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"
#include "runtime/services/module_loader.h"
#include "shell/level_host.h"
#include "shell/settings.h"

namespace shell {

// Frame numbers of the screens; the labelled ones are also reached by label.
enum Screen : int { kLoading = 1, kPassThrough = 2, kMenu = 3, kLevelSelect = 4, kPlay = 5, kLevelComplete = 6, kTotals = 7, kLast = 8 };

inline constexpr const char* kRecordName = "Porlen";

// The x of the level strip on page 1 to 7 (index 0 unused), and its y on every page.
inline constexpr std::array<double, 8> kStripX = {0, 60, -1000, -2000, -3000, -4000, -5000, -6000};
inline constexpr double kStripY = -24.9;
// The page of the level strip that holds a level.
constexpr int pageOf(int level) { return level >= 25 ? 7 : (level < 1 ? 1 : (level - 1) / 4 + 1); }
// The score of a count of seconds: 5,000,000 / t rounded down, 0 for no second.
int scoreOf(int seconds);

class Mainclass : public rt::Clip, public LevelHost {
 public:
  explicit Mainclass(Settings settings = Settings::defaults());
  ~Mainclass() override;

  // ---- state ----------------------------------------------------------------
  int lev = 25;                 // the level chosen last
  double selectCnt = 25;        // level buttons 1 to selectCnt are open
  int videoCnt = 1;             // raised on every entry of the level-complete screen
  bool pauseSoundVar = false;   // the player has muted the music
  bool soundVar = false;        // the face the options panel's sound toggle shows
  // Per level, indexed by level number 1 to 25 (entry 0 unused): tId<N>, timeCount<N>, gameScore<N>.
  std::array<int, kLevels + 1> tIds{}, timeCounts{}, gameScores{};
  std::shared_ptr<rt::Record> sharedObj;  // the saved record "Porlen"
  // Download address and expected digest of levels 9 to 25 (other entries empty).
  std::array<std::string, kLevels + 1> URLArray, digestArray;
  std::string bgmObj;           // the background music's file
  int bgSoundChannel = 0;       // how often the music was started; 0 while it never was
  std::string bannerID, fullID, videoID;
  int overallScore = 0, overallTime = 0, totalscr_mc = 0;
  std::string mint, sec;

  const Settings& settings() const { return settings_; }

  // ---- screens and moves ----------------------------------------------------
  void playfun();
  void nextfunction();
  void prevlevelfun();
  void levelSelected(rt::Event& e);
  void nextfunc();
  void rateFun();
  void ratefun2() { rateFun(); }
  void decorefun();

  // ---- level start, counters and scores ------------------------------------
  void startFunc();
  void timerFunc(int level) override;
  void scoreFunc(int level) override;
  // Starts level n's one-second counter, replacing one that runs.
  void startTimer(int level) override;
  void stopTimer(int level);

  // ---- saved record ---------------------------------------------------------
  void incFunc() override;
  void final_refresh();

  // ---- options panel --------------------------------------------------------
  void optionsFunc();
  void closeOptionsPanel();
  void walkFun();
  void menuFunc();
  void muteFunc();
  void optionsLevSel();

  // ---- ads, music, back key, lifecycle --------------------------------------
  void interAdFun() override;
  void videoAdFun();
  void muteFunc1();
  void onActivate();
  void onDeactivate();
  void handleKeys(rt::Event& e);
  void yesFunclose1();
  void noFunclose1();
  void initFun2();

  // ---- downloaded levels ----------------------------------------------------
  void onBytesComplete(int level, std::uint64_t attempt, const rt::DownloadResult& result);
  void onChildComplete(int level, std::uint64_t attempt, rt::LoadedModule module);
  // The shell members a module of that level may call, by name.
  rt::ModuleShell moduleShell(int level, std::uint64_t attempt);
  // The main clip of the module now in cont_mc, if any.
  rt::Clip* runningModule() const { return module_.get(); }
  // The level cannot start: the reason goes to the log and the loading sign says so.
  void levelFailed(int level, const std::string& why);

  // ---- totals screen --------------------------------------------------------
  void totalScrCalculation();
  void againfunc();
  void removeEventFun();

  // ---- LevelHost -----------------------------------------------------------
  void setOphideVisible(bool shown) override;
  void setOptionsVisible(bool shown) override;
  int& tId(int level) override;
  int timeCount(int level) const override;
  void gotoEscapePage() override;
  rt::Clip* bgClip() override { return bgClip_.get(); }

  // ---- members by the names levels and scripts use --------------------------
  // tId<N>, timeCount<N>, gameScore<N> (N from 1 to 25), lev, videoCnt, bgSoundChannel,
  // overallScore, overallTime, totalscr_mc; nullptr for any other name.
  int* intField(std::string_view fieldName);
  // Runs an operation without arguments by name: timerFunc<N>, scoreFunc<N>, incFunc,
  // final_refresh, interAdFun, videoAdFun, startFunc, optionsFunc, closeOptionsPanel, walkFun,
  // menuFunc, optionsLevSel, totalScrCalculation, againfunc, playfun, nextfunc, nextfunction,
  // prevlevelfun, "escapepage". False when there is no such operation.
  bool call(std::string_view operation);

  // Whether the play screen is shown with a level attempt behind it.
  bool playing() const { return inPlay_; }
  // Whether a level (built-in or loaded module) is on the play screen and has not been scored.
  bool levelRunning() const;

 protected:
  void joinedStage() override;

 private:
  // Frame scripts.
  void enterLoading();
  void enterMenu();
  void enterLevelSelect();
  void enterPlay();
  void enterLevelComplete();
  void enterTotals();
  // Ends the attempt behind the play screen when another screen is entered.
  void leavePlayScreen();

  rt::Clip* clipNamed(std::string_view childName) const;
  rt::Clip* strip() const;
  void setArrows(int page);
  void slideStrip(int page);
  void mute(rt::Clip* toggle);
  void startMusic();
  void stopSounds();
  void openPage(const std::string& url);
  void readRecord(bool includeSelectCnt);
  bool validLevel(int level) const { return level >= 1 && level <= kLevels; }

  Settings settings_;
  std::shared_ptr<rt::Clip> bgClip_;   // the last built-in level object (initially an empty clip)
  std::shared_ptr<rt::Clip> module_;   // the running level module's main clip
  std::weak_ptr<rt::DisplayObject> runningLevel_;  // the level object of the current attempt
  std::uint64_t attempt_ = 0;          // changes at every entry and exit of the play screen
  int downloadId_ = 0;
  bool inPlay_ = false;
  bool scored_ = false;                // the running level's score call has run in this attempt
  bool stageSetUp_ = false;
  int noTimerScratch_ = 0;             // what tId() hands out for a level number out of range
};

}  // namespace shell
