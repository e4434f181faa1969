#include "shell/mainclass.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "runtime/services/digest.h"

namespace shell {

namespace {

rt::Runtime& runtime() { return rt::Runtime::current(); }

// A control the player presses shows the hand cursor.
rt::DisplayObject& inButtonMode(rt::DisplayObject& b) {
  b.buttonMode = true;
  return b;
}

// A stored number as an int, clamped to the int range; nullopt when it is no number.
std::optional<int> storedInt(const std::optional<rt::Value>& v) {
  if (!v) return std::nullopt;
  auto d = rt::asNumber(*v);
  if (!d || std::isnan(*d)) return std::nullopt;
  // The limits are tested before the cast because converting a double outside the int range is
  // undefined. A stored 3e9 reads as INT_MAX, and 2.7 reads as 2.
  if (*d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (*d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(*d);
}

// Passes on whatever number is stored, without a range or finiteness test; storedSelectCnt adds
// those.
std::optional<double> storedReal(const std::optional<rt::Value>& v) {
  if (!v) return std::nullopt;
  return rt::asNumber(*v);
}

// A stored count of open level buttons; one below 1, which would open none, or one that is no
// finite number reads as absent, so a broken record never locks every level.
std::optional<double> storedSelectCnt(const std::optional<rt::Value>& v) {
  auto d = storedReal(v);
  if (!d || !std::isfinite(*d) || *d < 1) return std::nullopt;
  return d;
}

// The level number behind a prefix, as in "scoreFunc12"; nullopt when the rest is no number 1-25.
std::optional<int> suffixNumber(std::string_view name, std::string_view prefix) {
  // A name no longer than the prefix is turned away here, so digits has at least one character and
  // front() below is valid.
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  // Refusing a leading zero gives each level a single spelling: "levl5" yields 5, while "levl05"
  // and "levl0" yield nothing.
  if (digits.front() == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops quietly at the first character that is no digit, so the end must be compared
  // too; otherwise "levl12a" would pass as 12.
  if (ec != std::errc{} || end != digits.data() + digits.size() || n < 1 || n > kLevels) return std::nullopt;
  return n;
}

// Pads to at least two characters and never cuts: 5 becomes "05" and 125 stays "125". A minus sign
// counts as a character, so -5 stays "-5".
std::string twoDigits(long long v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// Less time scores more: 10 seconds give 500000 and 3 give 1666666, the remainder being dropped.
// Times below one second score 0, which also keeps zero out of the division.
int scoreOf(int seconds) { return seconds >= 1 ? 5000000 / seconds : 0; }

Mainclass::Mainclass(Settings settings) : settings_(std::move(settings)), bgClip_(std::make_shared<rt::Clip>()) {
  bgmObj = settings_.musicFile;
  // Screens; frame 2 has no script and frame 8 is never reached.
  addFrameScript(kLoading, [this] { enterLoading(); });
  addFrameScript(kMenu, [this] { enterMenu(); });
  addFrameScript(kLevelSelect, [this] { enterLevelSelect(); });
  addFrameScript(kPlay, [this] { enterPlay(); });
  addFrameScript(kLevelComplete, [this] { enterLevelComplete(); });
  addFrameScript(kTotals, [this] { enterTotals(); });

  rt::Runtime& r = runtime();
  // Ads: the units, and the banner for the whole run.
  bannerID = settings_.bannerID;
  fullID = settings_.fullID;
  videoID = settings_.videoID;
  // Services may be absent, here and throughout this class, so each pointer is tested before use
  // and the app runs on without that service.
  if (r.services.ads) {
    r.services.ads->setUnit(rt::AdKind::Interstitial, fullID);
    r.services.ads->setUnit(rt::AdKind::Video, videoID);
    r.services.ads->showBanner(bannerID, 728, 90);
  }
  // The display set-up runs when the shell joins the stage (joinedStage).
  if (r.services.app) r.services.app->keepAwake(true);
  // The key handler sits on the stage and not on a screen's button, so it does not depend on which
  // frame is shown.
  r.stage().on(rt::EventType::KeyDown, this, &Mainclass::handleKeys);

  // Levels below kFirstRemoteLevel are built in and get neither address nor digest here. A digest
  // left empty in the settings is copied as it is, and startFunc later refuses that level.
  for (int n = kFirstRemoteLevel; n <= kLevels; ++n) {
    URLArray[static_cast<std::size_t>(n)] = moduleAddress(settings_, n);
    digestArray[static_cast<std::size_t>(n)] = settings_.moduleDigests[static_cast<std::size_t>(n)];
  }

  if (r.services.records) sharedObj = r.services.records->open(kRecordName);
  // This first read takes the count of open levels as well; final_refresh later leaves it out.
  readRecord(true);
}

Mainclass::~Mainclass() = default;

void Mainclass::joinedStage() {
  // Only the first arrival on the stage does the display set-up; the base class hears of every
  // one.
  if (!stageSetUp_) initFun2();
  Clip::joinedStage();
}

// ---- helpers --------------------------------------------------------------

rt::Clip* Mainclass::clipNamed(std::string_view childName) const { return child<rt::Clip>(childName); }

// The row of level buttons lies two clips deep. Either may be missing on the current screen, so
// callers must test for null.
rt::Clip* Mainclass::strip() const {
  auto* coml = clipNamed("coml");
  return coml ? coml->child<rt::Clip>("comlevel") : nullptr;
}

void Mainclass::openPage(const std::string& url) {
  auto& b = runtime().services.browser;
  if (!b) return;
  if (!b->open(url, "_blank")) std::fprintf(stderr, "the page %s was not opened\n", url.c_str());
}

void Mainclass::startMusic() {
  if (!runtime().services.sound) return;
  runtime().services.sound->playMusic(bgmObj, 2147483647);
  // This is a count of music starts rather than a handle to a playing sound, and stopping the
  // music does not lower it.
  ++bgSoundChannel;
}

void Mainclass::stopSounds() {
  if (runtime().services.sound) runtime().services.sound->stopAll();
}

// ---- screens ----------------------------------------------------------------

void Mainclass::enterLoading() {
  leavePlayScreen();
  stop();
}

void Mainclass::enterMenu() {
  leavePlayScreen();
  stop();
  if (auto* b = clipNamed("play_btn")) inButtonMode(*b).on(rt::EventType::MouseDown, this, &Mainclass::playfun);
  if (!pauseSoundVar) startMusic();
  else stopSounds();
  // These two handlers belong to the stage and so outlive the menu: music stops and resumes with
  // the app on later screens as well, until enterTotals removes them. Coming back to the menu adds
  // them again.
  runtime().stage().on(rt::EventType::Activate, this, &Mainclass::onActivate);
  runtime().stage().on(rt::EventType::Deactivate, this, &Mainclass::onDeactivate);
  if (auto* b = clipNamed("Rate_mc")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::ratefun2);
  if (auto* s = clipNamed("sound1")) {
    s->stop();  // a picture rests on the frame it shows
    s->buttonMode = true;
    s->on(rt::EventType::Click, this, &Mainclass::muteFunc1);
  }
}

void Mainclass::enterLevelSelect() {
  leavePlayScreen();
  stop();
  if (auto* b = clipNamed("more_btn")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::decorefun);
  // The strip is placed at the page of the current level at once, without a slide. Its x must be
  // an exact kStripX entry, because the arrow handlers recognise the current page by comparing x
  // with that table.
  int page = pageOf(lev);
  auto* s = strip();
  if (s) {
    s->x = kStripX[static_cast<std::size_t>(page)];
    s->y = kStripY;
  }
  setArrows(page);
  if (auto* a = clipNamed("nextlevel")) {
    a->buttonMode = true;
    a->on(rt::EventType::MouseDown, this, &Mainclass::nextfunction);
  }
  if (auto* a = clipNamed("prevlevel")) {
    a->buttonMode = true;
    a->on(rt::EventType::MouseDown, this, &Mainclass::prevlevelfun);
  }
  if (!s) return;
  for (int n = 1; n <= kLevels; ++n) {
    auto* b = s->child<rt::Clip>("levl" + std::to_string(n));
    if (!b) continue;
    b->stop();  // a closed button rests on frame 1
    // Levels up to selectCnt are open. With a count of 3, buttons 1 to 3 show frame 2 and take
    // presses, while button 4 stays closed without a handler.
    if (static_cast<double>(n) > selectCnt) continue;
    b->gotoAndStop(2);
    b->buttonMode = true;
    b->on(rt::EventType::MouseDown, this, &Mainclass::levelSelected);
  }
}

void Mainclass::enterPlay() {
  inPlay_ = true;
  scored_ = false;
  // Entering and leaving the play screen both raise the number. If this entry makes it 5, leaving
  // makes it 6 and the next entry 7, so a delayed step that kept 5 can tell that its visit is
  // over, even when the player is back on the play screen.
  ++attempt_;
  std::uint64_t attempt = attempt_;
  rt::setTimeout(10, [this, attempt] { if (attempt == attempt_ && inPlay_) startFunc(); }, life());
  if (auto* c = clipNamed("loader_mc")) {
    c->visible = true;
    c->gotoAndStop(1);  // the sign says the level is loading until it is shown or has failed
  }
  if (auto* c = clipNamed("ophide")) c->visible = false;
  if (auto* o = clipNamed("options")) {
    o->visible = true;
    o->buttonMode = true;
    o->on(rt::EventType::Click, this, &Mainclass::optionsFunc);
  }
}

void Mainclass::enterLevelComplete() {
  leavePlayScreen();
  stop();
  // Counted before the ad is considered, because videoAdFun acts on even counts only: a visit that
  // brings the count to 2 tries an ad, and the next one, at 3, does not.
  ++videoCnt;
  videoAdFun();
  if (auto* b = clipNamed("nextbtnn")) inButtonMode(*b).on(rt::EventType::MouseDown, this, &Mainclass::nextfunc);
  if (auto* b = clipNamed("Rate_mc")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::ratefun2);
  if (auto* b = clipNamed("more_btn")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::decorefun);
  // The score comes from the field, not from the record, so it is the one scoreFunc just computed
  // even where the record holds another. A level number out of range shows 0 rather than indexing
  // outside the array.
  if (auto* t = child<rt::TextField>("levelscore_txt"))
    t->text = std::to_string(validLevel(lev) ? gameScores[static_cast<std::size_t>(lev)] : 0);
}

void Mainclass::enterTotals() {
  leavePlayScreen();
  stop();
  // Must come first, since the time and score shown below are read from the totals it computes.
  totalScrCalculation();
  // Minutes are not carried into hours: 3725 seconds show as 62:05.
  mint = twoDigits(overallTime / 60);
  sec = twoDigits(overallTime % 60);
  if (auto* b = clipNamed("Again_btn")) inButtonMode(*b).on(rt::EventType::MouseDown, this, &Mainclass::againfunc);
  if (auto* t = child<rt::TextField>("totaltime_mc")) t->text = mint + ":" + sec;
  totalscr_mc = overallScore;
  if (auto* t = child<rt::TextField>("totalscore_mc")) t->text = std::to_string(totalscr_mc);
  removeEventFun();
  if (auto* b = clipNamed("Rate_mc")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::ratefun2);
  if (auto* b = clipNamed("more_btn")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::decorefun);
}

// Does nothing when the play screen is not open, so the other screen scripts can all call it
// first. The flag falls and the attempt number rises before anything is destroyed, so whatever the
// tear-down sets off finds the visit already over.
void Mainclass::leavePlayScreen() {
  if (!inPlay_) return;
  inPlay_ = false;
  ++attempt_;  // a download or load still under way is dropped when it reports
  if (downloadId_ && runtime().services.downloads) runtime().services.downloads->cancel(downloadId_);
  // Zero stands for no download under way.
  downloadId_ = 0;
  // The running level's counter, if the level left it running, counts no further.
  if (validLevel(lev)) stopTimer(lev);
  // The level object goes with the play screen; its own delays and intervals go with it.
  if (auto o = runningLevel_.lock(); o && !o->destroyed()) o->destroy();
  runningLevel_.reset();
  // For a downloaded level this is the same object as runningLevel_, usually destroyed just above,
  // and the test keeps it from being destroyed twice.
  if (module_ && !module_->destroyed()) module_->destroy();
  module_.reset();
}

// ---- moves ------------------------------------------------------------------

void Mainclass::playfun() {
  // Set before the move, because the level page takes its starting page from lev: it opens on the
  // page that holds level 20.
  lev = 20;
  gotoAndStop("levelpage");
}

// Page numbers run against the names: nextlevel leads to a lower page and prevlevel to a higher
// one. Each arrow is hidden at its own end, page 1 or page 7.
void Mainclass::setArrows(int page) {
  if (auto* a = clipNamed("nextlevel")) a->visible = page != 1;
  if (auto* a = clipNamed("prevlevel")) a->visible = page != 7;
}

void Mainclass::slideStrip(int page) {
  auto* s = strip();
  if (!s) return;
  // The arrows already match the target page while the strip still takes a second to reach it.
  setArrows(page);
  rt::tween(*s, 1.0, {.x = kStripX[static_cast<std::size_t>(page)], .y = kStripY});
}

// Finds the page whose x the strip has exactly and slides to the one below, so page 3 goes to page
// 2. Page 1 is not searched, as nothing lies beyond it. While a slide is under way x normally
// matches no entry, and a press then does nothing.
void Mainclass::nextfunction() {
  auto* s = strip();
  if (!s) return;
  for (int p = 2; p <= 7; ++p)
    if (s->x == kStripX[static_cast<std::size_t>(p)]) return slideStrip(p - 1);
}

// The mirror of nextfunction: page 3 goes to page 4, and page 7 is left out of the search.
void Mainclass::prevlevelfun() {
  auto* s = strip();
  if (!s) return;
  for (int p = 1; p <= 6; ++p)
    if (s->x == kStripX[static_cast<std::size_t>(p)]) return slideStrip(p + 1);
}

// One handler serves all level buttons and reads the level from the pressed button's name, so
// "levl7" sets lev to 7. lev must be set before the move, since the play screen starts whatever
// level it names.
void Mainclass::levelSelected(rt::Event& e) {
  if (!e.currentTarget) return;
  auto n = suffixNumber(e.currentTarget->name, "levl");
  if (!n) return;
  lev = *n;
  gotoAndStop("addlevel");
}

void Mainclass::nextfunc() { gotoAndStop("levelpage"); }
void Mainclass::rateFun() { openPage(settings_.appStorePage); }
void Mainclass::decorefun() { openPage(settings_.makerStorePage); }

// ---- level start ------------------------------------------------------------

void Mainclass::startFunc() {
  setOphideVisible(false);
  if (!validLevel(lev)) return;
  if (lev < kFirstRemoteLevel) {
    // A level reads its content at its first start; a broken file leaves the level unmade and
    // the sign up, naming file, symbol and field in the log.
    std::shared_ptr<rt::Clip> level;
    try {
      level = runtime().create("level" + std::to_string(lev));
    } catch (const rt::ContentError& e) {
      return levelFailed(lev, e.what());
    }
    auto* cont = clipNamed("cont_mc");
    if (!level || !cont) return levelFailed(lev, "it cannot start");
    if (auto* c = clipNamed("loader_mc")) c->visible = false;
    bgClip_ = level;
    runningLevel_ = level;
    cont->addChild(level);
    return;
  }
  // A downloaded level.
  int n = lev;
  std::uint64_t attempt = attempt_;
  const std::string& digest = digestArray[static_cast<std::size_t>(n)];
  if (digest.empty()) return levelFailed(n, "it has no digest configured");
  auto& downloads = runtime().services.downloads;
  if (!downloads) return levelFailed(n, "there is no downloader");
  std::weak_ptr<rt::DisplayObject> self = weak();
  downloadId_ = downloads->get(URLArray[static_cast<std::size_t>(n)], [self, n, attempt](const rt::DownloadResult& result) {
    auto keep = self.lock();
    if (!keep || keep->destroyed()) return;
    static_cast<Mainclass*>(keep.get())->onBytesComplete(n, attempt, result);
  });
}

void Mainclass::onBytesComplete(int level, std::uint64_t attempt, const rt::DownloadResult& result) {
  if (attempt != attempt_ || !inPlay_ || level != lev) return;  // the play screen was left meanwhile
  // Cleared at once, so that leaving the play screen later does not cancel a download that has
  // already finished.
  downloadId_ = 0;
  if (!result.ok)
    return levelFailed(level, "the download failed: " + result.error + " (status " + std::to_string(result.status) + ")");
  // The bytes are hashed and compared before loadModule gets them, so a file that differs from the
  // configured digest is not loaded.
  std::string digest = rt::sha256Hex(std::span<const std::uint8_t>(result.bytes));
  if (!rt::sameDigest(digest, digestArray[static_cast<std::size_t>(level)])) return levelFailed(level, "it does not match its digest");
  rt::LoadedModule module = rt::loadModule(result.bytes, moduleShell(level, attempt), "level" + std::to_string(level));
  if (!module.ok()) return levelFailed(level, "its module did not load: " + module.error);
  onChildComplete(level, attempt, std::move(module));
}

void Mainclass::onChildComplete(int level, std::uint64_t attempt, rt::LoadedModule module) {
  if (attempt != attempt_ || !inPlay_) return;
  if (!module.main) return levelFailed(level, "its module has no main clip");
  auto* cont = clipNamed("cont_mc");
  if (!cont) return;
  if (auto* c = clipNamed("loader_mc")) c->visible = false;
  // Both pointers are set before addChild, so that a first frame which leaves the play screen gets
  // this module destroyed as well.
  module_ = module.main;
  runningLevel_ = module.main;
  cont->addChild(module.main);
  if (attempt != attempt_ || !inPlay_) return;  // the module's first frame left the play screen
  startTimer(level);
}

// Builds the table of calls through which a module reaches the shell by name. The score call
// carries the level number, so the module of level 21 is offered scoreFunc21 and no other level's.
rt::ModuleShell Mainclass::moduleShell(int level, std::uint64_t attempt) {
  rt::ModuleShell ms;
  std::weak_ptr<rt::DisplayObject> self = weak();
  // Each member acts only while this attempt's play screen is shown.
  auto guarded = [self, attempt](auto fn) {
    return [self, attempt, fn] {
      // Held until fn returns, so the shell cannot be freed in the middle of the call.
      auto keep = self.lock();
      if (!keep || keep->destroyed()) return;
      auto* m = static_cast<Mainclass*>(keep.get());
      if (m->attempt_ != attempt || !m->inPlay_) return;
      fn(*m);
    };
  };
  ms.functions["scoreFunc" + std::to_string(level)] = guarded([level](Mainclass& m) { m.scoreFunc(level); });
  ms.functions["incFunc"] = guarded([](Mainclass& m) { m.incFunc(); });
  ms.functions["interAdFun"] = guarded([](Mainclass& m) { m.interAdFun(); });
  ms.functions["showOptions"] = guarded([](Mainclass& m) { m.setOptionsVisible(true); });
  ms.functions["hideOptions"] = guarded([](Mainclass& m) { m.setOptionsVisible(false); });
  ms.functions["showOphide"] = guarded([](Mainclass& m) { m.setOphideVisible(true); });
  ms.functions["hideOphide"] = guarded([](Mainclass& m) { m.setOphideVisible(false); });
  ms.functions["escapepage"] = guarded([](Mainclass& m) { m.gotoEscapePage(); });
  // What saves, shows an ad or scores acts once a frame at most, however often a module calls it.
  ms.oncePerFrame = {"scoreFunc" + std::to_string(level), "incFunc", "interAdFun"};
  return ms;
}

// The play screen stays open after a failure: inPlay_ and attempt_ are not touched, so leaving it
// goes through leavePlayScreen as usual.
void Mainclass::levelFailed(int level, const std::string& why) {
  std::fprintf(stderr, "level %d is not loaded: %s\n", level, why.c_str());
  // The sign stays up and says so; the options button still leads out.
  if (auto* c = clipNamed("loader_mc")) {
    c->visible = true;
    c->gotoAndStop("failed");
  }
}

// ---- counters and scores ----------------------------------------------------

void Mainclass::timerFunc(int level) {
  if (!validLevel(level)) return;
  auto& c = timeCounts[static_cast<std::size_t>(level)];
  // The count rests at INT_MAX, because one more increment would overflow.
  if (c < INT_MAX) ++c;
}

void Mainclass::startTimer(int level) {
  if (!validLevel(level)) return;
  // An interval already running is cleared before its id is overwritten; otherwise nothing could
  // stop it and the level would count two seconds for each one. The count itself is not reset, so
  // a level at 40 goes on to 41.
  stopTimer(level);
  tIds[static_cast<std::size_t>(level)] = rt::setInterval(1000, [this, level] { timerFunc(level); }, life());
}

void Mainclass::stopTimer(int level) {
  if (validLevel(level)) rt::clearTimer(tIds[static_cast<std::size_t>(level)]);
}

void Mainclass::scoreFunc(int level) {
  if (!validLevel(level)) return;
  if (level >= 20 && level <= 24) incFunc();
  stopTimer(level);
  if (inPlay_ && level == lev) scored_ = true;  // this attempt's counter stays stopped from here on
  auto i = static_cast<std::size_t>(level);
  gameScores[i] = scoreOf(timeCounts[i]);
  // The score is saved at once, so it outlives an app that ends before the next save. The fields
  // keep the score just computed and the count it came from, so scoring again gives the same
  // score; the next save pulls them back to stored ones as ever.
  const int score = gameScores[i], count = timeCounts[i];
  incFunc();
  gameScores[i] = score;
  timeCounts[i] = count;
}

// ---- saved record -----------------------------------------------------------

void Mainclass::readRecord(bool includeSelectCnt) {
  // A field changes only where the record holds a number for it; without a record, or for a
  // missing entry, it keeps its value.
  if (!sharedObj) return;
  if (includeSelectCnt)
    if (auto v = storedSelectCnt(sharedObj->get("selectCnt"))) selectCnt = *v;
  for (int n = 1; n <= kLevels; ++n)
    if (auto v = storedInt(sharedObj->get("gameScore" + std::to_string(n)))) gameScores[static_cast<std::size_t>(n)] = *v;
  for (int n = 1; n <= kLevels; ++n)
    if (auto v = storedInt(sharedObj->get("timeCount" + std::to_string(n)))) timeCounts[static_cast<std::size_t>(n)] = *v;
}

void Mainclass::incFunc() {
  if (!sharedObj) return;
  // Against the record as stored now: another copy of the game may have saved since, and what it
  // stored first wins as much as what this copy did.
  bool saved = sharedObj->save([this](rt::Record& record) {
    if (selectCnt < 26) {
      if (auto v = storedSelectCnt(record.get("selectCnt"))) selectCnt = *v;
      if (selectCnt < lev + 1) selectCnt = lev + 1;
      record.set("selectCnt", selectCnt);
    }
    auto keep = [&record](std::array<int, kLevels + 1>& fields, const char* prefix) {
      for (int n = 1; n <= kLevels; ++n) {
        int& f = fields[static_cast<std::size_t>(n)];
        if (f <= 0) continue;
        std::string key = prefix + std::to_string(n);
        if (auto v = storedInt(record.get(key))) f = *v;
        record.set(key, static_cast<std::int64_t>(f));
      }
    };
    keep(gameScores, "gameScore");
    keep(timeCounts, "timeCount");
  });
  if (!saved) std::fprintf(stderr, "the record %s was not saved\n", kRecordName);
}

// Puts times and scores back to their stored values but leaves the count of open levels as it is
// in this run.
void Mainclass::final_refresh() { readRecord(false); }

// ---- options panel ----------------------------------------------------------

void Mainclass::optionsFunc() {
  interAdFun();
  std::string label = currentLabel();
  auto* panel = clipNamed("optionsPanel");
  if (!panel) {
    stopTimer(lev);
    return;
  }
  // The backdrop takes every tap meant for the level from the press on, while the panel slides in.
  if (auto* b = clipNamed("optionsBackdrop")) b->visible = true;
  rt::tween(*panel, 0.5, {.x = 600, .y = 350});
  if (auto* b = panel->child<rt::Clip>("walk_mc")) inButtonMode(*b).on(rt::EventType::Click, this, &Mainclass::walkFun);
  if (auto* b = panel->child<rt::Clip>("closeOp")) {
    b->buttonMode = true;
    b->on(rt::EventType::Click, this, &Mainclass::closeOptionsPanel);
  }
  stopTimer(lev);
  if (label == "addlevel")
    if (auto* b = panel->child<rt::Clip>("menuBtn")) {
      b->buttonMode = true;
      b->on(rt::EventType::Click, this, &Mainclass::menuFunc);
    }
  if (auto* s = panel->child<rt::Clip>("sound")) {
    s->buttonMode = true;
    s->on(rt::EventType::Click, this, &Mainclass::muteFunc);
    s->gotoAndStop(soundVar ? 2 : 1);
  }
  if (auto* b = panel->child<rt::Clip>("levelSelectBtn")) {
    b->buttonMode = true;
    b->on(rt::EventType::Click, this, &Mainclass::optionsLevSel);
  }
}

bool Mainclass::levelRunning() const {
  auto o = runningLevel_.lock();
  return inPlay_ && !scored_ && o && !o->destroyed();
}

void Mainclass::closeOptionsPanel() {
  // The counter runs again only under a level that is on screen and not yet scored: a module
  // still downloading has no counter yet (it starts once the module has loaded), and a level
  // whose score call has run counts no further.
  if (levelRunning()) startTimer(lev);
  // The level takes taps again as its counter runs again, while the panel slides away.
  if (auto* b = clipNamed("optionsBackdrop")) b->visible = false;
  if (auto* panel = clipNamed("optionsPanel")) rt::tween(*panel, 0.5, {.x = 600, .y = -1050});
}

void Mainclass::walkFun() {
  if (validLevel(lev)) openPage(settings_.walkthroughPages[static_cast<std::size_t>(lev)]);
}

void Mainclass::menuFunc() {
  // Sounds are stopped before the move because the menu starts the music itself unless muted; in
  // the other order this call could silence it.
  stopSounds();
  gotoAndStop("playPage");
}

void Mainclass::muteFunc() {
  auto* panel = clipNamed("optionsPanel");
  mute(panel ? panel->child<rt::Clip>("sound") : nullptr);
}

void Mainclass::optionsLevSel() { gotoAndStop("levelpage"); }

// ---- ads, music, back key, lifecycle ----------------------------------------

void Mainclass::interAdFun() {
  auto& ads = runtime().services.ads;
  if (!ads) return;
  // Nothing waits for an ad: when none is ready this call only requests one, and a later call can
  // show it.
  if (ads->isReady(rt::AdKind::Interstitial)) ads->show(rt::AdKind::Interstitial);
  else ads->load(rt::AdKind::Interstitial);
}

void Mainclass::videoAdFun() {
  auto& ads = runtime().services.ads;
  if (!ads || videoCnt % 2 != 0) return;
  if (ads->isReady(rt::AdKind::Video)) ads->show(rt::AdKind::Video);
  else ads->load(rt::AdKind::Video);
}

void Mainclass::mute(rt::Clip* toggle) {
  if (!toggle) return;
  // Frame 1 means sound on and frame 2 means muted. pauseSoundVar is what the menu and onActivate
  // consult before starting music, while soundVar sets the picture in the options panel.
  if (toggle->currentFrame() == 1) {
    pauseSoundVar = true;
    toggle->gotoAndStop(2);
    stopSounds();
    soundVar = true;
  } else {
    pauseSoundVar = false;
    toggle->gotoAndStop(1);
    startMusic();
    soundVar = false;
  }
}

void Mainclass::muteFunc1() { mute(clipNamed("sound1")); }

void Mainclass::onActivate() {
  if (!pauseSoundVar) startMusic();
}

void Mainclass::onDeactivate() { stopSounds(); }

void Mainclass::handleKeys(rt::Event& e) {
  if (e.key != rt::Key::Back) return;
  if (auto* d = clipNamed("gamesClose_mc")) {
    runtime().tweens.killOf(*d);  // a fade still running would hide the dialog just shown
    d->alpha = 1;
    d->visible = true;
    d->y = 400;
    if (auto* b = d->getChildByName("backdrop")) b->visible = true;
    if (auto* b = d->child<rt::Clip>("yes_btn")) inButtonMode(*b).on(rt::EventType::MouseDown, this, &Mainclass::yesFunclose1);
    if (auto* b = d->child<rt::Clip>("no_btn")) inButtonMode(*b).on(rt::EventType::MouseDown, this, &Mainclass::noFunclose1);
  }
  e.preventDefault();
}

void Mainclass::yesFunclose1() {
  stopSounds();
  if (runtime().services.app) runtime().services.app->exit();
}

void Mainclass::noFunclose1() {
  auto* d = clipNamed("gamesClose_mc");
  if (!d) return;
  // The screen beneath takes taps again at once; only the dialog itself fades.
  if (auto* b = d->getChildByName("backdrop")) b->visible = false;
  std::weak_ptr<rt::DisplayObject> dialog = d->weak();
  rt::tween(*d, 0.7, {.alpha = 0}, {.onComplete = [dialog] {
              if (auto o = dialog.lock()) {
                o->visible = false;
                o->y = 1650;
              }
            }});
}

void Mainclass::initFun2() {
  if (stageSetUp_) return;
  // Set even when there is no app service, so the set-up is not tried again.
  stageSetUp_ = true;
  if (auto& app = runtime().services.app) {
    app->keepAwake(true);
    app->fullScreenExactFit();
  }
}

// ---- totals screen ----------------------------------------------------------

void Mainclass::totalScrCalculation() {
  // Only levels 1 to 20 enter the totals. A computed score is at most 5000000, but a stored value
  // can be as large as INT_MAX, so the sums are taken in a wider type and clamped at the end.
  long long score = 0, time = 0;
  for (int n = 1; n <= 20; ++n) {
    score += gameScores[static_cast<std::size_t>(n)];
    time += timeCounts[static_cast<std::size_t>(n)];
  }
  auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  overallScore = clampInt(score);
  overallTime = clampInt(time);
}

void Mainclass::againfunc() {
  // Scores and times computed in this run but not kept by the record give way to the stored ones
  // before the menu opens.
  final_refresh();
  stopSounds();
  gotoAndStop("playPage");
}

// Besides taking the music handlers off the stage, this opens the app's store page, so arriving at
// the totals screen does so too.
void Mainclass::removeEventFun() {
  runtime().stage().off(rt::EventType::Activate, this, &Mainclass::onActivate);
  runtime().stage().off(rt::EventType::Deactivate, this, &Mainclass::onDeactivate);
  openPage(settings_.appStorePage);
}

// ---- LevelHost --------------------------------------------------------------

void Mainclass::setOphideVisible(bool shown) {
  if (auto* c = clipNamed("ophide")) c->visible = shown;
}

void Mainclass::setOptionsVisible(bool shown) {
  if (auto* c = clipNamed("options")) c->visible = shown;
}

// The caller may write through the reference. A level out of range gets a scratch value, zeroed on
// each such call, so that write reaches no real level's timer id.
int& Mainclass::tId(int level) {
  if (!validLevel(level)) {
    noTimerScratch_ = 0;
    return noTimerScratch_;
  }
  return tIds[static_cast<std::size_t>(level)];
}

int Mainclass::timeCount(int level) const { return validLevel(level) ? timeCounts[static_cast<std::size_t>(level)] : 0; }

void Mainclass::gotoEscapePage() {
  // Outside the play screen the request is dropped, so a late call cannot pull the player away
  // from another screen.
  if (inPlay_) gotoAndStop("escapepage");
}

// ---- by name ----------------------------------------------------------------

int* Mainclass::intField(std::string_view f) {
  if (auto n = suffixNumber(f, "tId")) return &tIds[static_cast<std::size_t>(*n)];
  if (auto n = suffixNumber(f, "timeCount")) return &timeCounts[static_cast<std::size_t>(*n)];
  if (auto n = suffixNumber(f, "gameScore")) return &gameScores[static_cast<std::size_t>(*n)];
  if (f == "lev") return &lev;
  if (f == "videoCnt") return &videoCnt;
  if (f == "bgSoundChannel") return &bgSoundChannel;
  if (f == "overallScore") return &overallScore;
  if (f == "overallTime") return &overallTime;
  if (f == "totalscr_mc") return &totalscr_mc;
  return nullptr;
}

// The result tells whether the name is known, not whether the operation did anything: "startFunc"
// returns true even when lev is out of range, while "rateFun", which is not in the table, returns
// false.
bool Mainclass::call(std::string_view op) {
  if (auto n = suffixNumber(op, "timerFunc")) return timerFunc(*n), true;
  if (auto n = suffixNumber(op, "scoreFunc")) return scoreFunc(*n), true;
  struct Named { std::string_view name; void (Mainclass::*fn)(); };
  static constexpr Named ops[] = {
      {"incFunc", &Mainclass::incFunc}, {"final_refresh", &Mainclass::final_refresh},
      {"interAdFun", &Mainclass::interAdFun}, {"videoAdFun", &Mainclass::videoAdFun},
      {"startFunc", &Mainclass::startFunc}, {"optionsFunc", &Mainclass::optionsFunc},
      {"closeOptionsPanel", &Mainclass::closeOptionsPanel}, {"walkFun", &Mainclass::walkFun},
      {"menuFunc", &Mainclass::menuFunc}, {"optionsLevSel", &Mainclass::optionsLevSel},
      {"totalScrCalculation", &Mainclass::totalScrCalculation}, {"againfunc", &Mainclass::againfunc},
      {"playfun", &Mainclass::playfun}, {"nextfunc", &Mainclass::nextfunc},
      {"nextfunction", &Mainclass::nextfunction}, {"prevlevelfun", &Mainclass::prevlevelfun},
      {"escapepage", &Mainclass::gotoEscapePage},
  };
  for (const auto& o : ops)
    if (o.name == op) return (this->*o.fn)(), true;
  return false;
}

}  // namespace shell
