// A built-in level reads its content at its first start, once a run; a broken file leaves the
// level unmade with the sign up, names file, symbol and field, and keeps nothing of the file.
#include <unistd.h>

#include "shell_fixture.h"

namespace {

using shelltest::ShellRun;
namespace fs = std::filesystem;

// A content folder of the test's own: the shell's and level 1's libraries as shipped, and a
// level 2 library with one colour that is none.
struct ContentFolder {
  fs::path dir = fs::temp_directory_path() / ("tb-content-" + std::to_string(::getpid()));
  ContentFolder() {
    fs::create_directories(dir);
    for (const char* f : {"shell.json", "level1.json"})
      fs::copy_file(fs::path(TB_CONTENT_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "level2.json") << R"({"symbols":[{"name":"L2Ok"},)"
                                       << R"({"name":"L2Room","class":"level2","shapes":[{"type":"rect","fill":"red"}]}]})";
  }
  ~ContentFolder() { fs::remove_all(dir); }
};

TEST(LevelContent, IsReadAtTheLevelsFirstStartAndOnlyThen) {
  ContentFolder content;
  ShellRun run(shelltest::BuiltInLevels{content.dir});
  run.toMenu();
  EXPECT_FALSE(run.runtime.library.loaded("level1.json")) << "no level's content is read before a level starts";
  run.startLevel(1);
  EXPECT_TRUE(run.runtime.library.loaded("level1.json"));
  ASSERT_EQ(run.clip("cont_mc")->numChildren(), 1);
  EXPECT_FALSE(run.clip("loader_mc")->visible);
  // The file is gone, so a second start runs only if the first read is kept.
  fs::remove(content.dir / "level1.json");
  run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\n");
  run.startLevel(1);
  EXPECT_EQ(run.clip("cont_mc")->numChildren(), 1);
  EXPECT_FALSE(run.clip("loader_mc")->visible);
}

TEST(LevelContent, ABrokenFileLeavesTheLevelUnmadeAndTheSignUpAndKeepsNothing) {
  ContentFolder content;
  ShellRun run(shelltest::BuiltInLevels{content.dir});
  run.toMenu();
  testing::internal::CaptureStderr();
  run.startLevel(2);
  std::string log = testing::internal::GetCapturedStderr();
  for (const char* m : {"level 2 is not loaded", "level2.json", "symbol 'L2Room'", "field 'shapes[0].fill'"})
    EXPECT_NE(log.find(m), std::string::npos) << m << " in: " << log;
  EXPECT_EQ(run.runtime.library.find("L2Ok"), nullptr) << "nothing of the broken file is kept";
  EXPECT_FALSE(run.runtime.library.loaded("level2.json"));
  EXPECT_EQ(run.clip("cont_mc")->numChildren(), 0);
  EXPECT_TRUE(run.clip("loader_mc")->visible);
  EXPECT_EQ(run.clip("loader_mc")->currentLabel(), "failed");
  run.runtime.advance(3000);
  EXPECT_EQ(run.m->timeCounts[2], 0) << "no counter runs for a level that never started";
  // The options panel leads out, and the other levels still start.
  run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\n");
  run.startLevel(1);
  EXPECT_EQ(run.clip("cont_mc")->numChildren(), 1);
}

}  // namespace
