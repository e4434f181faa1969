// Counters, scores and the saved record across level ends.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "runtime/services/file_record_store.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Checks how the seconds of a level become a score, and how both reach the saved record and come
// back. A level ends with incFunc, which saves, and scoreFunc, which scores, in an order that
// depends on the level. A save stores what is absent and pulls the fields back to what is stored,
// so a first result outlasts later ones. Time is virtual: startLevel itself takes 50 ms, and many
// tests advance by an extra half second to stay clear of the next tick.
TEST(Scores, AreFiveMillionOverTheSeconds) {
  // The quotient is cut, not rounded: 5000000 / 7 = 714285.7 gives 714285. One second more than
  // 5000000 already gives 0, as do zero and negative counts.
  struct Case { int seconds, score; } cases[] = {{0, 0}, {1, 5000000}, {3, 1666666}, {7, 714285}, {300, 16666}, {5000001, 0}, {-4, 0}};
  for (auto c : cases) EXPECT_EQ(shell::scoreOf(c.seconds), c.score) << c.seconds;
}

TEST(Scores, ALevelThatSavesFirstHasItsScoreStoredAtOnce) {
  ShellRun run;
  run.toMenu();
  run.startLevel(1);
  run.runtime.advance(300500);
  ASSERT_EQ(run.m->timeCounts[1], 300);
  run.play("tap exit_btn\nwait 500\nexpect frame escapepage\nexpect text levelscore_txt 16666\n"
           "expect record selectCnt 25\nexpect record timeCount1 300\n");
  // Stored right after the score was computed, not only at the next level's end.
  EXPECT_EQ(run.stored("gameScore1"), "16666");
  EXPECT_EQ(run.stored("timeCount1"), "300");

  // Again in the same run, counting on to 450: the stored count wins, the score stays.
  run.play("tap nextbtnn\n");
  // The count runs on from 300, so 150 ticks make 450. This level saves before it scores: the save
  // puts 300 back, and the score is again 5000000 / 300 = 16666 instead of 11111.
  run.startLevel(1);
  run.runtime.advance(150000);
  EXPECT_EQ(run.m->timeCounts[1], 450);
  run.play("tap exit_btn\nwait 500\nexpect text levelscore_txt 16666\nexpect record timeCount1 300\n");
  EXPECT_EQ(run.m->timeCounts[1], 300);
}

TEST(Scores, ALevelThatScoresFirstShowsTheStoredScore) {
  ShellRun run({{"gameScore8", std::int64_t{25000}}, {"timeCount8", std::int64_t{200}}});
  run.toMenu();
  run.startLevel(8);
  // Ten ticks on top of the stored 200 make 210. Level 8 scores first, which would give 5000000 /
  // 210 = 23809, but the save that follows brings back 25000 and 200 before the text is shown.
  run.runtime.advance(10500);
  ASSERT_EQ(run.m->timeCounts[8], 210);
  run.play("tap exit_btn\nwait 500\nexpect text levelscore_txt 25000\nexpect record gameScore8 25000\n");
  EXPECT_EQ(run.m->timeCounts[8], 200);
}

TEST(Scores, APartialCountStoredByAnotherLevelStays) {
  ShellRun run;
  run.toMenu();
  run.startLevel(3);
  run.runtime.advance(50500);
  // With the 600 ms wait the clock passes 51 seconds since the start, yet the count stays at 50:
  // time spent with the options open is not counted.
  run.play("tap options\nwait 600\ntap menuBtn\nexpect frame playPage\n");
  EXPECT_EQ(run.m->timeCounts[3], 50);
  run.startLevel(1);
  // The save at level 1's end covers the fields of the other levels too, so level 3's unfinished
  // 50 goes into the record.
  run.play("wait 2000\ntap exit_btn\nwait 500\nexpect record timeCount3 50\n");
  // Level 3 later: 100,000 whatever its count reached meanwhile.
  run.play("tap nextbtnn\n");
  run.startLevel(3);
  // The count climbs to about 80, then the save returns it to the stored 50, and 5000000 / 50 =
  // 100000.
  run.runtime.advance(30000);
  run.play("tap exit_btn\nwait 500\nexpect text levelscore_txt 100000\n");
}

TEST(Scores, ScoringAgainComputesTheSameScore) {
  // With no count stored yet, and with a stored one that this run's count has gone past: the
  // save inside the first call leaves the count it scored alone.
  struct Case { rt::Record::Map record; int seconds, score; } cases[] = {
      {{}, 7, 714285}, {{{"timeCount4", std::int64_t{2}}}, 9, 555555}};
  for (const Case& c : cases) {
    ShellRun run(c.record);
    run.toMenu();
    run.startLevel(4);
    run.runtime.advance(7500);
    run.m->scoreFunc(4);
    EXPECT_EQ(run.m->gameScores[4], c.score);
    run.runtime.advance(3000);
    EXPECT_EQ(run.m->timeCounts[4], c.seconds);  // the counter stays stopped
    EXPECT_TRUE(run.m->call("scoreFunc4"));
    EXPECT_EQ(run.m->gameScores[4], c.score);
  }
}

TEST(Scores, LevelsTwentyToTwentyFourSaveBeforeTheyStop) {
  // 19 and 25 lie just outside the range that saves one extra time, 20 and 24 are its two ends.
  for (int n : {19, 20, 24, 25}) {
    ShellRun run;
    run.toMenu();
    run.m->lev = n;
    run.m->timeCounts[static_cast<std::size_t>(n)] = 9;
    run.m->scoreFunc(n);
    // Either way the record holds the count and the score now.
    EXPECT_EQ(run.stored("timeCount" + std::to_string(n)), "9") << n;
    EXPECT_EQ(run.stored("gameScore" + std::to_string(n)), "555555") << n;
    // The number of flushes is the only visible difference: two for 20 to 24, one for the others.
    EXPECT_EQ(run.memory().flushes, n >= 20 && n <= 24 ? 2 : 1) << n;
  }
}

TEST(Record, SavesStoreOnlyWhatIsAbsentAndPullFieldsBack) {
  ShellRun run({{"gameScore2", std::int64_t{100}}, {"timeCount2", std::int64_t{50000}}});
  run.toMenu();
  // The preset holds no selectCnt, so the field starts at 25; with lev at 25 too, the save below
  // raises it.
  run.m->lev = 25;
  run.m->gameScores[2] = 7;       // stored already: pulled back to 100
  run.m->timeCounts[2] = 60000;
  run.m->timeCounts[9] = 12;      // absent: stored as it is
  run.m->gameScores[10] = 0;      // 0: not stored
  run.m->incFunc();
  EXPECT_EQ(run.m->gameScores[2], 100);
  EXPECT_EQ(run.m->timeCounts[2], 50000);
  EXPECT_EQ(run.stored("timeCount9"), "12");
  EXPECT_EQ(run.stored("gameScore10"), std::nullopt);
  // Saved while lev is 25: selectCnt rises to 26 once; later saves leave it alone.
  EXPECT_EQ(run.stored("selectCnt"), "26");
  run.m->lev = 3;
  run.m->selectCnt = 26;
  run.m->incFunc();
  EXPECT_EQ(run.stored("selectCnt"), "26");
}

TEST(Record, NoRecordAnEmptyOneAndOneOfNullsStartAlike) {
  rt::Record::Map nulls{{"selectCnt", rt::Value{}}};
  for (int n = 1; n <= 25; ++n) {
    nulls["gameScore" + std::to_string(n)] = rt::Value{};
    nulls["timeCount" + std::to_string(n)] = rt::Value{};
  }
  // A selectCnt that would open no level button reads as absent too.
  auto withSelectCnt = [](double v) { return [v] { return std::make_unique<ShellRun>(rt::Record::Map{{"selectCnt", v}}); }; };
  struct Case { const char* what; std::function<std::unique_ptr<ShellRun>()> make; } cases[] = {
      {"no record", [] { return std::make_unique<ShellRun>(kNoRecord); }},
      {"an empty record", [] { return std::make_unique<ShellRun>(rt::Record::Map{}); }},
      {"a record of nulls", [&] { return std::make_unique<ShellRun>(nulls); }},
      {"selectCnt 0", withSelectCnt(0)},
      {"selectCnt 0.5", withSelectCnt(0.5)},
      {"selectCnt 0.999", withSelectCnt(0.999)},
      {"selectCnt 1e-300", withSelectCnt(1e-300)},
      {"selectCnt -4", withSelectCnt(-4)},
      {"selectCnt nan", withSelectCnt(std::nan(""))},
      {"selectCnt inf", withSelectCnt(INFINITY)},
      {"selectCnt -inf", withSelectCnt(-INFINITY)},
  };
  for (const auto& c : cases) {
    auto run = c.make();
    EXPECT_EQ(run->m->selectCnt, 25) << c.what;
    for (int n = 1; n <= 25; ++n) {
      EXPECT_EQ(run->m->gameScores[static_cast<std::size_t>(n)], 0) << c.what << " " << n;
      EXPECT_EQ(run->m->timeCounts[static_cast<std::size_t>(n)], 0) << c.what << " " << n;
    }
    // The first save of the run writes the same keys either way.
    run->toMenu();
    run->startLevel(2);
    run->runtime.advance(2500);
    run->play("tap exit_btn\nwait 500\nexpect text levelscore_txt 2500000\n");
    EXPECT_EQ(run->stored("selectCnt"), "25") << c.what;
    EXPECT_EQ(run->stored("timeCount2"), "2") << c.what;
    EXPECT_EQ(run->stored("gameScore2"), "2500000") << c.what;
  }
}

TEST(Record, AFailedFlushIsLoggedAndTheNextSaveWritesEverything) {
  ShellRun run;
  run.toMenu();
  // From here a save changes the record in memory but does not reach the store, so the score text
  // is right while stored() finds nothing.
  run.memory().failFlushes = true;
  run.startLevel(2);
  run.runtime.advance(4500);
  testing::internal::CaptureStderr();
  run.play("tap exit_btn\nwait 500\nexpect text levelscore_txt 1250000\n");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("the record Porlen was not saved"), std::string::npos) << log;
  EXPECT_EQ(run.stored("timeCount2"), std::nullopt);
  run.memory().failFlushes = false;
  // Level 5 ends at once with a count of 0; its save is there to show that level 2's values were
  // kept and go out with the next flush that works.
  run.play("tap nextbtnn\n");
  run.startLevel(5);
  run.play("tap exit_btn\nwait 500\n");
  EXPECT_EQ(run.stored("timeCount2"), "4");
  EXPECT_EQ(run.stored("gameScore2"), "1250000");
  EXPECT_EQ(run.stored("selectCnt"), "25");
}

// Two copies of the game on one save folder, saving at the same moments, each its own levels
// and both level 5: neither loses what the other stored, and level 5 keeps the count and score
// stored before either started.
TEST(Record, TwoCopiesSavingAtOnceLoseNothing) {
  std::string pattern = (std::filesystem::temp_directory_path() / "two-copies-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  {
    rt::FileRecordStore store(folder);
    auto rec = store.open(shell::kRecordName);
    rec->set("timeCount5", std::int64_t{7});
    rec->set("gameScore5", std::int64_t{714285});
    ASSERT_TRUE(rec->flush());
  }
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t copies[2];
  for (int copy = 0; copy < 2; ++copy) {
    copies[copy] = ::fork();
    ASSERT_GE(copies[copy], 0);
    if (copies[copy] > 0) continue;
    ::close(go[1]);
    // Each waits for the other as long as a loaded machine may need, where the game gives up
    // after two seconds: a save that waits in vain would fail the test for the machine's sake.
    ShellRun run(WithRecords(std::make_unique<rt::FileRecordStore>(folder, std::chrono::minutes(1))));
    char start;
    if (::read(go[0], &start, 1) != 0) ::_exit(2);  // both start when the pipe closes
    // Each level saves and scores, which saves again; every save writes all the copy knows.
    for (int n = 1 + copy; n <= 25; n += 2)
      for (int level : {n, 5}) {
        run.m->lev = level;
        run.m->timeCounts[static_cast<std::size_t>(level)] = 100 + level;
        run.m->incFunc();
        run.m->scoreFunc(level);
      }
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t p : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  rt::FileRecordStore store(folder);
  auto rec = store.open(shell::kRecordName);
  auto stored = [&](const std::string& key) { return rec->has(key) ? rt::describe(*rec->get(key)) : "absent"; };
  for (int n = 1; n <= 25; ++n) {
    const int count = n == 5 ? 7 : 100 + n;
    EXPECT_EQ(stored("timeCount" + std::to_string(n)), std::to_string(count)) << n;
    EXPECT_EQ(stored("gameScore" + std::to_string(n)), std::to_string(shell::scoreOf(count))) << n;
  }
  EXPECT_EQ(stored("selectCnt"), "26");
  std::filesystem::remove_all(folder);
}

TEST(Record, AStartedRecordComesBackInTheNextRun) {
  rt::Record::Map saved;
  {
    ShellRun run;
    run.toMenu();
    run.startLevel(1);
    run.runtime.advance(3500);
    run.play("tap exit_btn\nwait 500\n");
    // The map is copied out before the block ends, because the store belongs to the run and goes
    // with it. The next run gets the copy as its preset.
    saved = *run.memory().stored(shell::kRecordName);
  }
  ShellRun next(saved);
  EXPECT_EQ(next.m->timeCounts[1], 3);
  EXPECT_EQ(next.m->gameScores[1], 1666666);
}

TEST(Counters, EachStartMakesAFreshLevelAndTheCountRunsOn) {
  ShellRun run;
  run.toMenu();
  run.startLevel(3);
  rt::Clip* first = run.m->bgClip();
  EXPECT_TRUE(static_cast<TestLevel*>(first)->bgClipAtFirstView);
  run.runtime.advance(5500);
  // Leaving through the options destroys the level clip, but the count belongs to the shell and
  // stays at 5; the fresh level adds two ticks to reach 7.
  run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\n");
  EXPECT_TRUE(first->destroyed());
  run.runtime.advance(5000);
  EXPECT_EQ(run.m->timeCounts[3], 5);  // stopped while away
  run.startLevel(3);
  EXPECT_NE(run.m->bgClip(), first);
  run.runtime.advance(2000);
  EXPECT_EQ(run.m->timeCounts[3], 7);
  EXPECT_EQ(run.m->timeCounts[1], 0);
}

TEST(Counters, ALeftLevelsDelaysDoNotReachTheShell) {
  ShellRun run;
  run.toMenu();
  run.startLevel(2);
  // The exit schedules the level-complete screen 500 ms later; the player leaves first.
  run.play("tap exit_btn\n");
  // The level's timeout is tied to its life, so leaving cancels it. The 1000 ms below go past its
  // 500 ms, when it would have pulled the shell off the menu.
  EXPECT_TRUE(run.m->call("menuFunc"));
  run.runtime.advance(1000);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
  // A counter the level left running stops with the play screen.
  run.startLevel(4);
  run.runtime.advance(2500);
  // The frame is changed directly, with no exit or menu call that could stop the counter first.
  run.m->gotoAndStop("levelpage");
  run.runtime.advance(5000);
  EXPECT_EQ(run.m->timeCounts[4], 2);
}

}  // namespace
}  // namespace shelltest
