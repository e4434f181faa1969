#include "runtime/backend/sdl/raster.h"

#include <algorithm>
#include <cmath>

namespace rt::sdl {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// One pixel of colour `rgb` at alpha `a` (1 to 254) over `d`: each channel (s * a + d * (255 - a))
// / 255, rounded; red and blue side by side in two 16-bit lanes, then green.
inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t srb, std::uint32_t sg, std::uint32_t inv) {
  std::uint32_t rb = (d & 0xFF00FF) * inv + srb + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  std::uint32_t g = ((d >> 8) & 0xFF) * inv + sg + 0x80;
  g = (g + (g >> 8)) & 0xFF00;
  return (d & kOpaque) | rb | g;
}

inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t rgb, std::uint32_t a) {
  return blendPixel(d, (rgb & 0xFF00FF) * a, ((rgb >> 8) & 0xFF) * a, 255 - a);
}

// Most of a frame's blending is long spans of one colour, so on x86-64 the loop is also made for
// the wider vector units, chosen when the program starts by what the processor has.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define TB_WIDER_VECTORS __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
#endif
#ifndef TB_WIDER_VECTORS
#define TB_WIDER_VECTORS
#endif

TB_WIDER_VECTORS void blendSpan(std::uint32_t* p, int n, std::uint32_t rgb, std::uint32_t a) {
  if (a == 0) return;
  if (a >= 255) {
    std::fill_n(p, n, rgb | kOpaque);
    return;
  }
  const std::uint32_t srb = (rgb & 0xFF00FF) * a, sg = ((rgb >> 8) & 0xFF) * a, inv = 255 - a;
  for (int i = 0; i < n; ++i) p[i] = blendPixel(p[i], srb, sg, inv);
}

std::uint32_t rgbOf(const SDL_Color& c) {
  return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

bool sameRgb(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool sameColour(const SDL_Color& a, const SDL_Color& b) { return sameRgb(a, b) && a.a == b.a; }

std::uint32_t byteOf(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// The first pixel whose centre lies at or right of (below) `t`. Far off coordinates are held at
// a distance any surface lies within.
int firstPixelFrom(float t) { return static_cast<int>(std::ceil(std::clamp(t, -1e7f, 1e7f) - 0.5f)); }

// Where the edge from `p` to `q` (p the upper end, q strictly lower) crosses the row at `y`. Two
// triangles that share an edge find the same place, as both take its ends in that order; and on
// whole-pixel corners a crossing that falls on a pixel's centre is found there exactly.
float edgeX(const SDL_FPoint& p, const SDL_FPoint& q, float y) { return p.x + ((y - p.y) * (q.x - p.x)) / (q.y - p.y); }

// A corner as SDL's renderer places it: cut to the whole pixel towards zero.
SDL_FPoint corner(const SDL_FPoint& p) {
  return {std::trunc(std::clamp(p.x, -1e7f, 1e7f)), std::trunc(std::clamp(p.y, -1e7f, 1e7f))};
}

}  // namespace

std::optional<Raster> Raster::over(SDL_Surface* surface) {
  if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return std::nullopt;
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0xFF00 || f->Bmask != 0xFF) return std::nullopt;
  return Raster(surface);
}

Raster::Raster(SDL_Surface* surface)
    : pixels_(static_cast<std::uint8_t*>(surface->pixels)), pitch_(surface->pitch), width_(surface->w),
      height_(surface->h), clip_{0, 0, surface->w, surface->h} {}

void Raster::setClip(std::optional<Box> box) {
  clip_ = {0, 0, width_, height_};
  if (!box) return;
  clip_ = {std::max(0, box->x0), std::max(0, box->y0), std::min(width_, box->x1), std::min(height_, box->y1)};
}

void Raster::fill(Box box, SDL_Color colour) {
  int x0 = std::max(box.x0, clip_.x0), y0 = std::max(box.y0, clip_.y0);
  int x1 = std::min(box.x1, clip_.x1), y1 = std::min(box.y1, clip_.y1);
  if (x1 <= x0 || colour.a == 0) return;
  for (int y = y0; y < y1; ++y) blendSpan(row(y) + x0, x1 - x0, rgbOf(colour), colour.a);
}

void Raster::triangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    triangle(vertices[static_cast<std::size_t>(indices[i])], vertices[static_cast<std::size_t>(indices[i + 1])],
             vertices[static_cast<std::size_t>(indices[i + 2])]);
}

// With the corners on whole pixels as SDL's renderer has them, row by row from the top: each
// row's pixels whose centres lie between the triangle's left and right edges, the left one
// included and the right one not; rows likewise, top in, bottom out.
void Raster::triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const SDL_Vertex* v[3] = {&a, &b, &c};
  for (const SDL_Vertex* p : v)
    if (!std::isfinite(p->position.x) || !std::isfinite(p->position.y)) return;
  std::sort(v, v + 3, [](const SDL_Vertex* p, const SDL_Vertex* q) { return p->position.y < q->position.y; });
  const SDL_FPoint p0 = corner(v[0]->position), p1 = corner(v[1]->position), p2 = corner(v[2]->position);
  float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (!(std::abs(det) > 1e-6f)) return;
  const bool uniform = sameColour(v[0]->color, v[1]->color) && sameColour(v[1]->color, v[2]->color);
  if (uniform && v[0]->color.a == 0) return;
  // Each channel as a plane over the triangle: its value at p0 and its steps along x and y.
  float base[4], dx[4], dy[4];
  for (int k = 0; k < 4; ++k) {
    auto channel = [k](const SDL_Color& col) {
      const Uint8 all[4] = {col.r, col.g, col.b, col.a};
      return static_cast<float>(all[k]);
    };
    float c0 = channel(v[0]->color), c1 = channel(v[1]->color) - c0, c2 = channel(v[2]->color) - c0;
    base[k] = c0;
    dx[k] = (c1 * (p2.y - p0.y) - c2 * (p1.y - p0.y)) / det;
    dy[k] = (c2 * (p1.x - p0.x) - c1 * (p2.x - p0.x)) / det;
  }
  const bool oneRgb = sameRgb(v[0]->color, v[1]->color) && sameRgb(v[1]->color, v[2]->color);
  const std::uint32_t rgb0 = rgbOf(v[0]->color);
  int top = std::max(clip_.y0, firstPixelFrom(p0.y)), bottom = std::min(clip_.y1, firstPixelFrom(p2.y));
  for (int y = top; y < bottom; ++y) {
    float yc = static_cast<float>(y) + 0.5f;
    float along = edgeX(p0, p2, yc);
    float other = yc < p1.y ? edgeX(p0, p1, yc) : edgeX(p1, p2, yc);
    int x0 = std::max(clip_.x0, firstPixelFrom(std::min(along, other)));
    int x1 = std::min(clip_.x1, firstPixelFrom(std::max(along, other)));
    if (x0 >= x1) continue;
    std::uint32_t* p = row(y);
    if (uniform) {
      blendSpan(p + x0, x1 - x0, rgb0, v[0]->color.a);
      continue;
    }
    float fx = static_cast<float>(x0) + 0.5f - p0.x, fy = yc - p0.y, at[4];
    for (int k = 0; k < 4; ++k) at[k] = base[k] + dx[k] * fx + dy[k] * fy;
    for (int x = x0; x < x1; ++x) {
      std::uint32_t alpha = byteOf(at[3]);
      std::uint32_t rgb = oneRgb ? rgb0 : (byteOf(at[0]) << 16) | (byteOf(at[1]) << 8) | byteOf(at[2]);
      if (alpha >= 255) p[x] = rgb | kOpaque;
      else if (alpha > 0) p[x] = blendPixel(p[x], rgb, alpha);
      for (int k = 0; k < 4; ++k) at[k] += dx[k];
    }
  }
}

}  // namespace rt::sdl
