#pragma once
// The services of a real run: sound, browser, simulated ads and the app from this backend, with
// the saved record store and the downloader the caller made.
#include <filesystem>
#include <memory>

#include "runtime/runtime.h"

namespace rt::sdl {

Services makeServices(std::unique_ptr<RecordStore> records, std::unique_ptr<Downloader> downloads,
                      const std::filesystem::path& contentDir);

// The user's data folder for this game (made if missing), ending in a separator.
std::filesystem::path saveFolder();

}  // namespace rt::sdl
