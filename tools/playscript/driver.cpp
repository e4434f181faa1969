/*
 * Runs play scripts against a running game: each line is a command that feeds input, lets game
 * time pass or checks what the game shows and holds. Driver::run takes the lines in order and
 * hands them to command, which finds objects by slash-separated names. A tap, press or drag needs
 * exactly one visible match, and its starting point must really hit that object. Whatever does not
 * hold is thrown as an exception, and run turns the first one into a message with file and line
 * and stops. What depends on the game, such as starting it or reading its labels, comes through
 * hooks, and a command whose hook is not set fails.
 */
#include "playscript/driver.h"

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

namespace driver {

namespace {

// Being noreturn, it lets num and yesNo end in a call to it without a return value. Driver::run
// catches the exception and adds the file name and line number.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// Runs of blanks count as one gap and a carriage return counts as a blank, so scripts with Windows
// line ends work. There is no quoting: an object name with a space in it cannot be written.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

double num(const std::string& s) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    // stod stops at the first character it cannot use, so "12px" gives 12 with 2 of 4 characters
    // used and is refused here. It also accepts "inf" and "nan", which the finite check turns
    // away.
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  fail("not a number: " + s);
}

// A frame number as the script writes it: digits only, within what a clip can have.
int frameNumber(const std::string& s) {
  // Nine digits reach at most 999999999, which fits an int, so stoi cannot overflow. The caller
  // has already made sure that there are digits and nothing else.
  if (s.size() > 9) fail("frame number out of range: " + s);
  return std::stoi(s);
}

bool isComment(const std::string& line) {
  auto hash = line.find('#');
  // The hash must be the first character that is not a blank. One further along belongs to the
  // command, so a remark after a command is not cut off.
  return hash != std::string::npos && line.find_first_not_of(" \t") == hash;
}

// Game time a single wait may cover; a longer one is a slip of the script, not a test.
constexpr double kMaxWaitMs = 24.0 * 60 * 60 * 1000;

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') { parts.push_back(cur); cur.clear(); }
    else cur += c;
  }
  // The last part has no slash after it and is added here, so a path without slashes gives one
  // part.
  parts.push_back(cur);
  return parts;
}

// Every object named `name` below `from`, skipping invisible subtrees when asked.
void collect(rt::DisplayObject& from, const std::string& name, bool visibleOnly, std::vector<rt::DisplayObject*>& out) {
  auto* c = dynamic_cast<rt::Container*>(&from);
  if (!c) return;
  for (const auto& ch : c->children()) {
    // Leaves out the whole subtree: a child marked visible inside a hidden parent is not on show
    // either.
    if (visibleOnly && !ch->visible) continue;
    if (ch->name == name) out.push_back(ch.get());
    // Goes on below a match too, so an object nested in another of the same name is also found.
    // `from` itself is never tested, just what lies beneath it.
    collect(*ch, name, visibleOnly, out);
  }
}

std::vector<rt::DisplayObject*> resolve(rt::Stage& stage, const std::string& path, bool visibleOnly) {
  std::vector<rt::DisplayObject*> at{&stage};
  for (const auto& part : split(path)) {
    std::vector<rt::DisplayObject*> next;
    // Each part is looked for at any depth below the matches of the part before, so "a/b" also
    // finds a b several levels inside a. A part without a match leaves the list empty, and the
    // result stays empty.
    for (auto* a : at) collect(*a, part, visibleOnly, next);
    // An object reached along two routes is still one object.
    std::sort(next.begin(), next.end());
    // unique removes equal neighbours only, hence the sort. With an a inside another a, the b
    // within is reached from both and would otherwise look ambiguous. The result stands in address
    // order, which says nothing about what is drawn in front.
    next.erase(std::unique(next.begin(), next.end()), next.end());
    at = std::move(next);
  }
  return at;
}

std::string fmt(rt::Point p) {
  std::ostringstream o;
  o << "(" << std::round(p.x * 10) / 10 << ", " << std::round(p.y * 10) / 10 << ")";
  return o.str();
}

bool isInside(const rt::DisplayObject* hit, const rt::DisplayObject& o) {
  // Climbs from the object hit to its ancestors, so a hit on o or on anything inside it counts. A
  // null hit gives false.
  for (const rt::DisplayObject* h = hit; h; h = h->parent())
    if (h == &o) return true;
  return false;
}

bool yesNo(const std::string& s) {
  if (s == "yes") return true;
  if (s == "no") return false;
  fail("expected yes or no, found " + s);
}

}  // namespace

std::string pathOf(const rt::DisplayObject& o) {
  std::string p;
  // Builds the path from the object upwards and stops before the topmost ancestor, so the stage
  // never appears in it: comlevel inside coml gives "coml/comlevel".
  for (const rt::DisplayObject* d = &o; d && d->parent(); d = d->parent())
    p = (d->name.empty() ? std::string("(unnamed)") : d->name) + (p.empty() ? "" : "/" + p);
  return p.empty() ? "(stage)" : p;
}

rt::DisplayObject& Driver::findVisible(const std::string& path) {
  auto shown = resolve(rt_.stage(), path, true);
  // Only what is at least partly on the stage: a panel parked out of sight never competes.
  const rt::Rect stageRect = rt::Rect::of(0, 0, rt::kStageWidth, rt::kStageHeight);
  std::vector<rt::DisplayObject*> found;
  for (auto* f : shown) {
    rt::Rect b = f->getBounds(nullptr);
    // Being partly on the stage is enough to be found; whether the point to press can be reached
    // is left to reachable.
    if (!b.empty && b.intersects(stageRect)) found.push_back(f);
  }
  // Told apart from the next case so that the script's writer learns that the name was right and
  // the place was not.
  if (found.empty() && !shown.empty()) fail(path + " is shown but lies off the stage: " + pathOf(*shown.front()));
  if (found.empty()) fail("no visible object " + path);
  if (found.size() > 1) {
    std::string all;
    for (auto* f : found) all.append(" ").append(pathOf(*f));
    fail(path + " fits " + std::to_string(found.size()) + " visible objects:" + all);
  }
  return *found.front();
}

rt::DisplayObject* Driver::findAny(const std::string& path) {
  auto found = resolve(rt_.stage(), path, false);
  // No match is an answer here and not a failure, which lets "expect visible x no" hold for an
  // object that does not exist.
  if (found.empty()) return nullptr;
  if (found.size() > 1) {
    // Prefer the one that is shown, if exactly one is.
    std::vector<rt::DisplayObject*> shown;
    for (auto* f : found)
      if (f->visibleOnStage()) shown.push_back(f);
    if (shown.size() == 1) return shown.front();
    std::string all;
    for (auto* f : found) all.append(" ").append(pathOf(*f));
    fail(path + " fits " + std::to_string(found.size()) + " objects:" + all);
  }
  return found.front();
}

rt::Point Driver::centreOf(rt::DisplayObject& o) {
  rt::Rect b = o.getBounds(nullptr);
  // A clip without any drawing has no centre, so a press on it could not be aimed.
  if (b.empty) fail(pathOf(o) + " draws nothing to press");
  return b.centre();
}

void Driver::reachable(rt::DisplayObject& o, rt::Point p, const std::string& what) {
  if (p.x < 0 || p.y < 0 || p.x > rt::kStageWidth || p.y > rt::kStageHeight)
    fail(what + ": " + pathOf(o) + " at " + fmt(p) + " is off the stage");
  // Asks the input code itself what the point would hit, so a cover lying over the object makes
  // the step fail instead of passing unnoticed.
  rt::DisplayObject* hit = rt::Input::hitTarget(rt_.stage(), p);
  if (!isInside(hit, o)) {
    // A target further up may be the object itself taking the pointer for its children.
    fail(what + ": the point " + fmt(p) + " of " + pathOf(o) + " lands on " + (hit ? pathOf(*hit) : std::string("nothing")));
  }
}

void Driver::pressAt(rt::Point p) {
  // The pointer is moved first, so the press comes at a place where the pointer already stands.
  // The frame afterwards lets the game react before the next step.
  rt_.input.pointerMove(p);
  rt_.input.pointerDown(p);
  frame();
}

void Driver::moveTo(rt::Point p) {
  rt_.input.pointerMove(p);
  frame();
}

void Driver::release() {
  // Lets go wherever the last move left the pointer, so a release needs no position of its own.
  rt_.input.pointerUp(rt_.input.pointer());
  frame();
}

void Driver::dragTo(rt::Point from, rt::Point to) {
  pressAt(from);
  // Ten steps with a frame each, so the game sees a path and not one jump: from x 0 to x 100 the
  // pointer passes 10, 20 and so on up to 100.
  for (int i = 1; i <= 10; ++i)
    moveTo({from.x + (to.x - from.x) * i / 10.0, from.y + (to.y - from.y) * i / 10.0});
  release();
}

void Driver::command(const std::string& line) {
  auto w = words(line);
  if (w.empty()) return;
  const std::string& c = w[0];
  auto need = [&](std::size_t n) {
    // n counts the command word as well, so the message names one less. Surplus words are not
    // refused.
    if (w.size() < n) fail(c + ": expected " + std::to_string(n - 1) + " arguments");
  };
  if (c == "boot") {
    if (!hooks_.boot) fail("boot: this driver has no game to start");
    hooks_.boot(rt_);
    // Without a way to ask whether the menu stands, starting the game is taken as enough.
    if (!hooks_.booted) return;
    // 1800 frames, 30 seconds at 60 frames a second. The question comes before each frame, so a
    // game already at its menu loses no time.
    for (int i = 0; i < 60 * 30; ++i) {
      if (hooks_.booted(rt_)) return;
      frame();
    }
    fail("boot: the menu did not stand within 30 seconds");
  } else if (c == "tap") {
    need(2);
    auto& o = findVisible(w[1]);
    // The point is fixed before the press, so the release comes at the same place even if the
    // press moves or removes the object.
    rt::Point p = centreOf(o);
    reachable(o, p, "tap " + w[1]);
    pressAt(p);
    release();
  } else if (c == "press") {
    need(2);
    auto& o = findVisible(w[1]);
    rt::Point p = centreOf(o);
    if (w.size() >= 4) {
      rt::Point origin = o.localToGlobal({0, 0});
      // The offset is added after the origin has been turned into stage coordinates, so it counts
      // in stage units whatever the scale of the object. The pointer stays down until a release.
      p = {origin.x + num(w[2]), origin.y + num(w[3])};
    }
    reachable(o, p, "press " + w[1]);
    pressAt(p);
  } else if (c == "move") {
    need(3);
    // The number of words picks the form: "move 100 200" is a place on the stage, "move knob 5 0"
    // lies 5 to the right of the knob's origin. Neither is tested for reach, since a drag may pass
    // over anything.
    if (w.size() >= 4) {
      auto& o = findVisible(w[1]);
      rt::Point origin = o.localToGlobal({0, 0});
      moveTo({origin.x + num(w[2]), origin.y + num(w[3])});
    } else {
      moveTo({num(w[1]), num(w[2])});
    }
  } else if (c == "release") {
    release();
  } else if (c == "drag") {
    need(4);
    auto& o = findVisible(w[1]);
    rt::Point from = centreOf(o);
    reachable(o, from, "drag " + w[1]);
    if (w[2] == "to") {
      // The target's centre is taken before the drag begins; a target that moves in the meantime
      // is not followed.
      rt::Point to = centreOf(findVisible(w[3]));
      dragTo(from, to);
    } else if (w[2] == "by") {
      need(5);
      dragTo(from, {from.x + num(w[3]), from.y + num(w[4])});
    } else {
      fail("drag: expected 'to' or 'by'");
    }
  } else if (c == "tapat") {
    need(3);
    // Presses whatever lies at the point, or nothing, with no test of reach: the way to press bare
    // stage.
    rt::Point p{num(w[1]), num(w[2])};
    pressAt(p);
    release();
  } else if (c == "wait") {
    need(2);
    double ms = num(w[1]);
    if (ms < 0) fail("wait: a negative time");
    // The limit is 86400000 ms; a wait of exactly that length still passes.
    if (ms > kMaxWaitMs) fail("wait: more than a day of game time");
    rt_.advance(ms);
  } else if (c == "tilt") {
    need(4);
    rt_.input.accelerometer(num(w[1]), num(w[2]), num(w[3]));
    frame();
  } else if (c == "key") {
    need(2);
    if (w[1] != "back") fail("key: only 'back' is known");
    rt_.input.key(rt::Key::Back);
    frame();
  } else if (c == "seed") {
    need(2);
    double n = num(w[1]);
    // 9007199254740992 is 2 to the power 53. Up to there a double holds every whole number, so the
    // conversion below keeps the seed exactly as written.
    if (n < 0 || n != std::floor(n) || n > 9007199254740992.0) fail("seed: expected a whole number from 0");
    rt_.uniform = rt::seededUniform(static_cast<std::uint64_t>(n));
  } else if (c == "shot") {
    need(2);
    std::string why;
    // Drawing is optional in the runtime; a script that asks for a picture without it fails rather
    // than going on with no picture.
    if (!rt_.shot) fail("shot: no renderer");
    if (!rt_.shot(rt_.stage(), w[1], why)) fail("shot: " + why);
  } else if (c == "expect") {
    need(3);
    const std::string& what = w[1];
    // With three words the question is about the shell's label, with four about a named clip.
    if (what == "frame" && w.size() == 3) {
      if (!hooks_.shellLabel) fail("expect frame: no shell");
      std::string found = hooks_.shellLabel(rt_);
      if (found != w[2]) fail("expect frame " + w[2] + ": the shell stands on \"" + found + "\"");
    } else if (what == "frame") {
      need(4);
      auto* o = findAny(w[2]);
      auto* clip = o ? o->as<rt::Clip>() : nullptr;
      if (!clip) fail("expect frame: no clip " + w[2]);
      // A word of digits is compared as a frame number, anything else as a label, so a label made
      // of digits alone cannot be asked for.
      bool numeric = w[3].find_first_not_of("0123456789") == std::string::npos;
      if (numeric ? clip->currentFrame() != frameNumber(w[3]) : clip->currentLabel() != w[3])
        fail("expect frame " + w[2] + " " + w[3] + ": it stands on frame " + std::to_string(clip->currentFrame()) +
             " \"" + clip->currentLabel() + "\"");
    } else if (what == "view") {
      if (!hooks_.levelView) fail("expect view: no level hook");
      auto v = hooks_.levelView(rt_);
      if (!v) fail("expect view " + w[2] + ": no level is running");
      if (*v != w[2]) fail("expect view " + w[2] + ": the level stands on \"" + *v + "\"");
    } else if (what == "visible") {
      need(4);
      bool want = yesNo(w[3]);
      auto* o = findAny(w[2]);
      // Shown as a person sees it: visible with all its ancestors, and not wholly off the stage.
      const rt::Rect b = o ? o->getBounds(nullptr) : rt::Rect{};
      // Empty bounds do not count as off the stage: a visible object that draws nothing is shown
      // for this check, though findVisible would not offer it for a tap.
      const bool offStage = !b.empty && !b.intersects(rt::Rect::of(0, 0, rt::kStageWidth, rt::kStageHeight));
      bool shown = o && o->visibleOnStage() && !offStage;
      if (shown != want)
        fail("expect visible " + w[2] + " " + w[3] + ": " +
             (o ? (shown ? "it is shown" : offStage ? "it lies off the stage" : "it is hidden") : "there is no such object"));
    } else if (what == "text") {
      auto* o = findAny(w[2]);
      auto* t = o ? o->as<rt::TextField>() : nullptr;
      if (!t) fail("expect text: no text field " + w[2]);
      // The rest of the line after the path is the text.
      std::size_t at = line.find(w[2], line.find("text") + 4) + w[2].size();
      std::string want = at < line.size() ? line.substr(at) : "";
      // With nothing after the path, want is empty and stays so, which is how a script expects an
      // empty field.
      want.erase(0, want.find_first_not_of(" \t"));
      want.erase(want.find_last_not_of(" \t\r") + 1);
      if (t->text != want) fail("expect text " + w[2] + " \"" + want + "\": found \"" + t->text + "\"");
    } else if (what == "record") {
      need(4);
      if (!hooks_.record) fail("expect record: no saved record");
      auto rec = hooks_.record(rt_);
      // A missing record is treated like one without the key, so "absent" holds for both.
      auto v = rec ? rec->get(w[2]) : std::nullopt;
      // "absent" and "present" are taken as questions, so a stored text that reads the same cannot
      // be asked for by value.
      if (w[3] == "absent") {
        if (v) fail("expect record " + w[2] + " absent: it holds " + rt::describe(*v));
      } else if (w[3] == "present") {
        if (!v) fail("expect record " + w[2] + " present: it is absent");
      } else if (!v) {
        fail("expect record " + w[2] + " " + w[3] + ": it is absent");
      } else if (rt::describe(*v) != w[3]) {
        fail("expect record " + w[2] + " " + w[3] + ": it holds " + rt::describe(*v));
      }
    } else if (what == "interstitials") {
      // The interstitial requests the ad service has had since the start: each shows one or loads one.
      need(3);
      auto* ads = dynamic_cast<rt::RecordingAds*>(rt_.services.ads.get());
      if (!ads) fail("expect interstitials: the ad service records nothing");
      long n = 0;
      for (const auto& call : ads->calls)
        if (call == "interstitial show" || call == "interstitial load") ++n;
      if (static_cast<double>(n) != num(w[2])) fail("expect interstitials " + w[2] + ": found " + std::to_string(n));
    } else if (what == "seconds") {
      // The seconds the shell has counted of level N, its counter running or not.
      need(4);
      if (!hooks_.seconds) fail("expect seconds: no shell");
      double level = num(w[2]);
      // The range is tested before the cast, since turning a double too big for an int into one is
      // undefined. A level such as 2.5 ends as having no count and fails below.
      auto n = level == std::floor(level) && level >= 1 && level <= 1000 ? hooks_.seconds(rt_, static_cast<int>(level)) : std::nullopt;
      if (!n) fail("expect seconds " + w[2] + ": the shell has no level " + w[2]);
      if (*n != num(w[3])) fail("expect seconds " + w[2] + " " + w[3] + ": found " + std::to_string(*n));
    } else if (what == "opened") {
      // The page the browser was last asked to open.
      need(3);
      auto* browser = dynamic_cast<rt::RecordingBrowser*>(rt_.services.browser.get());
      if (!browser) fail("expect opened: the browser records nothing");
      // Has to come before the comparison, because back on an empty list is undefined.
      if (browser->opened.empty()) fail("expect opened " + w[2] + ": no page was opened");
      if (browser->opened.back().first != w[2]) fail("expect opened " + w[2] + ": the last page opened is " + browser->opened.back().first);
    } else if (what == "flag") {
      need(4);
      if (!hooks_.flag) fail("expect flag: no level hook");
      auto f = hooks_.flag(rt_, w[2]);
      // f tells whether the flag exists and *f its value; a misspelt flag fails here instead of
      // passing for "no".
      if (!f) fail("expect flag " + w[2] + ": the running level has no such flag");
      if (*f != yesNo(w[3])) fail("expect flag " + w[2] + " " + w[3] + ": it is " + (*f ? "yes" : "no"));
    } else {
      fail("expect: unknown kind " + what);
    }
  } else {
    fail("unknown command " + c);
  }
}

// Tells a script with something to run from one of blank lines and comments, which Driver::run
// would go through without doing anything and report as passed.
bool holdsCommand(const std::string& script) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (!isComment(line) && !words(line).empty()) return true;
  return false;
}

bool Driver::run(const std::string& script, const std::string& fileName, std::ostream& err) {
  std::istringstream in(script);
  std::string line;
  // Counts comment and blank lines too, so the number in the message is the line's number in the
  // file.
  for (int n = 1; std::getline(in, line); ++n) {
    if (isComment(line)) continue;
    try {
      command(line);
    } catch (const std::exception& e) {
      err << fileName << ":" << n << ": " << e.what() << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace driver
