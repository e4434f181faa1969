// How long a save takes: one FileRecordStore flush of a full game record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/services/file_record_store.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one benchmark run and removes it with its contents at the end. An empty
// path means that no folder could be made.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the real name over the six X's in place, so it needs a writable string, and
    // path_ is taken from it only on success.
    std::string pattern = (fs::temp_directory_path() / "record-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // A copy would remove the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // The error_code form reports a failure without throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// 51 keys, as the game saves them: the selection counter and 25 + 25 progress ints.
void BM_RecordFlush51Keys(benchmark::State& state) {
  TempFolder folder;
  if (folder.path().empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  rt::FileRecordStore store(folder.path());
  auto record = store.open("save");
  record->set("selectCnt", rt::Value{std::int64_t{3}});
  for (int i = 0; i < 25; ++i) {
    record->set("clear" + std::to_string(i), rt::Value{std::int64_t{i % 2}});
    record->set("item" + std::to_string(i), rt::Value{std::int64_t{i * 7}});
  }
  std::int64_t n = 0;
  for (auto _ : state) {
    // The counter changes on each pass, so no two flushes in a row save the same values.
    record->set("selectCnt", rt::Value{n++});
    if (!record->flush()) {
      state.SkipWithError("flush failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFlush51Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
