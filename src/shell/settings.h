#pragma once
// Every address and identifier the shell uses. The defaults are the shell's own constants; a
// settings file given to the game replaces any of them, and tests and the scripted driver inject
// their own.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

constexpr int kLevels = 25;          // level numbers 1 to 25
constexpr int kFirstRemoteLevel = 9;  // levels 9 to 25 are downloaded modules
constexpr int kMoreGames = 17;        // entries of the more-games panel

struct Settings {
  // Store pages opened by the rate and more buttons.
  std::string appStorePage;
  std::string makerStorePage;
  // The maker's social page (the social button).
  std::string socialPage;
  // Walkthrough video of each level, indexed by level number (entry 0 unused).
  std::array<std::string, kLevels + 1> walkthroughPages;
  // Store pages of the more-games panel, indexed by entry number 1 to 17 (entry 0 unused).
  std::array<std::string, kMoreGames + 1> moreGamesPages;
  // Ad unit identifiers.
  std::string bannerID, fullID, videoID;
  // The level server: modules are fetched from <levelServer>/games/tollbarrow/level<N>.json.
  std::string levelServer;
  // Expected SHA-256 (lower-case hex) of each module, indexed by level number; only 9 to 25
  // are used. A level without a digest is never loaded.
  std::array<std::string, kLevels + 1> moduleDigests;
  // The background music, a file under the content folder.
  std::string musicFile;

  // The shell's constants.
  static Settings defaults();
};

// Settings read from a JSON object whose fields are those of Settings, each optional: a field left
// out keeps its default. The tables are objects keyed by number ("walkthroughPages" 1 to 25,
// "moreGamesPages" 1 to 17, "moduleDigests" 9 to 25); pages and the level server are http or https
// addresses, digests 64 hexadecimal digits, the music a relative path under the content folder.
// An address holds at most 2,000 characters, an ad unit 200 and the music's path 1,000.
// Throws rt::ContentError naming the file and the field at the first thing that is wrong.
Settings settingsFromJson(std::string_view text, const std::string& fileName);
// The same from a file, which must be a regular file of at most 1 MiB: anything else (a folder, a
// FIFO, a device) is refused with rt::ContentError without waiting on it or reading it.
Settings readSettings(const std::filesystem::path& file);

// The download address of level n's module.
std::string moduleAddress(const Settings& s, int n);

}  // namespace shell
