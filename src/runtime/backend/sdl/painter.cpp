#include "runtime/backend/sdl/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>

#include "runtime/backend/sdl/raster.h"
#include "runtime/backend/sdl/sdl_handles.h"
#include "runtime/content/symbol.h"
#include "runtime/display/clip.h"
#include "runtime/runtime.h"

namespace rt::sdl {

namespace {

constexpr double kFeather = 1.0;  // width of the soft edge, in pixels
constexpr double kPi = 3.14159265358979323846;

// Turns 0xRRGGBB and an alpha from 0 to 1 into bytes: 0x3366CC at 0.5 gives 51, 102, 204 and 128.
SDL_Color colourOf(std::uint32_t rgb, double alpha) {
  double a = std::clamp(alpha, 0.0, 1.0);
  return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                   static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>(std::lround(a * 255))};
}

Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double len(Point a) { return std::hypot(a.x, a.y); }
// A vector of almost no length gives zero rather than a division by zero.
Point unit(Point a) {
  double l = len(a);
  return l > 1e-12 ? Point{a.x / l, a.y / l} : Point{0, 0};
}

// Shoelace sum. With y growing downwards a positive area means clockwise on screen: (0,0), (1,0),
// (1,1), (0,1) gives 1.
double signedArea(const std::vector<Point>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Point& u = p[i];
    const Point& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Consecutive duplicates (and a closing point equal to the first) removed.
std::vector<Point> cleaned(const std::vector<Point>& in, bool closed) {
  // Each point is measured against the last one kept. A repeat left in would make an edge with no
  // direction, and so a zero normal in offsets().
  std::vector<Point> out;
  out.reserve(in.size());
  for (const Point& p : in)
    if (out.empty() || len(sub(p, out.back())) > 1e-4) out.push_back(p);
  if (closed && out.size() > 1 && len(sub(out.front(), out.back())) <= 1e-4) out.pop_back();
  return out;
}

// The point is inside when the three cross products never differ in sign, which works for either
// winding. A point on an edge counts as inside.
bool insideTriangle(Point p, Point a, Point b, Point c) {
  double d1 = cross(sub(b, a), sub(p, a)), d2 = cross(sub(c, b), sub(p, b)), d3 = cross(sub(a, c), sub(p, c));
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Triangles of a simple polygon by ear clipping; falls back to a fan when the outline is not simple.
void earClip(const std::vector<Point>& p, double orientation, std::vector<int>& tris) {
  std::vector<int> v(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) v[i] = static_cast<int>(i);
  // Each pass cuts off one ear. For a square the first pass emits 3, 0, 1 and leaves 1, 2, 3 for
  // the fan below.
  while (v.size() > 3) {
    bool found = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      int ia = v[(i + v.size() - 1) % v.size()], ib = v[i], ic = v[(i + 1) % v.size()];
      const Point &a = p[ia], &b = p[ib], &c = p[ic];
      // Multiplying by the orientation makes a convex corner positive for either winding; reflex
      // and straight corners cannot be ears.
      if (cross(sub(b, a), sub(c, b)) * orientation <= 0) continue;
      bool clear = true;
      for (int j : v) {
        if (j == ia || j == ib || j == ic) continue;
        if (insideTriangle(p[j], a, b, c)) { clear = false; break; }
      }
      if (!clear) continue;
      tris.insert(tris.end(), {ia, ib, ic});
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
      break;
    }
    // No ear was found, so stopping here is what keeps a self-crossing outline from looping
    // forever.
    if (!found) break;
  }
  // Emits the last triangle in the normal case, or a fan over whatever is left after an early
  // stop.
  for (std::size_t i = 1; i + 1 < v.size(); ++i) tris.insert(tris.end(), {v[0], v[i], v[i + 1]});
}

std::vector<Point> roundedRectPath(double x, double y, double w, double h, double radius, double pixelRadius) {
  double r = std::min({radius, w / 2, h / 2});
  if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  int segs = std::clamp(wholePixels(pixelRadius / 3) + 2, 2, 16);
  std::vector<Point> out;
  struct Corner { double cx, cy, start; };
  const Corner corners[] = {{x + w - r, y + r, -90}, {x + w - r, y + h - r, 0}, {x + r, y + h - r, 90}, {x + r, y + r, 180}};
  for (const Corner& c : corners)
    for (int i = 0; i <= segs; ++i) {
      double t = (c.start + 90.0 * i / segs) * kPi / 180;
      out.push_back({c.cx + r * std::cos(t), c.cy + r * std::sin(t)});
    }
  return out;
}

std::vector<Point> ellipsePath(double x, double y, double w, double h, double pixelRadius) {
  int n = std::clamp(wholePixels(pixelRadius * 0.5) + 10, 12, 96);
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  std::vector<Point> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    double t = 2 * kPi * i / n;
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return out;
}

std::vector<Point> transformed(const Matrix& m, const std::vector<Point>& pts) {
  std::vector<Point> out;
  out.reserve(pts.size());
  for (const Point& p : pts) out.push_back(m.apply(p));
  return out;
}

// Square root of the area scale, one factor to use for widths: scaling by 2 across and 8 down
// gives 4.
double lineScale(const Matrix& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

// Miter offsets of an outline: per vertex, the direction to move it outward by one unit.
std::vector<Point> offsets(const std::vector<Point>& p, bool closed, double outwardSign) {
  std::size_t n = p.size();
  std::vector<Point> normals(n), out(n);
  auto edgeNormal = [&](std::size_t i) {  // normal of the edge from i to i + 1
    Point d = unit(sub(p[(i + 1) % n], p[i]));
    return Point{outwardSign * d.y, -outwardSign * d.x};
  };
  // An open path has one edge fewer than points, so the last normal stays unset and must not be
  // read.
  std::size_t edges = closed ? n : n - 1;
  for (std::size_t i = 0; i < edges; ++i) normals[i] = edgeNormal(i);
  for (std::size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    // A closed path wraps to its last edge at vertex 0. The ends of an open path use the one edge
    // they touch for both normals.
    Point np = hasPrev ? normals[(i + n - 1) % n] : normals[i];
    Point nn = hasNext ? normals[i] : np;
    Point s{np.x + nn.x, np.y + nn.y};
    // The path doubles back on itself here, so the two normals cancel and there is no middle
    // direction to take.
    if (len(s) < 1e-6) { out[i] = nn; continue; }
    Point b = unit(s);
    // Dividing by this cosine keeps both edges one unit out: normals (0,-1) and (1,0) give (1,-1).
    // The floor of 0.3 limits a sharp corner to about 3.33 units.
    double cosHalf = std::max(0.3, b.x * nn.x + b.y * nn.y);
    out[i] = {b.x / cosHalf, b.y / cosHalf};
  }
  return out;
}

}  // namespace

int wholePixels(double v) {
  constexpr double kLimit = 1e9;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

struct Painter::Image {
  TexturePtr tex;
  int w = 0, h = 0;
};

struct Painter::Caches {
  TtfLibrary ttf;  // first member: outlives the fonts below
  std::filesystem::path regularFont, boldFont;
  bool fontFailed = false;
  std::map<std::pair<int, bool>, FontPtr> fonts;
  struct TextImage { TexturePtr tex; int w = 0, h = 0; std::uint64_t used = 0; };
  std::unordered_map<std::string, TextImage> texts;
  std::map<std::string, Image> images;
  std::uint64_t frame = 0;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  std::optional<Raster> raster;  // this frame's, when the painter draws into the pixels itself

  int vertex(Point p, SDL_Color c) {
    verts.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, c, SDL_FPoint{0, 0}});
    return static_cast<int>(verts.size()) - 1;
  }
  // Corners must be given in order around the quad, as it is split along the a to c diagonal.
  void quad(int a, int b, int c, int d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }

  TTF_Font* font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    // After one failed open no further font is tried, in either weight, so the error is logged
    // once. Fonts already open are still found above.
    if (!ttf.ok() || fontFailed) return nullptr;
    // This closes the open fonts, so a pointer returned earlier must not be kept past the next
    // call.
    if (fonts.size() > 48) fonts.clear();  // sizes come and go as the window is resized
    FontPtr f(TTF_OpenFont((bold ? boldFont : regularFont).c_str(), px));
    if (!f) {
      std::fprintf(stderr, "text: cannot open font %s: %s\n", (bold ? boldFont : regularFont).c_str(), TTF_GetError());
      fontFailed = true;
      return nullptr;
    }
    return fonts.emplace(key, std::move(f)).first->second.get();
  }
};

namespace {
// Prefers the font shipped with the content. The system path is returned without a check, so a
// missing file only shows when font() tries to open it.
std::filesystem::path findFont(const std::filesystem::path& contentDir, const char* file) {
  std::filesystem::path shipped = contentDir / "fonts" / file;
  std::error_code ec;
  if (std::filesystem::exists(shipped, ec)) return shipped;
  return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
}
}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path contentDir, std::function<SDL_Surface*()> pixels)
    : renderer_(renderer), contentDir_(std::move(contentDir)), pixels_(std::move(pixels)), caches_(std::make_unique<Caches>()) {
  caches_->regularFont = findFont(contentDir_, "DejaVuSans.ttf");
  caches_->boldFont = findFont(contentDir_, "DejaVuSans-Bold.ttf");
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) setTargetSize(w, h);
}

Painter::~Painter() = default;

namespace {
int snap(double v) { return wholePixels(std::round(v)); }
}  // namespace

// The axes scale separately, so the stage fills the target whatever its proportions.
void Painter::setTargetSize(int width, int height) {
  view_ = Matrix{width / kStageWidth, 0, 0, height / kStageHeight, 0, 0};
}

void Painter::flush() {
  Caches& c = *caches_;
  if (c.indices.empty()) return;
  if (c.raster) {
    SDL_RenderFlush(renderer_);  // what the renderer was given first lies beneath
    c.raster->triangles(c.verts, c.indices);
  } else {
    SDL_RenderGeometry(renderer_, nullptr, c.verts.data(), static_cast<int>(c.verts.size()), c.indices.data(),
                       static_cast<int>(c.indices.size()));
  }
  c.verts.clear();
  c.indices.clear();
}

Raster* Painter::ownRaster() {
  Caches& c = *caches_;
  if (!c.raster) return nullptr;
  flush();
  SDL_RenderFlush(renderer_);
  return &*c.raster;
}

void Painter::paint(Stage& stage, std::optional<PixelBox> only) {
  caches_->raster.reset();
  if (pixels_ && ownWays_) caches_->raster = Raster::over(pixels_());
  setClip(only);
  only_ = only.has_value();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (Raster* own = ownRaster()) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    own->fill(Raster::Box{0, 0, w, h}, SDL_Color{0, 0, 0, 255});  // within the clip
  } else if (only) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Rect r{only->x0, only->y0, only->x1 - only->x0, only->y1 - only->y0};
    SDL_RenderFillRect(renderer_, &r);  // a clear would ignore the clip
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  paintObject(stage, Matrix{}, 1);
  flush();
}

namespace {

// The pixels lines within `bounds` (local units, their widths included) may cover under `full`:
// each is drawn at least a pixel wide, its square ends and soft edges past its ends and sides,
// and rounding to whole pixels one more.
Rect linesExtent(const Rect& bounds, double thickest, const Matrix& full) {
  if (bounds.empty) return Rect{};
  double pad = std::max(thickest * lineScale(full), 1.0) + 3 * kFeather + 1;
  Rect px = full.apply(bounds);
  return Rect::of(px.x - pad, px.y - pad, px.w + 2 * pad, px.h + 2 * pad);
}

}  // namespace

Rect Painter::extentOf(const DisplayObject& o, const Matrix& parent) {
  Matrix full = view_ * parent * o.localMatrix();
  double scale = lineScale(full);
  // Soft edges reach a pixel out, and rounding to whole pixels one more.
  constexpr double kEdge = kFeather + 1;
  Rect out;
  auto add = [&](Rect local, double pad) {
    Rect px = full.apply(local);
    if (!px.empty) out.include(Rect::of(px.x - pad, px.y - pad, px.w + 2 * pad, px.h + 2 * pad));
  };
  if (!o.filters.empty()) {
    Rect b = o.getBounds(&o);
    for (const GlowFilter& g : o.filters)
      if (!b.empty) add(g.inner ? b : Rect::of(b.x - g.blurX, b.y - g.blurY, b.w + 2 * g.blurX, b.h + 2 * g.blurY), kEdge);
  }
  if (const auto* clip = dynamic_cast<const Clip*>(&o); clip && clip->symbol())
    for (const ShapeDef& s : clip->symbol()->shapes) {
      if (!s.frames.holds(clip->currentFrame())) continue;
      Rect local = s.bounds();
      if (s.kind == ShapeDef::Kind::Image) {
        const Image* img = image(s.image);
        if (!img || !img->tex) continue;
        local = Rect::of(s.x, s.y, s.w > 0 ? s.w : img->w, s.h > 0 ? s.h : img->h);
      }
      // A stroke's corners reach out up to 1 / 0.3 of its half width (the sharpest mitre drawn)
      // and its square ends half its width past the end points.
      bool stroked = s.stroke || s.kind == ShapeDef::Kind::Line;
      add(local, (stroked ? 1.7 * std::max(s.strokeWidth * scale, 1.0) + 3.4 * kFeather : 0) + kEdge);
    }
  if (const auto* t = dynamic_cast<const TextField*>(&o)) {
    if (auto at = placeText(t->text, parent * o.localMatrix(), t->width, t->height, t->size, t->colour, t->align, t->bold)) {
      Matrix turn = Matrix::compose(at->x, at->y, 1, 1, at->angle);
      Rect px = turn.apply(Rect::of(0, 0, at->w, at->h));
      out.include(Rect::of(px.x - kEdge, px.y - kEdge, px.w + 2 * kEdge, px.h + 2 * kEdge));
    }
  }
  if (const auto* c = dynamic_cast<const Container*>(&o); c && !c->graphics.segments().empty())
    out.include(linesExtent(c->graphics.bounds(), c->graphics.thickest(), full));
  return out;
}

Rect Painter::extentOfLines(const DisplayObject& o, const Matrix& parent, std::size_t from) {
  const auto* c = dynamic_cast<const Container*>(&o);
  if (!c || from >= c->graphics.segments().size()) return Rect{};
  // The lines before, back to the last with a length, whose square end a new one may turn into a
  // join.
  Matrix full = view_ * parent * o.localMatrix();
  const auto& segs = c->graphics.segments();
  while (from > 0) {
    const Graphics::Segment& s = segs[--from];
    if (len(sub(full.apply(s.to), full.apply(s.from))) > 1e-9) break;
  }
  double thickest = 0;
  for (std::size_t i = from; i < segs.size(); ++i) thickest = std::max(thickest, segs[i].thickness);
  return linesExtent(c->graphics.bounds(from), thickest, full);
}

void Painter::paintObject(const DisplayObject& o, const Matrix& parent, double parentAlpha) {
  if (!o.visible) return;
  double alpha = parentAlpha * o.alpha;
  // An alpha of 0.002 is about half a step of 255. Children inherit the product, so the whole
  // subtree is left out.
  if (alpha <= 0.002) return;
  if (o.mask) {
    // The mask's box in pixels, within any mask already in force; drawn, then put back.
    Rect px = (view_ * parent).apply(*o.mask);
    // The mask is placed by the parent's matrix, not the object's own, so moving the object slides
    // it behind a fixed window.
    int x0 = snap(px.x), y0 = snap(px.y), x1 = snap(px.right()), y1 = snap(px.bottom());
    if (clip_) {
      x0 = std::max(x0, clip_->x0), y0 = std::max(y0, clip_->y0);
      x1 = std::min(x1, clip_->x1), y1 = std::min(y1, clip_->y1);
    }
    if (x1 <= x0 || y1 <= y0) return;
    std::optional<PixelBox> outer = clip_;
    // setClip flushes on the way in and on the way out, so shapes batched before the mask are not
    // cut by it and those inside it are.
    setClip(PixelBox{x0, y0, x1, y1});
    paintContent(o, parent, alpha);
    setClip(outer);
    return;
  }
  paintContent(o, parent, alpha);
}

void Painter::setClip(std::optional<PixelBox> box) {
  flush();
  clip_ = box;
  if (caches_->raster)
    caches_->raster->setClip(box ? std::optional<Raster::Box>(Raster::Box{box->x0, box->y0, box->x1, box->y1}) : std::nullopt);
  if (!box) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::paintContent(const DisplayObject& o, const Matrix& parent, double alpha) {
  Matrix m = parent * o.localMatrix();
  if (only_) {  // drawing part of the target: what falls wholly outside it is not drawn
    Rect px = extentOf(o, parent);
    if (px.empty || !px.intersects(Rect::of(clip_->x0, clip_->y0, clip_->x1 - clip_->x0, clip_->y1 - clip_->y0))) {
      if (const auto* c = dynamic_cast<const Container*>(&o))
        for (const ObjectPtr& child : c->children()) paintObject(*child, m, alpha);
      return;
    }
  }
  for (const GlowFilter& g : o.filters)
    if (!g.inner) paintGlow(o, g, m, alpha);
  if (const auto* clip = dynamic_cast<const Clip*>(&o); clip && clip->symbol())
    for (const ShapeDef& s : clip->symbol()->shapes)
      if (s.frames.holds(clip->currentFrame())) paintShape(s, m, alpha);
  if (const auto* t = dynamic_cast<const TextField*>(&o)) paintText(*t, m, alpha);
  if (const auto* c = dynamic_cast<const Container*>(&o)) {
    paintSegments(c->graphics, m, alpha);
    for (const ObjectPtr& child : c->children()) paintObject(*child, m, alpha);
  }
  for (const GlowFilter& g : o.filters)  // over what the object shows, children included
    if (g.inner) paintInnerGlow(o, g, m, alpha);
}

void Painter::paintShape(const ShapeDef& s, const Matrix& m, double alpha) {
  Matrix full = view_ * m;
  double scale = lineScale(full);
  std::vector<Point> local;
  bool convex = true, closed = true;
  switch (s.kind) {
    case ShapeDef::Kind::Rect:
      if (s.radius <= 0 && full.b == 0 && full.c == 0) {  // upright: whole pixels, no soft edge needed
        Rect px = full.apply(Rect::of(s.x, s.y, s.w, s.h));
        if (s.fill) fillAligned(px, *s.fill, alpha * s.fillAlpha);
        if (s.stroke) strokeAligned(px, s.strokeWidth * scale, *s.stroke, alpha);
        return;
      }
      // Also reached by a turned or skewed rectangle with no radius, for which the path is just
      // its four corners.
      local = roundedRectPath(s.x, s.y, s.w, s.h, s.radius, s.radius * scale);
      break;
    case ShapeDef::Kind::Ellipse:
      local = ellipsePath(s.x, s.y, s.w, s.h, std::max(s.w, s.h) / 2 * scale);
      break;
    case ShapeDef::Kind::Polygon:
      local = s.points;
      // A polygon may be concave, so it is filled by ear clipping instead of a fan.
      convex = false;
      break;
    case ShapeDef::Kind::Line: {
      // Takes the stroke colour, else the fill colour, else black.
      std::uint32_t colour = s.stroke.value_or(s.fill.value_or(0));
      strokePath(transformed(full, s.points), false, s.strokeWidth * scale, colour, alpha);
      return;
    }
    case ShapeDef::Kind::Image:
      paintImage(s, full, alpha);
      return;
  }
  std::vector<Point> px = transformed(full, local);
  // An opaque outline covers the fill's edge, so the fill needs no soft edge of its own.
  bool outlined = s.stroke && alpha >= 0.999 && s.strokeWidth * scale >= 1;
  if (s.fill) fillPath(px, *s.fill, alpha * s.fillAlpha, convex, !outlined);
  if (s.stroke) strokePath(px, closed, s.strokeWidth * scale, *s.stroke, alpha);
}


void Painter::fillAligned(Rect px, std::uint32_t colour, double alpha) {
  int x0 = snap(px.x), y0 = snap(px.y), x1 = snap(px.right()), y1 = snap(px.bottom());
  if (x1 <= x0 || y1 <= y0 || alpha <= 0) return;
  SDL_Color c = colourOf(colour, alpha);
  if (Raster* own = ownRaster()) {
    own->fill(Raster::Box{x0, y0, x1, y1}, c);
    return;
  }
  flush();
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::strokeAligned(Rect px, double width, std::uint32_t colour, double alpha) {
  // A stroke 0.5 pixels wide is drawn one pixel wide at half the alpha.
  if (width < 1) {
    alpha *= width;
    width = 1;
  }
  double h = width / 2;
  Rect outer = Rect::of(px.x - h, px.y - h, px.w + width, px.h + width);
  // The stroke covers the whole inside, so one block replaces four bars that would overlap and
  // blend twice.
  if (px.w <= width || px.h <= width) {
    fillAligned(outer, colour, alpha);
    return;
  }
  fillAligned(Rect::of(outer.x, outer.y, outer.w, width), colour, alpha);
  fillAligned(Rect::of(outer.x, outer.bottom() - width, outer.w, width), colour, alpha);
  // The side bars fit between the top and bottom ones, so no corner is blended twice. A 100 x 50
  // box with a 4 pixel stroke gets sides 54 - 8 = 46 high.
  fillAligned(Rect::of(outer.x, outer.y + width, width, outer.h - 2 * width), colour, alpha);
  fillAligned(Rect::of(outer.right() - width, outer.y + width, width, outer.h - 2 * width), colour, alpha);
}

// Never returns null; a failed load gives an entry without a texture. Map entries stay where they
// are, so the pointer survives later insertions.
const Painter::Image* Painter::image(const std::string& name) {
  Caches& c = *caches_;
  auto it = c.images.find(name);
  if (it == c.images.end()) {
    Image img;
    std::filesystem::path file = contentDir_ / name;
    img.tex.reset(IMG_LoadTexture(renderer_, file.c_str()));
    if (img.tex) SDL_QueryTexture(img.tex.get(), nullptr, nullptr, &img.w, &img.h);
    else std::fprintf(stderr, "image: cannot load %s: %s\n", file.c_str(), IMG_GetError());
    // Failures are stored too, so a missing file is tried and logged once rather than every frame.
    it = c.images.emplace(name, std::move(img)).first;
  }
  return &it->second;
}

void Painter::paintImage(const ShapeDef& s, const Matrix& full, double alpha) {
  const Image* img = image(s.image);
  if (!img->tex) return;
  double w = s.w > 0 ? s.w : img->w, h = s.h > 0 ? s.h : img->h;
  flush();
  // White leaves the picture's own colours unchanged, so only the alpha has an effect.
  SDL_Color col = colourOf(0xFFFFFF, alpha);
  const Point corners[] = {{s.x, s.y}, {s.x + w, s.y}, {s.x + w, s.y + h}, {s.x, s.y + h}};
  const SDL_FPoint uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Point p = full.apply(corners[i]);
    v[i] = SDL_Vertex{SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, col, uv[i]};
  }
  const int idx[] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, img->tex.get(), v, 4, idx, 6);
}

namespace {

// A glow is drawn as this many layers, each of this alpha, one over another: the outer glow as
// rings widening to the blur, the inner one as insets of the outline shading to its depth.
constexpr int kGlowLayers = 6;
double glowLayerAlpha(const GlowFilter& g, double alpha) {
  return std::clamp(alpha * g.alpha * std::clamp(0.12 * g.strength, 0.0, 0.5), 0.0, 1.0);
}

}  // namespace

std::vector<Painter::GlowOutline> Painter::glowOutlines(const DisplayObject& o) {
  std::vector<GlowOutline> out;
  auto walk = [&out](auto& self, const DisplayObject& d, const Matrix& at, double alpha) -> void {
    if (const auto* clip = dynamic_cast<const Clip*>(&d); clip && clip->symbol())
      for (const ShapeDef& s : clip->symbol()->shapes) {
        if (!s.frames.holds(clip->currentFrame())) continue;
        Rect box = s.bounds();
        if (box.empty) continue;
        if (s.stroke && s.kind != ShapeDef::Kind::Line) {
          double half = s.strokeWidth / 2;
          box = Rect::of(box.x - half, box.y - half, box.w + 2 * half, box.h + 2 * half);
        }
        out.push_back({at, box, s.kind == ShapeDef::Kind::Rect ? s.radius : 0, s.kind == ShapeDef::Kind::Ellipse});
      }
    if (const auto* c = dynamic_cast<const Container*>(&d))
      for (const ObjectPtr& child : c->children())
        if (child->visible && alpha * child->alpha > 0.002) self(self, *child, at * child->localMatrix(), alpha * child->alpha);
  };
  walk(walk, o, Matrix{}, 1);
  if (out.empty())
    if (Rect b = o.getBounds(&o); !b.empty) out.push_back({Matrix{}, b});
  return out;
}

void Painter::paintGlow(const DisplayObject& o, const GlowFilter& g, const Matrix& m, double alpha) {
  std::vector<GlowOutline> outlines = glowOutlines(o);
  double layerAlpha = glowLayerAlpha(g, alpha);
  for (int i = kGlowLayers; i >= 1; --i) {
    double e = static_cast<double>(i) / kGlowLayers;
    for (const GlowOutline& p : outlines) {
      // The blur is measured in the glowing object's units; in the outline's own, past its scale.
      double sx = std::hypot(p.at.a, p.at.b), sy = std::hypot(p.at.c, p.at.d);
      double ex = g.blurX * e / sx, ey = g.blurY * e / sy;
      if (!std::isfinite(ex) || !std::isfinite(ey)) continue;
      Matrix full = view_ * m * p.at;
      const Rect& b = p.box;
      Rect grown = Rect::of(b.x - ex, b.y - ey, b.w + 2 * ex, b.h + 2 * ey);
      double r = p.radius + std::max(ex, ey);
      std::vector<Point> local = p.ellipse ? ellipsePath(grown.x, grown.y, grown.w, grown.h, std::max(grown.w, grown.h) / 2 * lineScale(full))
                                           : roundedRectPath(grown.x, grown.y, grown.w, grown.h, r, r * lineScale(full));
      fillPath(transformed(full, local), g.colour, layerAlpha, true, true);
    }
  }
}

void Painter::paintInnerGlow(const DisplayObject& o, const GlowFilter& g, const Matrix& m, double alpha) {
  Rect b = o.getBounds(&o);
  if (b.empty) return;
  Matrix full = view_ * m;
  // As strong at the outline as the outer glow's layers there, fading to nothing at the blur's
  // depth: one ring of quads from each inset outline to the next, its colour shading between them.
  double layerAlpha = glowLayerAlpha(g, alpha);
  Caches& c = *caches_;
  int first = static_cast<int>(c.verts.size());
  for (int i = 0; i <= kGlowLayers; ++i) {
    double e = static_cast<double>(i) / kGlowLayers;
    double ex = std::min(g.blurX * e, b.w / 2), ey = std::min(g.blurY * e, b.h / 2);
    SDL_Color col = colourOf(g.colour, 1 - std::pow(1 - layerAlpha, kGlowLayers - i));
    for (Point p : {Point{b.x + ex, b.y + ey}, Point{b.right() - ex, b.y + ey}, Point{b.right() - ex, b.bottom() - ey},
                    Point{b.x + ex, b.bottom() - ey}})
      c.vertex(full.apply(p), col);
  }
  for (int i = 0; i < kGlowLayers; ++i)
    for (int k = 0; k < 4; ++k) {
      int out = first + 4 * i, in = out + 4;
      c.quad(out + k, out + (k + 1) % 4, in + (k + 1) % 4, in + k);
    }
}

void Painter::paintSegments(const Graphics& g, const Matrix& m, double alpha) {
  const std::vector<Graphics::Segment>& segs = g.segments();
  if (segs.empty()) return;
  const std::size_t n = segs.size();
  Matrix full = view_ * m;
  double scale = lineScale(full);
  auto widthOf = [&](const Graphics::Segment& s) { return std::max(s.thickness * scale, 1.0); };
  std::vector<std::pair<Point, Point>> px(n);  // each segment's ends in pixels
  for (std::size_t i = 0; i < n; ++i) px[i] = {full.apply(segs[i].from), full.apply(segs[i].to)};
  auto hasLength = [&](std::size_t i) { return len(sub(px[i].second, px[i].first)) > 1e-9; };
  // Segments that follow on from one another in one style are stroked as one path, so no edge is
  // blended twice where they meet. A turn of more than a right angle, or one that a segment is too
  // short to turn in (the inner edge of the join would fold back over it), starts a new path
  // instead, which meets the last one in square ends. Where the paths start is decided over the
  // whole line, whatever part of the target is drawn.
  std::vector<char> starts(n, 1);
  Point heading{0, 0};  // of the path's last segment that has a length, in pixels
  double last = 0;      // that segment's length; 0 while the path has none
  for (std::size_t i = 0; i < n; ++i) {
    const Graphics::Segment& s = segs[i];
    const Graphics::Segment* before = i > 0 ? &segs[i - 1] : nullptr;
    auto [a, b] = px[i];
    Point d = sub(b, a);
    double length = len(d);
    bool follows = before && before->thickness == s.thickness && before->colour == s.colour &&
                   before->alpha == s.alpha && before->to == s.from;
    if (follows && length > 1e-9 && last > 0) {
      Point u{d.x / length, d.y / length};
      double turnCos = heading.x * u.x + heading.y * u.y, turnSin = std::abs(cross(heading, u));
      double inset = (widthOf(s) / 2 + kFeather) * turnSin / (1 + turnCos);  // the join's reach along each side
      follows = turnCos >= 0 && last >= 2 * inset && length >= 2 * inset;
    }
    starts[i] = !follows;
    if (!follows) last = 0;
    if (length > 1e-9) {
      heading = {d.x / length, d.y / length};
      last = length;
    }
  }
  // What is drawn: every segment; drawing part of the target, those that come near enough to it to
  // show there and, on either side of each run of them, their path's segments up to the nearest
  // that has a length, so that each near segment ends as in a whole drawing.
  std::vector<char> drawn(n, 1);
  if (only_) {
    std::vector<char> near(n);
    for (std::size_t i = 0; i < n; ++i) {
      auto [a, b] = px[i];
      double pad = widthOf(segs[i]) + 3 * kFeather + 1;
      near[i] = std::max(a.x, b.x) + pad >= clip_->x0 && std::min(a.x, b.x) - pad <= clip_->x1 &&
                std::max(a.y, b.y) + pad >= clip_->y0 && std::min(a.y, b.y) - pad <= clip_->y1;
    }
    drawn = near;
    for (std::size_t i = 0; i < n; ++i) {
      if (!near[i]) continue;
      for (std::size_t j = i; !starts[j] && j > 0 && !near[j - 1];) {
        drawn[--j] = 1;
        if (hasLength(j)) break;
      }
      for (std::size_t j = i; j + 1 < n && !starts[j + 1] && !near[j + 1];) {
        drawn[++j] = 1;
        if (hasLength(j)) break;
      }
    }
  }
  std::vector<Point> path;
  const Graphics::Segment* style = nullptr;
  auto stroke = [&] {
    if (path.size() >= 2) strokePath(path, false, widthOf(*style), style->colour, alpha * style->alpha);
    path.clear();
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!drawn[i] || starts[i]) stroke();
    if (!drawn[i]) continue;
    auto [a, b] = px[i];
    if (path.empty()) path.push_back(a);
    path.push_back(b);
    style = &segs[i];
  }
  stroke();
}

void Painter::paintText(const TextField& t, const Matrix& m, double alpha) {
  drawText(t.text, m, t.width, t.height, t.size, t.colour, alpha, t.align, t.bold);
}

void Painter::fillPath(const std::vector<Point>& raw, std::uint32_t colour, double alpha, bool convex, bool feather) {
  std::vector<Point> p = cleaned(raw, true);
  if (p.size() < 3 || alpha <= 0) return;
  double area = signedArea(p);
  // An outline with no area has no winding, and so no outward side for the soft edge.
  if (std::abs(area) < 1e-9) return;
  double orient = area > 0 ? 1 : -1;
  Caches& c = *caches_;
  // The clear colour keeps the same RGB, so the edge fades out without shifting towards black.
  SDL_Color solid = colourOf(colour, alpha), clear = colourOf(colour, 0);
  // The batch may already hold other shapes, so this path's indices start from here.
  int base = static_cast<int>(c.verts.size());
  for (const Point& q : p) c.vertex(q, solid);
  if (convex) {
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
      c.indices.insert(c.indices.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  } else {
    std::vector<int> tris;
    earClip(p, orient, tris);
    for (int i : tris) c.indices.push_back(base + i);
  }
  if (!feather) return;
  std::vector<Point> off = offsets(p, true, orient);
  int outer = static_cast<int>(c.verts.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    c.vertex({p[i].x + off[i].x * kFeather, p[i].y + off[i].y * kFeather}, clear);
  int n = static_cast<int>(p.size());
  // A ring of quads joins the outline to its copy one pixel further out, fading from solid to
  // clear.
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    c.quad(base + i, base + j, outer + j, outer + i);
  }
}

void Painter::strokePath(const std::vector<Point>& raw, bool closed, double width, std::uint32_t colour, double alpha) {
  std::vector<Point> p = cleaned(raw, closed);
  if (p.size() < 2 || alpha <= 0 || width <= 0) return;
  if (width < 1) {  // thinner than a pixel: as wide as a pixel, fainter
    alpha *= width;
    width = 1;
  }
  if (!closed) {  // square ends, half the width past each end
    Point d0 = unit(sub(p[1], p[0])), d1 = unit(sub(p[p.size() - 1], p[p.size() - 2]));
    p.front() = {p.front().x - d0.x * width / 2, p.front().y - d0.y * width / 2};
    p.back() = {p.back().x + d1.x * width / 2, p.back().y + d1.y * width / 2};
  }
  // Two points have no loop to close; treated as closed, the line would be drawn there and back
  // and blended twice.
  if (closed && p.size() < 3) closed = false;
  Caches& c = *caches_;
  std::vector<Point> off = offsets(p, closed, 1);
  // Across the line: clear, solid core, clear. A line up to two pixels wide has no flat core:
  // its alpha rises to the middle and falls again, covering the same amount.
  double half = width / 2;
  bool thin = width <= 2;
  // Offsets from the centre line: a width of 4 gives -3, -2, 2 and 3, of which the outer two are
  // clear.
  const double wide[4] = {-half - kFeather, -half, half, half + kFeather};
  const double narrow[3] = {-half - kFeather / 2, 0, half + kFeather / 2};
  const double* rows = thin ? narrow : wide;
  int count = thin ? 3 : 4;
  SDL_Color solid = colourOf(colour, alpha), clear = colourOf(colour, 0);
  int base = static_cast<int>(c.verts.size());
  int n = static_cast<int>(p.size());
  // Each point adds count vertices in a row, so row r of point i sits at base + count * i + r,
  // which the quads below rely on.
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < count; ++r)
      c.vertex({p[i].x + off[i].x * rows[r], p[i].y + off[i].y * rows[r]}, (r == 0 || r == count - 1) ? clear : solid);
  int segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    int a = base + count * i, b = base + count * ((i + 1) % n);
    for (int r = 0; r + 1 < count; ++r) c.quad(a + r, b + r, b + r + 1, a + r + 1);
  }
}

std::optional<Painter::TextPlace> Painter::placeText(const std::string& s, const Matrix& m, double boxW, double boxH,
                                                    double size, std::uint32_t colour, TextField::Align align, bool bold) {
  if (s.empty()) return std::nullopt;
  Matrix full = view_ * m;
  double sx = std::hypot(full.a, full.b), sy = std::hypot(full.c, full.d);
  if (sx < 1e-6 || sy < 1e-6) return std::nullopt;
  int px = std::clamp(wholePixels(std::round(size * sy)), 1, 400);
  if (size * sy < 0.5) return std::nullopt;
  Caches& c = *caches_;
  TTF_Font* font = c.font(px, bold);
  if (!font) return std::nullopt;
  int lineSkip = TTF_FontLineSkip(font);
  int wrap = boxH * sy >= 2 * lineSkip ? std::max(1, wholePixels(boxW * sy)) : 0;
  std::string key = s;
  key += '\x1f' + std::to_string(px) + (bold ? "b" : "r") + std::to_string(colour) + "/" + std::to_string(wrap) + "/" +
         std::to_string(static_cast<int>(align));
  auto it = c.texts.find(key);
  if (it == c.texts.end()) {
    TTF_SetFontWrappedAlign(font, align == TextField::Align::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextField::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_LEFT);
    SurfacePtr surf(TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), colourOf(colour, 1), static_cast<Uint32>(wrap)));
    Caches::TextImage img;
    if (surf) {
      img.tex.reset(SDL_CreateTextureFromSurface(renderer_, surf.get()));
      img.w = surf->w;
      img.h = surf->h;
    }
    it = c.texts.emplace(std::move(key), std::move(img)).first;
  }
  Caches::TextImage& img = it->second;
  img.used = c.frame;
  if (!img.tex) return std::nullopt;
  double lw = img.w / sy, lh = img.h / sy;  // the text's size in the field's own units
  double ox = align == TextField::Align::Left    ? 2
              : align == TextField::Align::Right ? boxW - lw - 2
                                                 : (boxW - lw) / 2;
  double oy = lh + 4 <= boxH ? 2 : (boxH - lh) / 2;
  Point at = full.apply(Point{ox, oy});
  bool upright = full.b == 0 && full.c == 0 && full.a > 0 && full.d > 0 && sx == sy;
  return TextPlace{img.tex.get(), static_cast<float>(at.x), static_cast<float>(at.y),
                   static_cast<float>(upright ? img.w : img.w * sx / sy), static_cast<float>(img.h),
                   std::atan2(full.b, full.a) * 180 / kPi, upright};
}

void Painter::drawText(const std::string& s, const Matrix& m, double boxW, double boxH, double size,
                       std::uint32_t colour, double alpha, TextField::Align align, bool bold) {
  if (alpha <= 0) return;
  auto at = placeText(s, m, boxW, boxH, size, colour, align, bold);
  if (!at) return;
  flush();
  SDL_SetTextureAlphaMod(at->image, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
  SDL_FRect dst{at->x, at->y, at->w, at->h};
  if (at->upright && ownWays_) {  // a plain copy of the image, at its own size
    SDL_RenderCopyF(renderer_, at->image, nullptr, &dst);
    return;
  }
  SDL_FPoint pivot{0, 0};
  SDL_RenderCopyExF(renderer_, at->image, nullptr, &dst, at->angle, &pivot, SDL_FLIP_NONE);
}

// Takes stage units and no object matrix, for drawing on top of the painted stage.
void Painter::fillRect(Rect r, std::uint32_t colour, double alpha, double radius) {
  if (radius <= 0) {
    fillAligned(view_.apply(r), colour, alpha);
    return;
  }
  fillPath(transformed(view_, roundedRectPath(r.x, r.y, r.w, r.h, radius, radius * lineScale(view_))), colour, alpha, true, true);
  // Drawn at once, since an overlay has no later paint call to send its batch.
  flush();
}

void Painter::strokeRect(Rect r, std::uint32_t colour, double alpha, double width, double radius) {
  if (radius <= 0) {
    strokeAligned(view_.apply(r), width * lineScale(view_), colour, alpha);
    return;
  }
  strokePath(transformed(view_, roundedRectPath(r.x, r.y, r.w, r.h, radius, radius * lineScale(view_))), true,
             width * lineScale(view_), colour, alpha);
  flush();
}

void Painter::text(const std::string& s, Rect box, double size, std::uint32_t colour, double alpha,
                   TextField::Align align, bool bold) {
  // The box's corner becomes a translation, so the text is laid out as if in a field placed there.
  drawText(s, Matrix{1, 0, 0, 1, box.x, box.y}, box.w, box.h, size, colour, alpha, align, bold);
}

void Painter::endFrame() {
  Caches& c = *caches_;
  setClip(std::nullopt);
  c.raster.reset();
  only_ = false;
  if (c.texts.size() > 512)
    std::erase_if(c.texts, [&](const auto& kv) { return kv.second.used + 1 < c.frame; });
  ++c.frame;
}

}  // namespace rt::sdl
