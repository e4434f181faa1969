#pragma once
// Records kept as one JSON file each in a folder, written atomically.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/services/record_store.h"

namespace rt {

// Each record lives in <folder>/<name>.json as an object of key -> {"t": type, "v": value}, with
// type one of "null", "real", "int", "text", "bool". Reals that are not finite are written as the
// text "nan", "inf" or "-inf"; text that is not UTF-8 is written as {"t":"text","x":<hex>}.
//
// A flush writes a temporary file beside the record, syncs it, renames it over the old file and
// syncs the folder, so a crash leaves either the old or the new record, never a mix. A file that
// cannot be read back is moved aside to <name>.json.broken-<N> and the record opens empty.
//
// Other programs may keep the same folder (a second copy of the game): every flush and save holds
// the lock file <folder>/.<name>.json.lock, waiting at most `lockWait` (two seconds unless told)
// for another program's write to end. Under it the file is read again, so a broken file that turns up is moved aside
// before anything is written, and a save starts from what the other wrote. The read at open needs
// no lock, as the file is only ever replaced whole; a broken file found then is moved aside under
// the lock, if it is still broken.
class FileRecordStore : public RecordStore {
 public:
  // How long a write waits for another program's write of the same record to end, unless told.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  // The folder is created on the first flush if it does not exist.
  explicit FileRecordStore(std::filesystem::path folder, std::chrono::milliseconds lockWait = kLockWait);

  // Throws std::invalid_argument for a name that is not a plain name (see validName).
  std::shared_ptr<Record> open(const std::string& name) override;

  const std::filesystem::path& folder() const { return folder_; }
  // Letters, digits, '_', '-' and '.', not starting with '.', at most 200 characters.
  static bool validName(std::string_view name);
  // Where the record of that name is kept (the name must be valid).
  std::filesystem::path fileFor(const std::string& name) const;

 private:
  std::filesystem::path folder_;
  std::chrono::milliseconds lockWait_;
  std::map<std::string, std::shared_ptr<Record>> open_;
};

}  // namespace rt
