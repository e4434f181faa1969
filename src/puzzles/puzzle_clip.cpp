/*
 * Runs the life every puzzle family shares and checks a level's puzzles against its content. The
 * frame 1 script calls made(), which deals and goes live; from then on a press passes through
 * pressed() to the family's rule, then check(), and on a solve run() and runStep() carry out the
 * row's steps. live_ decides whether presses count and solved_ keeps the hand-over to one. Work
 * that must outlast the view is timed by the level, not by the clip. unresolvedIn() needs no
 * running puzzle: it compares each row with the symbols.
 */
#include "puzzles/puzzle_clip.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "nature/random_number.h"
#include "room/flags.h"

namespace puzzles {

std::vector<int> Deal::deal(int pieces) const {
  std::vector<int> list;
  switch (kind) {
    case Kind::Placed: return {};
    case Kind::Fixed: list = faces; break;
    case Kind::Shuffled: list = nature::randomNumber::randomize(faces); break;
    case Kind::Range: list = nature::randomNumber::generateRandom(lo, hi); break;
  }
  std::vector<int> out;
  for (int k = 0; k < pieces; ++k) {
    // With list {5, 7, 9} and picks {2, 0}, two pieces get {9, 5}. A piece beyond the end of picks
    // gets list.size() as its index, which ends the deal below, so the result can be shorter than
    // `pieces`.
    std::size_t at = picks.empty() ? static_cast<std::size_t>(k)
                                   : (static_cast<std::size_t>(k) < picks.size() ? static_cast<std::size_t>(picks[static_cast<std::size_t>(k)]) : list.size());
    if (at >= list.size()) break;
    out.push_back(list[at]);
  }
  return out;
}

PuzzleClip::PuzzleClip(std::shared_ptr<const PuzzleRow> row) : row_(std::move(row)) {
  // made() calls parts() and other virtuals of the family, which cannot be reached from this
  // constructor, so the work waits for the frame script.
  addFrameScript(1, [this] { made(); });
}

void PuzzleClip::made() {
  stop();
  if ((level_ = room::RoomLevel::of(*this))) levelLife_ = level_->life();
  missing_.clear();
  // Every multi-frame picture rests on the frame it is shown; a missing one is named once.
  auto need = [this](const std::vector<PartSet>& sets) {
    for (const auto& s : sets)
      for (int k = 1; k <= s.count; ++k) {
        std::string n = s.stem + std::to_string(k);
        if (auto* p = part(s.stem, k)) p->stop();
        else if (std::find(missing_.begin(), missing_.end(), n) == missing_.end()) missing_.push_back(n);
      }
  };
  need(parts());
  need(pieces());
  if (!missing_.empty()) {
    std::cerr << "puzzle " << row_->className << ": content lacks";
    for (const auto& m : missing_) std::cerr << ' ' << m;
    std::cerr << '\n';
  }
  built();
  // Dealing comes before going live, so that no press can act on faces that the deal would then
  // overwrite.
  auto start = [this] {
    deal();
    if (takesPresses()) setLive(true);
  };
  if (row_->startDelayMs <= 0) start();
  else rt::setTimeout(row_->startDelayMs, start, life());
}

room::RoomLevel* PuzzleClip::level() {
  // level_ is a bare pointer and may be used only while its life token is alive. Otherwise the
  // level is looked up from the clip, which can yield null, so callers test the result.
  if (rt::alive(levelLife_)) return level_;
  return room::RoomLevel::of(*this);
}

void PuzzleClip::later(double ms, std::function<void()> step) {
  auto* l = level();
  if (!l) return;
  // `keep` owns the puzzle until the step has run, which keeps the `this` captured inside `step`
  // valid after the view has let go of the clip.
  l->later(ms, [keep = self(), step = std::move(step)] { step(); }, weak());
}

bool PuzzleClip::flag(const std::string& flagName) {
  auto* l = level();
  return l && l->isSet(flagName);
}

void PuzzleClip::setFlag(const std::string& flagName) {
  if (auto* l = level()) l->flags.set(flagName, true);
}

void PuzzleClip::setLive(bool on) {
  live_ = on;
  for (const auto& s : parts())
    for (int k = 1; k <= s.count; ++k)
      if (auto* p = part(s.stem, k)) {
        if (on) p->on(rt::EventType::MouseDown, this, &PuzzleClip::pressed);
        else p->off(rt::EventType::MouseDown, this, &PuzzleClip::pressed);
        p->buttonMode = on;
      }
}

void PuzzleClip::pressed(rt::Event& e) {
  if (!live_ || !e.currentTarget) return;
  // The name is copied because the press may change the display list, and a delayed check needs it
  // long after the event.
  const std::string pressedName = e.currentTarget->name;
  for (const auto& s : parts()) {
    auto k = room::suffixNumber(pressedName, s.stem);
    if (!k || *k < 1 || *k > s.count) continue;
    // The family's rule may take the puzzle down; `keep` holds the object so that destroyed() can
    // still be asked afterwards.
    auto keep = self();
    press(s.stem, *k);
    if (destroyed()) return;
    if (row_->checkDelayMs > 0) {
      later(row_->checkDelayMs, [this, pressedName] { check(pressedName); });
    } else {
      check(pressedName);
    }
    return;
  }
}

bool PuzzleClip::gateHolds() {
  // An empty gate holds. Without a level flag() is false, so a gate with entries does not.
  for (const auto& g : row_->gate)
    if (!flag(g)) return false;
  return true;
}

void PuzzleClip::check(const std::string& pressedName) {
  if (solved_ || !matched()) return;
  // With gateDelayMs 500, a match runs onMatch now and reads the gate 500 ms later. Further
  // presses can queue more reads before then, so solved_ is tested again and only the first read
  // that finds the gate open hands over.
  if (row_->gateDelayMs > 0) {
    run(row_->onMatch, pressedName);
    later(row_->gateDelayMs, [this, pressedName] {
      if (solved_ || !gateHolds()) return;
      solved_ = true;
      solving();
      run(row_->handover, pressedName);
    });
    return;
  }
  if (!gateHolds()) return;
  // Set ahead of solving() and the steps, so that a check they might trigger returns at once. A
  // closed gate leaves it false, and a later press can still solve.
  solved_ = true;
  solving();
  run(row_->handover, pressedName);
}

namespace {
// Whether a step limited to presses of `only` applies to a press on `name`.
bool appliesTo(const std::string& only, const std::string& name) {
  if (only.empty() || only == name) return true;
  // A stem also accepts its numbered parts: "up_btn" takes "up_btn12", whose rest is all digits,
  // but not "up_btn2b".
  return name.size() > only.size() && name.compare(0, only.size(), only) == 0 &&
         name.find_first_not_of("0123456789", only.size()) == std::string::npos;
}
}  // namespace

void PuzzleClip::run(const std::vector<Step>& steps, const std::string& pressedName) {
  auto* l = level();
  if (!l) return;
  // An immediate step may remove the clip; `keep` holds it, and with it the row whose steps this
  // loop is reading.
  auto keep = self();
  std::weak_ptr<rt::DisplayObject> me = weak();
  const bool needsPuzzle = row_->handoverNeedsPuzzle;
  for (const auto& s : steps) {
    if (!appliesTo(s.onlyAfterPressOf, pressedName)) continue;
    // Each delay counts from this call, not from the step before: delays of 0 and 200 run now and
    // 200 ms from now.
    if (s.afterMs <= 0) runStep(s, *l, me, needsPuzzle);
    else l->later(s.afterMs, [s, l, me, needsPuzzle] { runStep(s, *l, me, needsPuzzle); }, me);
  }
}

void PuzzleClip::runStep(const Step& s, room::RoomLevel& level, const std::weak_ptr<rt::DisplayObject>& puzzle, bool needsPuzzle) {
  auto p = room::standing<PuzzleClip>(puzzle);
  if (!p) {
    // The puzzle is gone with its view: a step that touches it sets only the flag its frame would.
    if (needsPuzzle) return;
    if (!s.writesLevelOnly()) {
      if (!s.frameFlag.empty()) level.flags.set(s.frameFlag, true);
      return;
    }
  }
  // From here p may be null for the kinds that writesLevelOnly() names. Their cases must not touch
  // p, and a new kind that uses p must stay out of that list.
  switch (s.kind) {
    case Step::Kind::PiecesOff: p->setLive(false); break;
    case Step::Kind::Interstitial:
      if (auto* h = level.host()) h->interAdFun();
      break;
    case Step::Kind::SetFlag: level.flags.set(s.name, true); break;
    case Step::Kind::LevelView: level.goView(s.name); break;
    case Step::Kind::HolderFrame:
      if (auto* holder = dynamic_cast<rt::Clip*>(p->parent())) holder->gotoAndStop(s.frame);
      break;
    case Step::Kind::OwnFrame: p->gotoAndStop(s.frame); break;
    case Step::Kind::LevelClip:
      if (auto* c = level.find(s.name))
        if (auto* clip = c->as<rt::Clip>()) clip->gotoAndStop(s.frame);
      break;
    case Step::Kind::Call:
      if (!level.call(s.name)) std::cerr << "puzzle: the level has no method " << s.name << '\n';
      break;
  }
}

// unresolvedIn() calls this on a clip that was never placed, so parts() and pieces() have to
// answer from the row alone. A name found in both sets is listed once.
std::vector<std::string> PuzzleClip::partNames() const {
  std::vector<std::string> out;
  for (const auto& sets : {parts(), pieces()})
    for (const auto& s : sets)
      for (int k = 1; k <= s.count; ++k) {
        std::string n = s.stem + std::to_string(k);
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
      }
  return out;
}

namespace {
void puzzleSymbols(const rt::SymbolDef& s, std::map<std::string, const rt::SymbolDef*>& out, std::set<const rt::SymbolDef*>& seen) {
  // Symbols can be shared between parents; `seen` walks each one once and also ends the recursion
  // if symbols contain each other.
  if (!seen.insert(&s).second) return;
  for (const auto& p : s.children)
    if (p.resolved) {
      if (!p.resolved->className.empty()) out.emplace(p.resolved->className, p.resolved);
      puzzleSymbols(*p.resolved, out, seen);
    }
}
}  // namespace

std::vector<std::string> unresolvedIn(const room::RoomLevel& level) {
  std::vector<std::string> out;
  auto* runtime = rt::Runtime::currentOrNull();
  if (!runtime || !level.symbol()) return out;
  std::map<std::string, const rt::SymbolDef*> classes;
  std::set<const rt::SymbolDef*> seen;
  puzzleSymbols(*level.symbol(), classes, seen);
  for (const auto& [className, sym] : classes) {
    // This instance serves only to learn whether the class is a puzzle and to read its row and
    // part names.
    auto made = runtime->classes.make(className);
    auto* puzzle = dynamic_cast<PuzzleClip*>(made.get());
    if (!puzzle) continue;
    const std::string t = "puzzle '" + className + "'";
    for (const auto& n : puzzle->partNames()) {
      bool found = false;
      for (const auto& p : sym->children) found = found || p.name == n;
      if (!found) out.push_back(t + ": no child '" + n + "'");
    }
    const auto& row = puzzle->row();
    for (const auto& g : row.gate) {
      // The entry "!a38" is looked up as "a38", since a flag that must not hold still has to
      // exist.
      std::string_view bare = !g.empty() && g.front() == '!' ? std::string_view(g).substr(1) : std::string_view(g);
      if (!level.flag(bare)) out.push_back(t + ": no flag '" + std::string(bare) + "'");
    }
    // Flag and view names are looked up ahead of time; a Call name is tried only when its step
    // runs, and runStep() reports a failure.
    for (const auto* steps : {&row.onMatch, &row.handover})
      for (const auto& s : *steps) {
        if (s.kind == Step::Kind::SetFlag && !level.flag(s.name)) out.push_back(t + ": no flag '" + s.name + "'");
        if (s.kind == Step::Kind::LevelView && !level.viewFrame(s.name)) out.push_back(t + ": no view '" + s.name + "'");
      }
  }
  return out;
}

room::ClipRow puzzleHost(std::string className, std::string spot, int item) {
  using namespace room::act;
  // Nothing in these rows leads from frame 2 to 3; a holderFrame(3) step of the puzzle inside does
  // that. Item 7 offers "object7".
  return {std::move(className),
          {{1, {stop(), hotspot(std::move(spot), 2)}},
           {2, {stop()}},
           {3, {stop(), offer("object" + std::to_string(item))}}}};
}

}  // namespace puzzles
