#include "runtime/backend/sdl/sound.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "runtime/backend/sdl/sdl_handles.h"

namespace rt::sdl {

namespace {
constexpr int kMusicChannel = 0;
}  // namespace

struct MixerSound::Impl {
  std::filesystem::path contentDir;
  std::optional<Subsystem> audio;
  bool tried = false, open = false;
  std::optional<std::pair<std::string, int>> waiting;  // music asked for before the device opened
  // Each track is decoded once, on its first play, and its samples loop from memory, so a
  // playing track costs the mixer a copy, not a decode, every buffer.
  std::map<std::filesystem::path, ChunkPtr> tracks;
  std::filesystem::path missingLogged;

  std::filesystem::path resolve(const std::string& file) const {
    std::filesystem::path p(file);
    if (p.is_absolute()) return p;
    std::error_code ec;
    if (!std::filesystem::exists(contentDir / p, ec) && std::filesystem::exists(contentDir / "sound" / p, ec))
      return contentDir / "sound" / p;
    return contentDir / p;
  }
};

MixerSound::MixerSound(std::filesystem::path contentDir, Open open) : impl_(std::make_unique<Impl>()) {
  impl_->contentDir = std::move(contentDir);
  if (open == Open::Now) openDevice();
}

void MixerSound::openDevice() {
  if (impl_->tried) return;
  impl_->tried = true;
  impl_->audio.emplace(SDL_INIT_AUDIO);
  if (!impl_->audio->ok()) {
    std::fprintf(stderr, "sound: no audio device (%s); the game runs silent\n", SDL_GetError());
    impl_->audio.reset();
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    std::fprintf(stderr, "sound: cannot open the audio device (%s); the game runs silent\n", Mix_GetError());
    Mix_Quit();
    impl_->audio.reset();
    return;
  }
  Mix_ReserveChannels(1);  // the music's channel, never taken by another sound
  impl_->open = true;
  if (auto w = std::exchange(impl_->waiting, std::nullopt)) playMusic(w->first, w->second);
}

MixerSound::~MixerSound() {
  if (impl_->open) {
    Mix_HaltChannel(-1);
    impl_->tracks.clear();
    Mix_CloseAudio();
    Mix_Quit();
  }
}

bool MixerSound::silent() const { return !impl_->open; }

bool MixerSound::playing() const { return impl_->open && Mix_Playing(kMusicChannel) != 0; }

void MixerSound::playMusic(const std::string& file, int loops) {
  if (!impl_->tried) impl_->waiting.emplace(file, loops);
  if (!impl_->open) return;
  std::filesystem::path path = impl_->resolve(file);
  auto it = impl_->tracks.find(path);
  if (it == impl_->tracks.end()) {
    ChunkPtr m(Mix_LoadWAV(path.c_str()));
    if (!m) {
      if (impl_->missingLogged != path) std::fprintf(stderr, "sound: cannot load %s: %s\n", path.c_str(), Mix_GetError());
      impl_->missingLogged = path;
      return;
    }
    it = impl_->tracks.emplace(path, std::move(m)).first;
  }
  // The mixer counts repeats after the first play, as `loops` does.
  int repeats = loops < 0 || loops >= 1'000'000 ? -1 : loops;
  Mix_PlayChannel(kMusicChannel, it->second.get(), repeats);
}

void MixerSound::stopAll() {
  impl_->waiting.reset();
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
}

}  // namespace rt::sdl
