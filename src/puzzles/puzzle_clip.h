#pragma once
// The puzzle base: numbered pieces that take presses, a check after every input, a gate held
// by the level, and a hand-over to the level once solved. Every puzzle of the game is a
// `PuzzleClip`; the families (tap-cycle tiles, tile swap grid, sliding colour tiles) are
// subclasses whose members are rows of parameters, and a level adds a member by writing a row
// and registering it under its class name:
//
//   puzzles::TapCycleRow r;
//   r.className = "puzz7";
//   r.pieceStem = "n"; r.pieces = 4; r.faces = 10; r.targets = {8, 4, 9, 10};
//   r.gate = {"a38"};
//   r.handover = {step::piecesOff(), step::setFlag("a35"), step::interstitial(), step::levelView("page24", 200)};
//   puzzles::registerTapCycle(classes, {r});
//
// The common run of a member:
//   1. Start: `startDelayMs` after the clip is made (0: at once) the start faces are dealt and
//      the pressed parts take presses. Until then presses do nothing.
//   2. Press: the family's rule changes the state.
//   3. Check, after every press (or `checkDelayMs` later): matched by the family's rule, and
//      the gate flags of the level all hold ("!f": must not). With `gateDelayMs`, a match runs
//      `onMatch` at once and reads the gate only that much later, without looking at the faces
//      again.
//   4. Hand-over: the steps of `handover`, each `afterMs` after the solving press, in row order.
//      A puzzle hands over once per build.
//
// The delayed check, the gate read and the hand-over's steps outlive the puzzle's view: they are
// the room's timed steps (RoomLevel::later). A check whose view was left judges the puzzle as it
// stood when it was left, and a step of a puzzle that is gone makes its writes to the level
// (flags, callbacks, interstitial; the flag a frame of the discarded clip would have set) and
// skips what touches the clip (pieces, frames, the view change): the player stays where they
// are. A row with `handoverNeedsPuzzle` drops such steps altogether.
//
// A puzzle keeps no state outside itself; the level's flags bring back a solved state.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/room_level.h"
#include "room/scene_clip.h"
#include "runtime/runtime.h"

namespace puzzles {

// One step of a hand-over or of a match.
struct Step {
  enum class Kind {
    PiecesOff,     // the pressed parts take no more presses
    Interstitial,  // the shell's interstitial request
    SetFlag,       // name: a level flag set to true
    LevelView,     // name: the level goes to this view label
    HolderFrame,   // the puzzle's parent clip goes to `frame` and stops
    OwnFrame,      // the puzzle's own clip goes to `frame` and stops
    LevelClip,     // name: a clip of the level (a path of names) goes to `frame` and stops
    Call,          // name: a release callback of the level, called by name
  };
  Kind kind = Kind::PiecesOff;
  double afterMs = 0;
  std::string name{};
  int frame = 0;
  // Runs only when the solving press was on a part of this stem ("up_btn"); empty: always.
  std::string onlyAfterPressOf{};
  // The flag the frame a step sends a clip to sets; set by the step itself when that clip is gone.
  std::string frameFlag{};
  // Whether the step still runs once the puzzle is gone.
  bool writesLevelOnly() const { return kind == Kind::Interstitial || kind == Kind::SetFlag || kind == Kind::Call; }
};

namespace step {
inline Step piecesOff(double ms = 0) { return {Step::Kind::PiecesOff, ms}; }
inline Step interstitial(double ms = 0, std::string onlyAfterPressOf = "") {
  Step s{Step::Kind::Interstitial, ms};
  s.onlyAfterPressOf = std::move(onlyAfterPressOf);
  return s;
}
inline Step setFlag(std::string flag, double ms = 0) { return {Step::Kind::SetFlag, ms, std::move(flag)}; }
inline Step levelView(std::string label, double ms = 0) { return {Step::Kind::LevelView, ms, std::move(label)}; }
inline Step holderFrame(int frame, double ms = 0, std::string frameFlag = "") {
  Step s{Step::Kind::HolderFrame, ms, "", frame};
  s.frameFlag = std::move(frameFlag);
  return s;
}
inline Step ownFrame(int frame, double ms = 0) { return {Step::Kind::OwnFrame, ms, "", frame}; }
inline Step levelClip(std::string path, int frame, double ms = 0) { return {Step::Kind::LevelClip, ms, std::move(path), frame}; }
inline Step call(std::string method, double ms = 0) { return {Step::Kind::Call, ms, std::move(method)}; }
}  // namespace step

// How a member's start faces are dealt.
struct Deal {
  enum class Kind {
    Placed,    // as the content places them (every piece rests on frame 1 when made)
    Fixed,     // piece k shows faces[k-1]
    Shuffled,  // `faces` shuffled with the shell's `randomize`, then as `picks` say
    Range,     // the shell's `generateRandom(lo, hi)`, then as `picks` say
  };
  Kind kind = Kind::Placed;
  std::vector<int> faces{};
  int lo = 1, hi = 1;
  std::vector<int> picks{};  // piece k takes the shuffled list's element picks[k-1] (from 0); empty: element k-1
  // The faces for `pieces` pieces; empty for Placed. Shuffles draw from the shuffle's source.
  std::vector<int> deal(int pieces) const;
};

// The columns every member fills in.
struct PuzzleRow {
  std::string className{};
  double startDelayMs = 100;            // 0: the pieces take presses as soon as the clip is made
  std::vector<std::string> gate{};      // level flags read at the check ("!f": must not hold)
  double checkDelayMs = 0;              // the whole check runs this long after a press
  double gateDelayMs = 0;               // a match reads the gate only this long later
  std::vector<Step> onMatch{};          // steps of every match, gated or not (with gateDelayMs)
  std::vector<Step> handover{};         // steps of the solve
  // A hand-over step that falls due once the puzzle is gone does nothing at all: the puzzle is
  // solved again on a later entry.
  bool handoverNeedsPuzzle = false;
  virtual ~PuzzleRow() = default;
};

// A part that takes presses: the children stem1 .. stem<count>.
struct PartSet {
  std::string stem;
  int count = 0;
};

class PuzzleClip : public rt::Clip {
 public:
  explicit PuzzleClip(std::shared_ptr<const PuzzleRow> row);
  const PuzzleRow& row() const { return *row_; }
  bool live() const { return live_; }
  bool solved() const { return solved_; }
  // Names that the content lacks (pressed parts, pieces), found when the clip was made.
  const std::vector<std::string>& missing() const { return missing_; }
  // The children the puzzle presses and shows, by name.
  std::vector<std::string> partNames() const;

 protected:
  // The parts that take presses, in the order they are wired.
  virtual std::vector<PartSet> parts() const = 0;
  // Children that must exist besides the pressed parts (display pieces).
  virtual std::vector<PartSet> pieces() const { return {}; }
  // Runs when the clip is made, before the start delay begins.
  virtual void built() {}
  // Deals the start faces; runs after the start delay, before the parts take presses.
  virtual void deal() {}
  // Whether the parts take presses after the start delay; a member that reads a flag when it is
  // made may take none for its whole life (no press handler, no hand cursor).
  virtual bool takesPresses() const { return true; }
  // The family's press rule on part k of `stem`.
  virtual void press(const std::string& stem, int k) = 0;
  // The family's part of the check: does the puzzle show its goal?
  virtual bool matched() = 0;
  // Runs on the solving press, before the hand-over's steps.
  virtual void solving() {}

  // The level the puzzle was made in, also once the puzzle is gone.
  room::RoomLevel* level();
  bool flag(const std::string& flagName);
  void setFlag(const std::string& flagName);
  rt::Clip* clipNamed(const std::string& childName) { return child<rt::Clip>(childName); }
  rt::Clip* part(const std::string& stem, int k) { return clipNamed(room::numbered(stem, k)); }
  void setLive(bool on);
  // Runs the check now, as after a press on `stem`.
  void check(const std::string& stem);
  // A step of the puzzle `ms` from now that outlives its view: bound to the level, with the
  // puzzle kept until it runs (RoomLevel::later).
  void later(double ms, std::function<void()> step);

 private:
  void made();
  void pressed(rt::Event& e);
  bool gateHolds();
  void run(const std::vector<Step>& steps, const std::string& stem);
  static void runStep(const Step& s, room::RoomLevel& level, const std::weak_ptr<rt::DisplayObject>& puzzle, bool needsPuzzle);
  std::shared_ptr<const PuzzleRow> row_;
  room::RoomLevel* level_ = nullptr;
  rt::LifeToken levelLife_{};
  std::vector<std::string> missing_;
  bool live_ = false;
  bool solved_ = false;
};

// The clip inside a close-up panel that holds a puzzle: frame 1 shows the hotspot `hotspot`,
// whose press shows frame 2 (the puzzle, placed there by the content); the puzzle's solve sends
// the host to frame 3, which offers `object<item>` to the level's pick-up handler (hidden once
// taken). The host keeps its frame while its panel is closed and opened again.
room::ClipRow puzzleHost(std::string className, std::string hotspot, int item);

// The names that the puzzles a level holds do not find: each puzzle class placed in the level's
// content (at any depth) is checked for its parts among its symbol's children, and its row's
// flags among the level's. A level checks them with the others at attach:
//   resolveAlso([this] { return puzzles::unresolvedIn(*this); });
std::vector<std::string> unresolvedIn(const room::RoomLevel& level);

// Registers the member rows of one family under their class names.
template <class Puzzle, class Row>
void registerRows(rt::ClassRegistry& classes, const std::vector<Row>& rows) {
  for (const auto& r : rows) {
    auto row = std::make_shared<const Row>(r);
    classes.add(r.className, [row] { return std::make_shared<Puzzle>(row); });
  }
}

}  // namespace puzzles
