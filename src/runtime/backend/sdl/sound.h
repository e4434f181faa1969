#pragma once
// The music track through the audio mixer. With no audio device the game runs silent.
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/services/platform.h"

namespace rt::sdl {

class MixerSound : public Sound {
 public:
  // Now: the device opens at once. Later: it opens on openDevice(), which the window calls once
  // its first frame is shown, so a slow sound device never delays the window; music asked for
  // before then starts when the device opens.
  enum class Open { Now, Later };
  // Tracks are files under `contentDir` (OGG Vorbis or WAV).
  explicit MixerSound(std::filesystem::path contentDir, Open open = Open::Now);
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  // Plays the track from its start; `loops` more times after the first (-1 or a huge count: forever).
  void playMusic(const std::string& file, int loops) override;
  void stopAll() override;
  // Opens the audio device if that was not tried yet, and starts the music asked for meanwhile.
  void openDevice();
  // No audio device could be opened: every call does nothing.
  bool silent() const;
  // Music is playing now.
  bool playing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
