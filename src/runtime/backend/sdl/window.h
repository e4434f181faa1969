#pragma once
// The game in a window: SDL events into the runtime's input, the tick at 60 frames a second on
// the real clock, and the stage drawn stretched to fill the window with the ad layer over it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/backend/sdl/painter.h"
#include "runtime/runtime.h"

namespace rt::sdl {

struct WindowOptions {
  std::string title = "Tollbarrow";
  int width = 1136, height = 640;  // the desktop window's first size
  // Full screen from the start; unset: full screen on phones, a resizable window on desktops.
  std::optional<bool> fullScreen;
};

// Keys: Escape (and a phone's back key) is the back key; the arrow keys tilt the accelerometer
// by one g (left -x, right +x, up -y, down +y) while held; S shakes it. Other keys reach the
// game as plain key presses.
// Runs until the app asks to exit or the window is closed. Returns 0, or 1 when no window could
// be opened (the reason written to stderr).
int runWindow(Runtime& runtime, const WindowOptions& options = {});

class SimulatedAds;

// What the stage and the ad layer over it look like: one number for all of it (where each object
// that draws on the stage stands, its alpha, glow, frame, text and lines, in drawing order), and
// one for each such object, so two pictures tell where they differ. The window draws a frame only
// when the look changes (or the window was exposed or resized), so a still screen costs no drawing
// at all, and neither does anything moving off the stage; and then, where it can, only the pixels
// of the objects that changed.
class Picture {
 public:
  Picture() = default;
  Picture(const Stage& stage, const SimulatedAds* ads);
  std::uint64_t look() const { return look_; }
  // Finds the pixels each object's drawing may cover, with the painter that is to draw it; an
  // object that looks as it did in `before` (measured, same painter and size) covers what it
  // did. Call it at once, in the frame the picture was taken: it keeps no hold on the objects.
  void measure(Painter& painter, const Picture* before = nullptr);
  // The pixels to draw again to turn `before` into this (both measured, with one painter at one
  // size): where objects look otherwise, came, went or changed places with others, and where
  // lines were added; an empty rectangle when none did; nullopt when the ads or the stage's size
  // differ.
  std::optional<Rect> changedSince(const Picture& before) const;

 private:
  struct Part {
    std::uint64_t id, look;
    std::size_t lines;            // its lines drawn so far
    const DisplayObject* object;  // only until measured
    Matrix parent;
    Rect pixels{};
    // When it looks as it did but for lines added since `addedFrom` were drawn: their pixels.
    Rect added{};
    std::size_t addedFrom = 0;
  };
  class Survey;
  // For each part, the index of the same object's part in `before`, or -1.
  std::vector<std::ptrdiff_t> matchIn(const Picture& before) const;
  std::uint64_t look_ = 0, frame_ = 0;  // frame_: the stage's size and the ads
  std::vector<Part> parts_;
  bool measured_ = false;
};

inline std::uint64_t lookOf(const Stage& stage, const SimulatedAds* ads) { return Picture(stage, ads).look(); }

// The box of whole pixels to draw again for a changed area, within a target of that size; nullopt
// when the whole target is better drawn (nothing known, or most of it changed).
std::optional<Painter::PixelBox> repaintBox(const std::optional<Rect>& changed, int width, int height);

// A point in the window (window units) as a point on the stretched stage.
Point windowToStage(double wx, double wy, int windowWidth, int windowHeight);

}  // namespace rt::sdl
