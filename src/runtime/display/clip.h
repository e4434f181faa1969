#pragma once
// A timeline clip: numbered, optionally labelled frames, with children placed on spans of frames.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content/symbol.h"
#include "runtime/display/display_object.h"

namespace rt {

class Clip : public Container {
 public:
  Clip();
  ~Clip() override;

  int currentFrame() const { return frame_; }
  // The label of the current frame, or of the nearest labelled frame before it; empty if none.
  std::string currentLabel() const;
  // The label placed exactly on the current frame, empty if none.
  std::string frameLabel() const;
  int totalFrames() const { return symbol_ ? symbol_->frames : 1; }
  bool isPlaying() const { return playing_; }

  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void play() { setPlaying(totalFrames() > 1); }
  void stop() { setPlaying(false); }
  void nextFrame();
  void prevFrame();
  std::optional<int> frameOf(std::string_view label) const;

  // One script per frame; a later one replaces it. Runs each time the clip arrives on the frame.
  void addFrameScript(int frame, std::function<void()> script);
  void addFrameScript(std::string_view label, std::function<void()> script);

  // Gives the clip a symbol's timeline and makes the children of frame 1.
  void attachSymbol(const SymbolDef& symbol);
  const SymbolDef* symbol() const { return symbol_; }

  // The tick moves a playing clip on by one frame, looping at the end.
  void advanceTimeline();
  std::uint64_t startedTick() const { return startedTick_; }

  Rect ownBounds() const override;
  bool hitsOwn(Point local) const override;

  // Runs frame 1's work if it has not run yet; the clip must be on the stage.
  void runFirstFrame();
  bool firstFrameRan() const { return firstFrameRan_; }

 protected:
  void joinedStage() override;
  // Runs at the end of attachSymbol, once the timeline and its labels are known.
  virtual void symbolAttached() {}

 private:
  void setPlaying(bool on);
  void goTo(int frame, bool playAfter);
  void enter(int frame);
  void runScript(int frame);
  ObjectPtr makePlaced(const Placement& p);

  const SymbolDef* symbol_ = nullptr;
  int frame_ = 1;
  bool playing_ = false;
  bool firstFrameRan_ = false;
  std::uint64_t startedTick_ = 0;
  // Made with the first frame script: most clips have none.
  std::unique_ptr<std::map<int, std::function<void()>>> scripts_;
  std::vector<std::weak_ptr<DisplayObject>> placed_;  // by placement index
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace rt
