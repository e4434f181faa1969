#pragma once
// What a symbol library holds: symbols with their frames, drawings and placed children.
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"

namespace rt {

// A span of frames, both ends included.
struct FrameSpan {
  int from = 1, to = INT_MAX;
  bool holds(int frame) const { return frame >= from && frame <= to; }
};

struct ShapeDef {
  enum class Kind { Rect, Ellipse, Polygon, Line, Image };
  Kind kind = Kind::Rect;
  FrameSpan frames;
  double x = 0, y = 0, w = 0, h = 0, radius = 0;  // rect and image: box; ellipse: box around it
  std::vector<Point> points;                     // polygon and line
  std::optional<std::uint32_t> fill;
  double fillAlpha = 1;
  std::optional<std::uint32_t> stroke;
  double strokeWidth = 1;
  std::string image;                              // file under content/
  Rect bounds() const;
  bool hits(Point p) const;
};

struct TextDef {
  std::string text;
  double width = 100, height = 24, size = 18;
  std::uint32_t colour = 0;
  TextField::Align align = TextField::Align::Left;
  bool bold = false;
};

struct SymbolDef;

struct Placement {
  std::string name;             // instance name, may be empty
  std::string symbol;           // the symbol placed; empty for a text field
  std::optional<TextDef> text;  // set for a text field
  FrameSpan frames;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::optional<bool> mouseEnabled;
  std::optional<bool> mouseChildren;
  bool buttonMode = false;
  std::vector<GlowFilter> filters;
  std::optional<Rect> mask;     // in the parent's space
  const SymbolDef* resolved = nullptr;  // filled in when the library is linked
};

struct SymbolDef {
  std::string name;
  std::string className;  // empty: a plain clip
  std::string file;       // the library it came from, for messages
  int frames = 1;
  std::map<std::string, int> labels;
  std::vector<ShapeDef> shapes;
  std::vector<Placement> children;
  // The frames of each child, packed, so that a frame change reads only these to find which
  // children come and go; filled in with the links.
  std::vector<FrameSpan> childFrames;
  // The frames of child i.
  const FrameSpan& framesOf(std::size_t i) const { return childFrames.size() == children.size() ? childFrames[i] : children[i].frames; }
  std::optional<int> labelFrame(const std::string& label) const {
    auto it = labels.find(label);
    if (it == labels.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace rt
