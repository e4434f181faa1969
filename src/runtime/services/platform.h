#pragma once
// The platform's smaller services: sound, browser, ads and the app itself.
// Each has a recording implementation for headless runs; the SDL backend provides the real ones.
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Sound {
 public:
  virtual ~Sound() = default;
  // Plays a track from the content folder, looping `loops` times (-1: forever).
  virtual void playMusic(const std::string& file, int loops) = 0;
  virtual void stopAll() = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  // Opens an http or https address; anything else is refused and false returned.
  virtual bool open(const std::string& url, const std::string& target) = 0;
};

enum class AdKind { Interstitial, Video };

class Ads {
 public:
  virtual ~Ads() = default;
  // The banner stays for the whole run, at the bottom centre of the screen.
  virtual void showBanner(const std::string& unitId, int width, int height) = 0;
  virtual void setUnit(AdKind kind, const std::string& unitId) = 0;
  virtual bool isReady(AdKind kind) const = 0;
  virtual void show(AdKind kind) = 0;
  virtual void load(AdKind kind) = 0;
};

class App {
 public:
  virtual ~App() = default;
  virtual void exit() = 0;
  virtual void keepAwake(bool on) = 0;
  // Full screen, the stage stretched to fill exactly, aligned top left.
  virtual void fullScreenExactFit() = 0;
  // The app's own load progress, in bytes.
  virtual double bytesLoaded() const = 0;
  virtual double bytesTotal() const = 0;
  virtual bool exitRequested() const = 0;
};

// ---- recording versions -------------------------------------------------

class RecordingSound : public Sound {
 public:
  void playMusic(const std::string& file, int loops) override { calls.push_back("play " + file + " " + std::to_string(loops)); playing = true; }
  void stopAll() override { calls.push_back("stopAll"); playing = false; }
  std::vector<std::string> calls;
  bool playing = false;
};

class RecordingBrowser : public Browser {
 public:
  bool open(const std::string& url, const std::string& target) override;
  std::vector<std::pair<std::string, std::string>> opened;  // address, target
};

class RecordingAds : public Ads {
 public:
  void showBanner(const std::string& unitId, int width, int height) override {
    calls.push_back("banner " + unitId + " " + std::to_string(width) + "x" + std::to_string(height));
  }
  void setUnit(AdKind kind, const std::string& unitId) override { calls.push_back(std::string(name(kind)) + " unit " + unitId); }
  bool isReady(AdKind kind) const override { return ready[static_cast<int>(kind)]; }
  void show(AdKind kind) override { calls.push_back(std::string(name(kind)) + " show"); ready[static_cast<int>(kind)] = false; }
  void load(AdKind kind) override { calls.push_back(std::string(name(kind)) + " load"); }
  static const char* name(AdKind k) { return k == AdKind::Interstitial ? "interstitial" : "video"; }
  bool ready[2] = {false, false};
  std::vector<std::string> calls;
};

class RecordingApp : public App {
 public:
  void exit() override { exited = true; }
  void keepAwake(bool on) override { awake = on; }
  void fullScreenExactFit() override { fullScreen = true; }
  double bytesLoaded() const override { return loaded; }
  double bytesTotal() const override { return total; }
  bool exitRequested() const override { return exited; }
  bool exited = false, awake = false, fullScreen = false;
  double loaded = 1, total = 1;
};

}  // namespace rt
