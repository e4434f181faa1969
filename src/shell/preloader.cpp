/*
 * Steps the loading percentage once a frame until it reaches 100, then stops its own frame
 * callback and starts the shell.
 */
#include "shell/preloader.h"

#include <cmath>

namespace shell {

PreloaderClass::PreloaderClass() {
  frameStep_ = rt::Runtime::current().scheduler.onFrame([this] { loadSwf(); }, life());
}

void PreloaderClass::loadSwf() {
  const auto& app = rt::Runtime::current().services.app;
  double loaded = app ? app->bytesLoaded() : 1, total = app ? app->bytesTotal() : 1;
  // Nothing to load counts as loaded.
  double share = total > 0 ? loaded / total * 100 : 100;
  txtPerct = std::isfinite(share) ? std::floor(share + 0.5) : 0;
  // Even when the whole file is there at once, 100 steps are needed, so the hand-over is scheduled
  // on the 100th call at the earliest.
  if (txtPerct > loadedval) loadedval += 1;
  if (loadedval <= 100 && txtPerct >= 100 && loadedval >= 100 && !loadingVar) {
    loadingVar = true;
    rt::Runtime::current().scheduler.clear(frameStep_);
    rt::setTimeout(1000, [this] { loadCompleteFun(); }, life());
  }
}

void PreloaderClass::loadCompleteFun() {
  if (auto* shellClip = dynamic_cast<rt::Clip*>(root())) shellClip->gotoAndPlay(2);
}

}  // namespace shell
