#pragma once
// The app as a whole in a window: exit, keeping the screen awake, full screen, load progress.
#include "runtime/services/platform.h"

namespace rt::sdl {

class SdlApp : public App {
 public:
  // The app is installed whole, so it reports all of `appBytes` loaded from the start.
  explicit SdlApp(double appBytes = 1) : bytes_(appBytes > 0 ? appBytes : 1) {}
  void exit() override { exit_ = true; }
  void keepAwake(bool on) override;
  // Phones switch to full screen; a desktop window stays a window, the stage stretched to fill it.
  void fullScreenExactFit() override { fullScreen_ = true; }
  double bytesLoaded() const override { return bytes_; }
  double bytesTotal() const override { return bytes_; }
  bool exitRequested() const override { return exit_; }

  bool awake() const { return awake_; }
  bool fullScreenAsked() const { return fullScreen_; }

 private:
  double bytes_;
  bool exit_ = false, awake_ = true, fullScreen_ = false;
};

}  // namespace rt::sdl
