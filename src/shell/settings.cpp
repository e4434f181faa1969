#include "shell/settings.h"

namespace shell {

Settings Settings::defaults() {
  Settings s;
  s.appStorePage = "https://store.example.com/apps/tollbarrow";
  s.makerStorePage = "https://store.example.com/developers/tollbarrow-games";
  s.socialPage = "https://social.example.com/tollbarrowgames";
  for (int n = 1; n <= kLevels; ++n)
    s.walkthroughPages[static_cast<std::size_t>(n)] = "https://video.example.com/tollbarrow/walkthrough/level" + std::to_string(n);
  for (int n = 1; n <= kMoreGames; ++n)
    s.moreGamesPages[static_cast<std::size_t>(n)] = "https://store.example.com/apps/tollbarrow-games-" + std::to_string(n);
  s.bannerID = "tollbarrow-banner";
  s.fullID = "tollbarrow-interstitial";
  s.videoID = "tollbarrow-video";
  s.levelServer = "https://levels.tollbarrow.example.com";
  s.musicFile = "sound/music.ogg";
  return s;
}

std::string moduleAddress(const Settings& s, int n) {
  std::string base = s.levelServer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/games/tollbarrow/level" + std::to_string(n) + ".json";
}

}  // namespace shell
