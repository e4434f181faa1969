#pragma once
// Draws the display tree to an SDL renderer: shapes with smooth edges, lines, text, images,
// alpha down the tree and glows around an object's outline or inside it. The stage is stretched
// to the target in both directions.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace rt {
class Stage;
struct ShapeDef;
}

namespace rt::sdl {

// A measure in pixels as an int, cut toward zero and held within a billion pixels either way (0
// for what is no number): no size, scale or position a level module sets converts out of range.
int wholePixels(double v);

class Raster;

class Painter {
 public:
  // The renderer must outlive the painter. Images are read from `contentDir`. `pixels`, when
  // given, finds the surface a software renderer draws into, at the start of each frame (a
  // window's is replaced when it is resized); the painter then draws boxes and shapes into it
  // itself, which costs far less than the renderer's general drawing.
  Painter(SDL_Renderer* renderer, std::filesystem::path contentDir, std::function<SDL_Surface*()> pixels = {});
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // A box of the target's pixels: x0 and y0 inside it, x1 and y1 just past it.
  struct PixelBox {
    int x0, y0, x1, y1;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
  };

  // The size of the target in pixels; the stage is stretched to fill it exactly.
  void setTargetSize(int width, int height);
  Matrix view() const { return view_; }

  // Clears the target to black and draws the whole stage. With `only`, the pixels outside that
  // box are left as they are: it is cleared and drawn again, and whatever is drawn from here to
  // endFrame (layers over the stage) stays inside it too.
  void paint(Stage& stage, std::optional<PixelBox> only = std::nullopt);
  // The pixels the object's own drawing (not its children's) may cover, with the parent's
  // matrix (stage units): its shapes, text, lines and glow, soft edges included.
  Rect extentOf(const DisplayObject& o, const Matrix& parent);
  // The pixels that lines added from the `from`th on may change, with the parent's matrix: theirs
  // and the line's before them, which they may join.
  Rect extentOfLines(const DisplayObject& o, const Matrix& parent, std::size_t from);
  // What a glow on the object goes round: the boxes and ellipses that it and its shown children
  // draw, each with its matrix into the object's own units and its outline's box there (a stroke
  // included); other shapes by their boxes. An object that draws none of these is gone round by
  // its bounds.
  struct GlowOutline {
    Matrix at;
    Rect box;
    double radius = 0;  // of a box's corners
    bool ellipse = false;
  };
  static std::vector<GlowOutline> glowOutlines(const DisplayObject& o);
  // Draws one object and its subtree, with the parent's matrix (stage units) and alpha.
  void paintObject(const DisplayObject& o, const Matrix& parent, double parentAlpha);

  // Primitives in stage units, for layers drawn over the stage.
  void fillRect(Rect r, std::uint32_t colour, double alpha, double radius = 0);
  void strokeRect(Rect r, std::uint32_t colour, double alpha, double width, double radius = 0);
  void text(const std::string& s, Rect box, double size, std::uint32_t colour, double alpha,
            TextField::Align align, bool bold);

  // Ends the frame: no clip in force any more, and cached text images that were not used in the
  // last frames dropped.
  void endFrame();

  // Off, every box, shape and text goes through the renderer's general calls, as a reference to
  // compare the painter's own ways against: its raster, and a plain copy for upright text. On by
  // default.
  void useOwnWays(bool on) { ownWays_ = on; }

 private:
  struct Caches;
  struct Image;
  // Where a text's image goes: its top left corner, size and turn, in pixels.
  // Upright: not turned, mirrored or stretched, so the image lands pixel for pixel.
  struct TextPlace { SDL_Texture* image; float x, y, w, h; double angle; bool upright; };
  // Draws the shapes gathered so far.
  void flush();
  // The painter's own raster for this frame, with everything given before drawn; null when the
  // renderer draws everything.
  Raster* ownRaster();
  const Image* image(const std::string& file);
  std::optional<TextPlace> placeText(const std::string& s, const Matrix& m, double boxW, double boxH, double size,
                                     std::uint32_t colour, TextField::Align align, bool bold);
  // Draws the object without its mask; paintObject sets the mask first.
  void paintContent(const DisplayObject& o, const Matrix& parent, double alpha);
  void setClip(std::optional<PixelBox> box);
  void paintShape(const ShapeDef& s, const Matrix& m, double alpha);
  void paintImage(const ShapeDef& s, const Matrix& full, double alpha);
  void paintGlow(const DisplayObject& o, const GlowFilter& g, const Matrix& m, double alpha);
  void paintInnerGlow(const DisplayObject& o, const GlowFilter& g, const Matrix& m, double alpha);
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
  std::function<SDL_Surface*()> pixels_;
  bool ownWays_ = true;
  Matrix view_;
  std::unique_ptr<Caches> caches_;
  std::optional<PixelBox> clip_;  // the mask in force, in pixels
  bool only_ = false;             // this frame draws part of the target (clip_ within it)
};

}  // namespace rt::sdl
