#pragma once
// Drawing straight into a surface of 32-bit pixels with red, green and blue in bytes 2, 1 and 0,
// the format of the window and of the off-screen canvas: boxes of one colour and triangles whose
// colour varies across them, blended over what is there as SDL's renderer blends, within a step
// of rounding. SDL's own software drawing of see-through boxes and triangles goes pixel by pixel
// through a general path (a triangle even through a scratch surface of its bounding box); this
// does the same work in a few operations a pixel, and only over the pixels covered.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace rt::sdl {

class Raster {
 public:
  // Whole pixels: x0 and y0 inside, x1 and y1 just past.
  struct Box { int x0, y0, x1, y1; };

  // A raster over the surface's pixels, or nullopt when they are not in that format or must be
  // locked first. The surface must outlive the raster.
  static std::optional<Raster> over(SDL_Surface* surface);

  // Nothing is drawn outside the box (nullopt: the whole surface).
  void setClip(std::optional<Box> box);
  // A box of one colour; its alpha (0 to 255) blends it over what is there.
  void fill(Box box, SDL_Color colour);
  // Triangles of the vertices by index, three indices each; the colour of a pixel is the
  // vertices' colours weighed by where its centre lies. A pixel centre on an edge two
  // triangles share is drawn by one of them only, so a mesh blends once everywhere.
  void triangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

 private:
  Raster(SDL_Surface* surface);
  void triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_); }

  std::uint8_t* pixels_;
  int pitch_, width_, height_;
  Box clip_;
};

}  // namespace rt::sdl
