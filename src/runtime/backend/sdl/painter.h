#pragma once
// Draws the display tree to an SDL renderer: shapes with smooth edges, lines, text, images,
// alpha down the tree and glow halos. The stage is stretched to the target in both directions.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"

struct SDL_Renderer;

namespace rt {
class Stage;
struct ShapeDef;
}

namespace rt::sdl {

class Painter {
 public:
  // The renderer must outlive the painter. Images are read from `contentDir`.
  Painter(SDL_Renderer* renderer, std::filesystem::path contentDir);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The size of the target in pixels; the stage is stretched to fill it exactly.
  void setTargetSize(int width, int height);
  Matrix view() const { return view_; }

  // Clears the target to black and draws the whole stage.
  void paint(Stage& stage);
  // Draws one object and its subtree, with the parent's matrix (stage units) and alpha.
  void paintObject(const DisplayObject& o, const Matrix& parent, double parentAlpha);

  // Primitives in stage units, for layers drawn over the stage.
  void fillRect(Rect r, std::uint32_t colour, double alpha, double radius = 0);
  void strokeRect(Rect r, std::uint32_t colour, double alpha, double width, double radius = 0);
  void text(const std::string& s, Rect box, double size, std::uint32_t colour, double alpha,
            TextField::Align align, bool bold);

  // Drops cached text images that were not used in the last frames.
  void endFrame();

 private:
  struct Caches;
  struct PixelBox { int x0, y0, x1, y1; };
  void flush();
  // Draws the object without its mask; paintObject sets the mask first.
  void paintContent(const DisplayObject& o, const Matrix& parent, double alpha);
  void setClip(std::optional<PixelBox> box);
  void paintShape(const ShapeDef& s, const Matrix& m, double alpha);
  void paintImage(const ShapeDef& s, const Matrix& full, double alpha);
  void paintGlow(const DisplayObject& o, const GlowFilter& g, const Matrix& m, double alpha);
  void paintText(const TextField& t, const Matrix& m, double alpha);
  void paintSegments(const Graphics& g, const Matrix& m, double alpha);
  // Pixel-space drawing.
  void fillAligned(Rect px, std::uint32_t colour, double alpha);
  void strokeAligned(Rect px, double width, std::uint32_t colour, double alpha);
  void fillPath(const std::vector<Point>& px, std::uint32_t colour, double alpha, bool convex, bool feather);
  void strokePath(const std::vector<Point>& px, bool closed, double width, std::uint32_t colour, double alpha);
  void drawText(const std::string& s, const Matrix& m, double boxW, double boxH, double size,
                std::uint32_t colour, double alpha, TextField::Align align, bool bold);

  SDL_Renderer* renderer_;
  std::filesystem::path contentDir_;
  Matrix view_;
  std::unique_ptr<Caches> caches_;
  std::optional<PixelBox> clip_;  // the mask in force, in pixels
};

}  // namespace rt::sdl
