// Start-up: from exec to the first frame shown in a window, in CPU time (user and system, of the
// program and of what it waited for), the game against the bare window program in
// bench/bare_window, which loads the same libraries and only opens a window. Budget: the game
// at most 1.3 times the bare program ("ratio", of the medians). Each round runs the two one
// after the other, so a machine busy with other work slows both alike. Needs a display: DISPLAY
// naming an X server (Xvfb will do).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

extern char** environ;

namespace {

// The CPU seconds a program took from exec to its exit, or nullopt when it did not run or failed.
std::optional<double> cpuSeconds(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage used{};
  if (wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstFrameAgainstABareWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: set DISPLAY (an Xvfb server will do)");
    return;
  }
  const std::vector<const char*> game{TB_GAME, "--exit-after-first-frame"}, bare{TB_BARE};
  // Once each first, so that both start from libraries already read from disk.
  if (!cpuSeconds(game) || !cpuSeconds(bare)) {
    state.SkipWithError("the game or the bare window program did not show a frame and exit");
    return;
  }
  std::vector<double> games, bares;
  for (auto _ : state) {
    auto b = cpuSeconds(bare);
    auto g = cpuSeconds(game);
    if (!b || !g) {
      state.SkipWithError("the game or the bare window program did not show a frame and exit");
      return;
    }
    bares.push_back(*b);
    games.push_back(*g);
    state.SetIterationTime(*g);
  }
  state.counters["game_ms"] = median(games) * 1000;
  state.counters["bare_ms"] = median(bares) * 1000;
  state.counters["ratio"] = median(games) / median(bares);
}
BENCHMARK(BM_StartToFirstFrameAgainstABareWindow)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
