#pragma once
// Every address and identifier the shell uses. The defaults are the shell's own constants;
// tests and the scripted driver inject their own.
#include <array>
#include <string>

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

// The download address of level n's module.
std::string moduleAddress(const Settings& s, int n);

}  // namespace shell
