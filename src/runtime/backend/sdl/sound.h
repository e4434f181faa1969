#pragma once
// The music track through the audio mixer. With no audio device the game runs silent.
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/services/platform.h"

namespace rt::sdl {

class MixerSound : public Sound {
 public:
  // Tracks are files under `contentDir` (OGG Vorbis or WAV).
  explicit MixerSound(std::filesystem::path contentDir);
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  // Plays the track from its start; `loops` more times after the first (-1 or a huge count: forever).
  void playMusic(const std::string& file, int loops) override;
  void stopAll() override;
  // No audio device could be opened: every call does nothing.
  bool silent() const;
  // Music is playing now.
  bool playing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::sdl
