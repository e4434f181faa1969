#pragma once
// Drawing the stage with no display at all: a software renderer on a memory surface.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/backend/sdl/painter.h"
#include "runtime/runtime.h"

namespace rt::sdl {

class SimulatedAds;

class OffscreenCanvas {
 public:
  struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
  };

  // A canvas of the given size in pixels; the stage is stretched to fill it.
  OffscreenCanvas(int width, int height, std::filesystem::path contentDir);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  // False, with a reason, when the surface or renderer could not be made.
  bool ok() const;
  const std::string& error() const;
  int width() const;
  int height() const;

  // Draws the stage, then the simulated ads over it when there are any, as the window does; with
  // `only`, the pixels outside that box keep what they showed.
  void draw(Stage& stage, const SimulatedAds* ads = nullptr, std::optional<Painter::PixelBox> only = std::nullopt);
  // Copies one picture the canvas's size over all of it, as plainly as the renderer can: the
  // least any full frame costs, against which drawing a view is measured.
  void copyFullPicture();
  Painter& painter();
  Pixel pixel(int x, int y) const;
  // Every pixel, row by row.
  std::vector<Pixel> pixels() const;
  bool savePng(const std::filesystem::path& file, std::string& why) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A ShotFn drawing the stage at its own size (1136 x 640) to a PNG file, with the running
// runtime's simulated ads over it when it has them.
ShotFn offscreenShot(std::filesystem::path contentDir);

}  // namespace rt::sdl
