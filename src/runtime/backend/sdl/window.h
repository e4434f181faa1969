#pragma once
// The game in a window: SDL events into the runtime's input, the tick at 60 frames a second on
// the real clock, and the stage drawn stretched to fill the window with the ad layer over it.
#include <cstdint>
#include <optional>
#include <string>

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

// What the stage and the ad layer over it look like, as one number: where each object that draws
// on the stage stands, its alpha, glow, frame, text and lines, in drawing order. The window draws
// a frame only when this changes (or the window was exposed or resized), so a still screen costs
// no drawing at all, and neither does anything moving off the stage.
std::uint64_t lookOf(const Stage& stage, const SimulatedAds* ads);

// A point in the window (window units) as a point on the stretched stage.
Point windowToStage(double wx, double wy, int windowWidth, int windowHeight);

}  // namespace rt::sdl
