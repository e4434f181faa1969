/*
 * Turns the JSON text of a symbol library into checked symbols, and looks up symbols and clip
 * factories by name. Library::loadText drives a Reader, which pulls values straight from the text
 * and hands over each finished symbol through a callback, along with where its children were
 * written. The symbols gather in local maps while names, references and nesting are checked, and
 * move into the library's own maps only after that, so a refused file changes nothing. Refusals
 * leave as ContentError, with a message that Where puts together.
 */
#include "runtime/content/library.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "runtime/content/strict_json.h"

namespace rt {

namespace {

using Kind = JsonReader::Kind;

// Symbols inside one another, counting the outermost: the clips of a symbol are made by recursion.
constexpr int kMaxSymbolDepth = 64;
// The largest size_t, which no list index reaches. In Where it marks a step that is a key, in
// ChildOrigin a child that stands outside the views.
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "boolean";
    case Kind::Number: return "number";
    case Kind::String: return "string";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
  }
  return "value";
}

// Names where the reader stands, so every refusal says file, symbol and field. The field is a
// path of steps, each a key or an index, that live on the reading code's stack and are spelled
// out only when a refusal names them.
class Where {
 public:
  // Both strings are kept by reference and must outlive this object and the steps made from it. A
  // temporary passed here would dangle, so Reader keeps an empty noSymbol_ as a member for the
  // time before a name is known.
  Where(const std::string& file, const std::string& symbol) : file_(file), symbol_(symbol) {}
  // The new step points back at this one, so it must not outlive it. Chained calls that end in
  // fail() hold, because temporaries live until the end of the full expression.
  Where at(std::string_view key) const { return Where(*this, key, kNoIndex); }
  Where item(std::size_t i) const { return Where(*this, {}, i); }
  std::size_t index() const { return index_; }
  // Asks the parent first, so steps come out from the outermost in. The steps "children", item 0,
  // "glow", "alpha" give children[0].glow.alpha; the root adds nothing.
  std::string field() const {
    std::string out = up_ ? up_->field() : std::string();
    if (index_ != kNoIndex) out += "[" + std::to_string(index_) + "]";
    else if (!key_.empty()) out += (out.empty() ? "" : ".") + std::string(key_);
    return out;
  }
  // Leaves out the symbol and the field while they are empty. With both known a message reads
  // like: hud.json: symbol 'door', field 'children[0].x': expected a number, found string.
  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = file_;
    if (!symbol_.empty()) msg += ": symbol '" + symbol_ + "'";
    if (std::string f = field(); !f.empty()) msg += ", field '" + f + "'";
    throw ContentError(msg + ": " + what);
  }

 private:
  Where(const Where& up, std::string_view key, std::size_t index)
      : file_(up.file_), symbol_(up.symbol_), up_(&up), key_(key), index_(index) {}
  const std::string& file_;
  const std::string& symbol_;  // empty until the symbol's name is read
  const Where* up_ = nullptr;
  std::string_view key_;
  std::size_t index_ = kNoIndex;
};

// The fields an object may have, named in the order of the reading code's enum of them.
template <std::size_t N>
class Fields {
 public:
  explicit constexpr Fields(const std::array<std::string_view, N>& names) : names_(names) {}
  // The field's index, or N for a key that names none.
  std::size_t find(std::string_view key) const {
    for (std::size_t i = 0; i < N; ++i)
      if (names_[i] == key) return i;
    return N;
  }
  std::string_view name(std::size_t i) const { return names_[i]; }

 private:
  // The names given in this file are string literals, so a view taken from here stays good while
  // the reader moves on; Reader::object relies on that.
  std::array<std::string_view, N> names_;
};

// Takes N from the number of names: fields("x", "y", "w", "h") is a Fields<4>, whose find()
// returns 4 for an unknown key.
template <class... T>
constexpr auto fields(T... names) {
  return Fields<sizeof...(T)>(std::array<std::string_view, sizeof...(T)>{names...});
}

// Where a child of a symbol was written, for messages given once the whole symbol is read: in
// a view's group, or among the symbol's own children.
struct ChildOrigin {
  std::size_t view = kNoIndex, index = 0;
};

// Reads one library file straight into symbols, taking each value as it stands in the text.
class Reader {
 public:
  // Neither the text nor the file name is copied; both must outlive the reader.
  Reader(std::string_view text, const std::string& file) : json_(text), file_(file) {}

  // The file's symbols in order, each with where its children were written.
  struct Read {
    std::unique_ptr<SymbolDef> symbol;
    // Runs parallel to symbol->children: entry i tells where child i was written. Whatever adds a
    // child must add its origin too.
    std::vector<ChildOrigin> children;
  };
  template <class Each>
  void symbols(Each&& each);

 private:
  // Peeks once more to name the kind found, so call it before the value has been read.
  [[noreturn]] void wrongKind(const Where& w, const char* expected) { w.fail(std::string(expected) + ", found " + kindName(json_.peek())); }

  // Calls `member(field, where)` for each member of the object that comes next; a key that is
  // no field, or one given twice, is refused.
  template <std::size_t N, class Member>
  void object(const Where& w, const Fields<N>& f, Member&& member) {
    if (json_.peek() != Kind::Object) wrongKind(w, "expected an object");
    json_.beginObject();
    // One bit for each field met so far, which is why N may not pass 64.
    std::uint64_t seen = 0;
    static_assert(N <= 64);
    std::string_view key;
    while (json_.nextKey(key)) {
      std::size_t i = f.find(key);
      if (i == N) w.at(key).fail("unknown field");
      if (seen & (std::uint64_t{1} << i)) w.at(f.name(i)).fail("duplicate key '" + std::string(key) + "'");
      seen |= std::uint64_t{1} << i;
      // The step takes its name from the table and not from `key`, which may view a buffer that
      // the next key overwrites, and `member` may read nested objects. `member` must read exactly
      // the one value, or the next call of nextKey() finds it where a comma should stand.
      member(i, w.at(f.name(i)));
    }
  }
  // Calls `item(where)` for each item of the list that comes next.
  template <class Item>
  void list(const Where& w, const char* expected, Item&& item) {
    // Here `expected` is the whole message; unlike wrongKind, it does not add the kind found.
    if (json_.peek() != Kind::Array) w.fail(expected);
    json_.beginArray();
    // `item` must read exactly one value, as `member` must above.
    for (std::size_t i = 0; json_.nextItem(); ++i) item(w.item(i));
  }

  double number(const Where& w);
  int integer(const Where& w);
  bool boolean(const Where& w);
  std::string text(const Where& w);
  std::uint32_t colour(const Where& w);
  FrameSpan span(int frames, const Where& w);
  std::vector<Point> points(const Where& w);
  ShapeDef shape(int frames, bool inView, const Where& w);
  GlowFilter glow(const Where& w);
  Rect mask(const Where& w);
  Placement placement(int frames, bool inView, const Where& w);
  int viewFrame(const SymbolDef& s, const Where& w);
  void views(SymbolDef& s, std::vector<ChildOrigin>& origins, const Where& w);
  Read symbol(const Where& w);

  JsonReader json_;
  const std::string& file_;
  const std::string noSymbol_;
};

double Reader::number(const Where& w) {
  // Looking at the kind before reading turns a mismatch into a refusal that names the field, where
  // the JSON reader would report a syntax error.
  if (json_.peek() != Kind::Number) wrongKind(w, "expected a number");
  double v = json_.number().value;
  if (!std::isfinite(v)) w.fail("expected a finite number");
  return v;
}

int Reader::integer(const Where& w) {
  if (json_.peek() != Kind::Number) wrongKind(w, "expected an integer");
  JsonReader::Number n = json_.number();
  // Goes by how the number is written: 3 passes, while 3.0 and 3e0 are refused.
  if (!n.integer) w.fail("expected an integer, found number");
  // Half the range of int on either side, so two accepted values can be added without overflow.
  if (!n.fitsInt64 || n.whole < INT_MIN / 2 || n.whole > INT_MAX / 2) w.fail("integer out of range");
  return static_cast<int>(n.whole);
}

bool Reader::boolean(const Where& w) {
  if (json_.peek() != Kind::Boolean) wrongKind(w, "expected true or false");
  return json_.boolean();
}

std::string Reader::text(const Where& w) {
  if (json_.peek() != Kind::String) wrongKind(w, "expected text");
  // Copied, because the view may point into a buffer that the reader uses again for the next
  // string.
  return std::string(json_.string());
}

// Takes a plain number from 0 to 16777215 or the text form. "#1a2b3c" gives 0x1A2B3C, the same as
// the number 1715004.
std::uint32_t Reader::colour(const Where& w) {
  Kind k = json_.peek();
  if (k == Kind::Number) {
    JsonReader::Number n = json_.number();
    if (!n.integer) w.fail("expected a colour like \"#rrggbb\", found number");
    if (!n.fitsInt64 || n.whole < 0 || n.whole > 0xFFFFFF) w.fail("colour out of range");
    return static_cast<std::uint32_t>(n.whole);
  }
  if (k != Kind::String) wrongKind(w, "expected a colour like \"#rrggbb\"");
  std::string_view s = json_.string();
  // Seven characters, the first '#' and the rest hexadecimal: after this the conversion below
  // cannot fail or exceed 0xFFFFFF, so its result is not checked.
  if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
    w.fail("expected a colour like \"#rrggbb\", found \"" + std::string(s) + "\"");
  std::uint32_t v = 0;
  std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
  return v;
}

FrameSpan Reader::span(int frames, const Where& w) {
  const char* form = "expected a frame number or [from, to]";
  FrameSpan s;
  if (json_.peek() == Kind::Number) {
    // A single number n means the span n..n.
    s.from = s.to = integer(w);
  } else {
    std::size_t n = 0;
    list(w, form, [&](const Where&) {
      // A third item is refused before it is read. The message names the whole span, not the item,
      // because the inner Where is not used.
      if (n == 2) w.fail(form);
      (n++ == 0 ? s.from : s.to) = integer(w);
    });
    if (n != 2) w.fail(form);
  }
  // Frames count from 1 and both ends belong to the span. With 10 frames, [3, 10] passes, while
  // [0, 2], [5, 11] and [6, 4] are refused.
  if (s.from < 1 || s.to > frames || s.from > s.to)
    w.fail("span " + std::to_string(s.from) + ".." + std::to_string(s.to) + " outside frames 1.." + std::to_string(frames));
  return s;
}

// Reads a list of pairs: [[0, 0], [10, 5]] gives two points. Both levels report against the same
// `w`, so a bad pair is refused under the name of the whole list. An empty list passes here;
// shape() sets the minimum.
std::vector<Point> Reader::points(const Where& w) {
  const char* expected = "expected a list of [x, y]";
  std::vector<Point> out;
  list(w, expected, [&](const Where&) {
    Point p;
    std::size_t n = 0;
    list(w, expected, [&](const Where&) {
      if (n == 2 || json_.peek() != Kind::Number) w.fail(expected);
      (n++ == 0 ? p.x : p.y) = json_.number().value;
    });
    if (n != 2) w.fail(expected);
    out.push_back(p);
  });
  return out;
}

ShapeDef Reader::shape(int frames, bool inView, const Where& w) {
  enum { kType, kFrames, kX, kY, kW, kH, kRadius, kPoints, kFill, kFillAlpha, kStroke, kStrokeWidth, kFile };
  static constexpr auto kFields =
      fields("type", "frames", "x", "y", "w", "h", "radius", "points", "fill", "fillAlpha", "stroke", "strokeWidth", "file");
  ShapeDef s;
  // Without "frames" the shape spans all frames of the symbol. For a shape in a view this is a
  // placeholder that views() replaces.
  s.frames = {1, frames};
  std::optional<std::string> type, file;
  std::optional<std::vector<Point>> pts;
  object(w, kFields, [&](std::size_t f, const Where& wf) {
    switch (f) {
      case kType: type = text(wf); break;
      case kFrames:
        if (inView) wf.fail("a view's things take the view's frame");
        s.frames = span(frames, wf);
        break;
      case kX: s.x = number(wf); break;
      case kY: s.y = number(wf); break;
      case kW: s.w = number(wf); break;
      case kH: s.h = number(wf); break;
      case kRadius: s.radius = number(wf); break;
      case kPoints: pts = points(wf); break;
      case kFill: s.fill = colour(wf); break;
      case kFillAlpha: s.fillAlpha = number(wf); break;
      case kStroke: s.stroke = colour(wf); break;
      case kStrokeWidth: s.strokeWidth = number(wf); break;
      case kFile: file = text(wf); break;
    }
  });
  // Fields may come in any order, so whatever depends on the type waits until the whole object has
  // been read.
  if (!type) w.at("type").fail("missing");
  if (*type == "rect") s.kind = ShapeDef::Kind::Rect;
  else if (*type == "ellipse") s.kind = ShapeDef::Kind::Ellipse;
  else if (*type == "polygon") s.kind = ShapeDef::Kind::Polygon;
  else if (*type == "line") s.kind = ShapeDef::Kind::Line;
  else if (*type == "image") s.kind = ShapeDef::Kind::Image;
  else w.at("type").fail("unknown shape type \"" + *type + "\"");
  // Polygons and lines take their geometry from the points, so the size is checked for the other
  // kinds alone. A width or height of zero is allowed there.
  if (s.kind == ShapeDef::Kind::Polygon || s.kind == ShapeDef::Kind::Line) {
    if (!pts) w.at("points").fail("missing");
    if (pts->size() < 2) w.at("points").fail("needs at least two points");
    s.points = std::move(*pts);
  } else if (s.w < 0 || s.h < 0) {
    w.fail("negative size");
  }
  if (s.kind == ShapeDef::Kind::Image) {
    if (!file) w.at("file").fail("missing");
    s.image = std::move(*file);
  }
  // A line given no stroke gets colour 0, which is black.
  if (s.kind == ShapeDef::Kind::Line && !s.stroke) s.stroke = 0;
  return s;
}

GlowFilter Reader::glow(const Where& w) {
  enum { kColour, kAlpha, kBlurX, kBlurY, kStrength, kQuality };
  static constexpr auto kFields = fields("colour", "alpha", "blurX", "blurY", "strength", "quality");
  GlowFilter g;
  object(w, kFields, [&](std::size_t f, const Where& wf) {
    switch (f) {
      case kColour: g.colour = colour(wf); break;
      case kAlpha: g.alpha = number(wf); break;
      case kBlurX: g.blurX = number(wf); break;
      case kBlurY: g.blurY = number(wf); break;
      case kStrength: g.strength = number(wf); break;
      case kQuality: {
        // Read as a number and not through integer(), so 2.0 is taken as 2; 2.5 and 16 are
        // refused. After the check the cast is exact.
        double quality = number(wf);
        if (quality < 0 || quality > 15 || quality != std::floor(quality)) wf.fail("expected a whole number from 0 to 15");
        g.quality = static_cast<int>(quality);
        break;
      }
    }
  });
  return g;
}

Rect Reader::mask(const Where& w) {
  static constexpr auto kFields = fields("x", "y", "w", "h");
  // Indexed by field number, so the order must match kFields.
  double v[4] = {};  // x, y, w, h
  unsigned given = 0;
  object(w, kFields, [&](std::size_t f, const Where& wf) {
    v[f] = number(wf);
    // Bit f stands for field f. With x, y and w given the value is 7, bit 3 is clear, and "h" is
    // reported missing.
    given |= 1u << f;
  });
  for (std::size_t f = 0; f < 4; ++f)
    if (!(given & (1u << f))) w.at(kFields.name(f)).fail("missing");
  if (v[2] <= 0 || v[3] <= 0) w.fail("expected a positive width and height");
  return Rect::of(v[0], v[1], v[2], v[3]);
}

Placement Reader::placement(int frames, bool inView, const Where& w) {
  enum { kName, kSymbol, kText, kFrames, kX, kY, kScaleX, kScaleY, kRotation, kAlpha, kVisible, kMouseEnabled,
         kMouseChildren, kButtonMode, kGlow, kMask, kW, kH, kSize, kColour, kAlign, kBold };
  static constexpr auto kFields =
      fields("name", "symbol", "text", "frames", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "mouseEnabled",
             "mouseChildren", "buttonMode", "glow", "mask", "w", "h", "size", "colour", "align", "bold");
  // Rests on the order of the enum: a field that placed symbols may also take must be added before
  // kW, in the enum and in the names alike.
  constexpr std::size_t kFirstTextField = kW;  // from here on, a text field's alone
  Placement p;
  p.frames = {1, frames};
  TextDef t;
  std::optional<std::string> shown, align;
  bool hasSymbol = false;
  // The offset of one leaves 0 free to mean none. A symbol with "size" (field 18) stores 19, and
  // the refusal further down looks up name 18.
  std::size_t textField = 0;  // the first field given that only a text field takes, + 1
  object(w, kFields, [&](std::size_t f, const Where& wf) {
    if (f >= kFirstTextField && !textField) textField = f + 1;
    switch (f) {
      case kName: p.name = text(wf); break;
      case kSymbol:
        p.symbol = text(wf);
        hasSymbol = true;
        break;
      case kText: shown = text(wf); break;
      case kFrames:
        if (inView) wf.fail("a view's things take the view's frame");
        p.frames = span(frames, wf);
        break;
      case kX: p.x = number(wf); break;
      case kY: p.y = number(wf); break;
      case kScaleX: p.scaleX = number(wf); break;
      case kScaleY: p.scaleY = number(wf); break;
      case kRotation: p.rotation = number(wf); break;
      case kAlpha: p.alpha = number(wf); break;
      case kVisible: p.visible = boolean(wf); break;
      case kMouseEnabled: p.mouseEnabled = boolean(wf); break;
      case kMouseChildren: p.mouseChildren = boolean(wf); break;
      case kButtonMode: p.buttonMode = boolean(wf); break;
      case kGlow: p.filters.push_back(glow(wf)); break;
      case kMask: p.mask = mask(wf); break;
      case kW: t.width = number(wf); break;
      case kH: t.height = number(wf); break;
      case kSize: t.size = number(wf); break;
      case kColour: t.colour = colour(wf); break;
      case kAlign: align = text(wf); break;
      case kBold: t.bold = boolean(wf); break;
    }
  });
  // The two are equal when both fields were given or neither was.
  if (shown.has_value() == hasSymbol) w.fail("needs exactly one of \"symbol\" and \"text\"");
  if (hasSymbol) {
    if (textField) w.at(kFields.name(textField - 1)).fail("only text fields take this");
    return p;
  }
  t.text = std::move(*shown);
  if (!align || *align == "left") t.align = TextField::Align::Left;
  else if (*align == "centre" || *align == "center") t.align = TextField::Align::Centre;
  else if (*align == "right") t.align = TextField::Align::Right;
  else w.at("align").fail("expected left, centre or right");
  // A set `text` is what marks the child as a text field; loadText looks up no symbol for such a
  // child.
  p.text = std::move(t);
  return p;
}

// A view's group: one frame (a label or a number) and the shapes and children shown on it alone.
int Reader::viewFrame(const SymbolDef& s, const Where& w) {
  // A label is resolved through the symbol's labels, so those must have been read already, as
  // symbol() sees to.
  if (json_.peek() == Kind::String) {
    std::string label(json_.string());
    auto f = s.labelFrame(label);
    if (!f) w.fail("no label '" + label + "'");
    return *f;
  }
  int f = integer(w);
  if (f < 1 || f > s.frames) w.fail("frame " + std::to_string(f) + " outside 1.." + std::to_string(s.frames));
  return f;
}

// What a view holds is drawn beneath what stays on every frame: the views' shapes and children
// come first, in the order of the views, then the symbol's own.
void Reader::views(SymbolDef& s, std::vector<ChildOrigin>& origins, const Where& w) {
  enum { kView, kShapes, kChildren };
  static constexpr auto kFields = fields("view", "shapes", "children");
  // From a frame to the index of the group that took it.
  std::map<int, std::size_t> grouped;
  list(w, "expected a list of {\"view\", \"shapes\", \"children\"}", [&](const Where& wv) {
    // Remembers where this group's things begin, so that the frame can be set on them alone once
    // it is known.
    std::size_t firstShape = s.shapes.size(), firstChild = s.children.size();
    std::optional<int> frame;
    object(wv, kFields, [&](std::size_t f, const Where& wf) {
      if (f == kView) {
        frame = viewFrame(s, wf);
        return;
      }
      list(wf, "expected a list", [&](const Where& we) {
        if (f == kShapes) {
          // Read with the full span for now: "view" may stand after "shapes" in the text.
          s.shapes.push_back(shape(s.frames, true, we));
        } else {
          s.children.push_back(placement(s.frames, true, we));
          origins.push_back({wv.index(), we.index()});
        }
      });
    });
    if (!frame) wv.at("view").fail("missing");
    // Compares frames and not how they were written: if label "open" is frame 3, a group for
    // "open" and another for 3 collide.
    if (auto [at, fresh] = grouped.emplace(*frame, wv.index()); !fresh)
      wv.at("view").fail("frame " + std::to_string(*frame) + " is grouped already in views[" + std::to_string(at->second) + "]");
    // The group is complete, so its shapes and children get their one frame, whatever order the
    // fields came in.
    for (std::size_t i = firstShape; i < s.shapes.size(); ++i) s.shapes[i].frames = {*frame, *frame};
    for (std::size_t i = firstChild; i < s.children.size(); ++i) s.children[i].frames = {*frame, *frame};
  });
}

// Reads a symbol. Where its fields stand is found first, so that its name names every refusal
// and its frames and labels are known before the views, shapes and children checked against them.
Reader::Read Reader::symbol(const Where& w) {
  // kCount must equal the number of names, since find() returns that number for an unknown key.
  enum { kName, kClass, kFrames, kLabels, kShapes, kChildren, kViews, kCount };
  static constexpr auto kFields = fields("name", "class", "frames", "labels", "shapes", "children", "views");
  if (json_.peek() != Kind::Object) w.fail("expected an object");
  std::optional<JsonReader::Mark> at[kCount];
  // Kept back until the name has been read, so that the refusal can name the symbol.
  std::string unknown, twice;
  json_.beginObject();
  std::string_view key;
  while (json_.nextKey(key)) {
    std::size_t f = kFields.find(key);
    if (f == kCount && unknown.empty()) unknown = key;
    if (f < kCount && at[f] && twice.empty()) twice = key;
    // Marks the place just after the key's colon, where the value begins; a repeated key does not
    // move it.
    if (f < kCount && !at[f]) at[f] = json_.mark();
    // Checks the syntax of the whole value in passing, so the reads after each seek go over text
    // already found well formed.
    json_.skip();
  }
  const JsonReader::Mark end = json_.mark();

  Read read{std::make_unique<SymbolDef>(), {}};
  SymbolDef& s = *read.symbol;
  if (!at[kName]) w.at("name").fail("missing");
  json_.seek(*at[kName]);
  s.name = text(w.at("name"));
  if (s.name.empty()) w.at("name").fail("empty");
  // Has no parent, so paths start at the symbol from here on: shapes[1].w, not
  // symbols[4].shapes[1].w.
  const Where ws{file_, s.name};
  if (!unknown.empty()) ws.at(unknown).fail("unknown field");
  if (!twice.empty()) ws.at(twice).fail("duplicate key '" + twice + "'");
  s.file = file_;
  if (at[kClass]) {
    json_.seek(*at[kClass]);
    s.className = text(ws.at("class"));
  }
  if (at[kFrames]) {
    json_.seek(*at[kFrames]);
    s.frames = integer(ws.at("frames"));
    // At least one frame, so that the default span 1..frames is a valid one.
    if (s.frames < 1 || s.frames > 100000) ws.at("frames").fail("must be 1 to 100000");
  }
  if (at[kLabels]) {
    json_.seek(*at[kLabels]);
    const Where wl = ws.at("labels");
    if (json_.peek() != Kind::Object) wl.fail("expected an object of label: frame");
    json_.beginObject();
    std::map<int, std::string> onFrame;
    while (json_.nextKey(key)) {
      // A copy, because `wk` keeps a view of the label and the reader may reuse the key's buffer.
      std::string label(key);
      const Where wk = wl.at(label);
      int f = integer(wk);
      if (f < 1 || f > s.frames) wk.fail("frame " + std::to_string(f) + " outside 1.." + std::to_string(s.frames));
      if (!s.labels.emplace(label, f).second) wk.fail("duplicate key '" + label + "'");
      // A frame carries one label at most; the second is refused with the name of the first.
      if (auto [had, fresh] = onFrame.emplace(f, label); !fresh) wk.fail("frame " + std::to_string(f) + " already has label " + had->second);
    }
  }
  // Must come before the two blocks below, which append behind what the views put in.
  if (at[kViews]) {
    json_.seek(*at[kViews]);
    views(s, read.children, ws.at("views"));
  }
  if (at[kShapes]) {
    json_.seek(*at[kShapes]);
    list(ws.at("shapes"), "expected a list", [&](const Where& we) { s.shapes.push_back(shape(s.frames, false, we)); });
  }
  if (at[kChildren]) {
    json_.seek(*at[kChildren]);
    list(ws.at("children"), "expected a list", [&](const Where& we) {
      s.children.push_back(placement(s.frames, false, we));
      read.children.push_back({kNoIndex, we.index()});
    });
  }
  // The last seek left the reader somewhere inside the symbol. Back at the end, the enclosing list
  // finds the comma or bracket it expects.
  json_.seek(end);
  return read;
}

// Hands over symbols one at a time as they are completed, so a later one may still be refused
// after `each` has taken earlier ones. The receiver must hold them back until this returns.
template <class Each>
void Reader::symbols(Each&& each) {
  const Where top{file_, noSymbol_};
  bool listed = false;
  object(top, fields("symbols"), [&](std::size_t, const Where& w) {
    listed = true;
    list(w, "expected a list of symbols", [&](const Where& wi) {
      Read read;
      try {
        read = symbol(wi);
      } catch (const StrictJsonError& e) {
        wi.fail(e.what());  // found while finding the symbol's fields, before its name was read
      }
      each(std::move(read));
    });
  });
  if (!listed) top.at("symbols").fail("expected a list of symbols");
  // Anything but blanks after the top object is refused.
  json_.end();
}

// The field of a child, as the file wrote it.
std::string childField(const ChildOrigin& o) {
  // Child 0 of the third view gives views[2].children[0]; one of the symbol's own gives
  // children[0].
  std::string list = "children[" + std::to_string(o.index) + "]";
  return o.view == kNoIndex ? list : "views[" + std::to_string(o.view) + "]." + list;
}

// Two children with one name on one frame. The spans seen so far under each name do not overlap
// (else the check has failed), so each name keeps them ordered by first frame.
void checkNames(const SymbolDef& s, const std::vector<ChildOrigin>& origins) {
  // The keys view the names in s.children, which does not change during the check.
  std::unordered_map<std::string_view, std::map<int, int>> spansOf;  // name -> from -> to
  for (std::size_t b = 0; b < s.children.size(); ++b) {
    const auto& pb = s.children[b];
    // Children without a name may share frames freely.
    if (pb.name.empty()) continue;
    auto& spans = spansOf[pb.name];
    // Only the span just before `next` needs a look: spans that do not overlap are ordered by
    // their last frame as well. With 1..5 and 10..12 seen, 6..9 finds 1..5 before it, and 5 < 6
    // means no clash.
    auto next = spans.upper_bound(pb.frames.to);  // the first span that starts after this one
    if (next != spans.begin() && std::prev(next)->second >= pb.frames.from) {
      // Steps back to the earliest span that overlaps, so the first shared frame is reported. With
      // 1..5 and 10..12 seen, 4..11 clashes with both; the walk ends at 1..5 and names frame
      // max(1, 4) = 4.
      auto clash = std::prev(next);
      while (clash != spans.begin() && std::prev(clash)->second >= pb.frames.from) --clash;
      Where{s.file, s.name}.at(childField(origins[b])).at("name").fail(
          "two children named '" + pb.name + "' on frame " + std::to_string(std::max(clash->first, pb.frames.from)));
    }
    spans.emplace(pb.frames.from, pb.frames.to);
  }
}

}  // namespace

// Libraries are known by file name without the folder, so a path whose file name is already loaded
// returns at once, unread.
void Library::loadFile(const std::filesystem::path& file) {
  std::string fileName = file.filename().string();
  if (loaded(fileName)) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  loadText(ss.str(), fileName);
}

// Works in stages: read all symbols, resolve references, check nesting, then commit. The members
// are not touched before the last stage. Unlike loadFile, it does not ask whether the file name is
// loaded already.
void Library::loadText(const std::string& textIn, const std::string& fileName) {
  // Symbols live on the heap, so pointers to them stay good when their owners move from this map
  // into symbols_.
  std::map<std::string, std::unique_ptr<SymbolDef>> fresh;
  std::map<std::string, const SymbolDef*> freshClasses;
  std::map<std::string, std::vector<ChildOrigin>> origins;
  try {
    Reader(textIn, fileName).symbols([&](Reader::Read read) {
      SymbolDef& s = *read.symbol;
      Where ws{fileName, s.name};
      checkNames(s, read.children);
      if (fresh.count(s.name)) ws.at("name").fail("defined twice");
      if (auto old = symbols_.find(s.name); old != symbols_.end()) ws.at("name").fail("already defined in " + old->second->file);
      if (!s.className.empty()) {
        if (freshClasses.count(s.className) || byClass_.count(s.className))
          ws.at("class").fail("class '" + s.className + "' is named by another symbol");
        freshClasses[s.className] = &s;
      }
      origins[s.name] = std::move(read.children);
      fresh[s.name] = std::move(read.symbol);
    });
  } catch (const StrictJsonError& e) {
    // Syntax errors outside any symbol arrive here; those inside one were already reported with
    // its index.
    throw ContentError(fileName + ": " + e.what());
  }
  // Used once the whole file has been read, so a symbol may refer to one defined further down. The
  // earlier check on names ensures that none is in both maps.
  auto lookup = [&](const std::string& n) -> const SymbolDef* {
    if (auto f = fresh.find(n); f != fresh.end()) return f->second.get();
    if (auto o = symbols_.find(n); o != symbols_.end()) return o->second.get();
    return nullptr;
  };
  for (auto& [n, s] : fresh) {
    // Lists the children's spans in the same order as the children.
    s->childFrames.clear();
    for (const auto& p : s->children) s->childFrames.push_back(p.frames);
  }
  for (auto& [n, s] : fresh)
    for (std::size_t i = 0; i < s->children.size(); ++i) {
      auto& p = s->children[i];
      if (p.text) continue;
      p.resolved = lookup(p.symbol);
      if (!p.resolved) Where{fileName, n}.at(childField(origins[n][i])).at("symbol").fail("unknown symbol '" + p.symbol + "'");
    }
  // A symbol that holds itself, directly or not, could never be made, and one nested deeper than
  // kMaxSymbolDepth would be made on too deep a stack. The walk keeps its own stack, so however
  // long a chain of symbols is, checking it never recurses.
  std::map<const SymbolDef*, int> height;  // levels from a symbol down, once known; 0 while on the path
  struct Step {
    const SymbolDef* symbol;
    // The child to look at next when the walk comes back to this symbol.
    std::size_t next;
  };
  for (auto& [n, start] : fresh) {
    if (height.count(start.get())) continue;
    std::vector<Step> path{{start.get(), 0}};
    height[start.get()] = 0;
    while (!path.empty()) {
      const SymbolDef* s = path.back().symbol;
      if (path.back().next < s->children.size()) {
        const Placement& p = s->children[path.back().next++];
        if (!p.resolved) continue;
        // A new symbol goes onto the path with height 0. One found at 0 is still open above, so
        // the chain has come round to it; one found at 1 or more is finished and need not be
        // walked again.
        auto [at, added] = height.emplace(p.resolved, 0);
        if (added) path.push_back({p.resolved, 0});
        else if (at->second == 0) Where{fileName, s->name}.at("children").fail("holds itself through '" + p.symbol + "'");
        continue;
      }
      // All children have their heights by now. If A holds B and B holds C, then C gets 1, B 2 and
      // A 3. A chain of 64 symbols passes and one of 65 is refused.
      int h = 1;
      for (const auto& p : s->children)
        if (p.resolved) h = std::max(h, 1 + height[p.resolved]);
      if (h > kMaxSymbolDepth)
        Where{fileName, s->name}.at("children").fail("symbols nested deeper than " + std::to_string(kMaxSymbolDepth) + " levels");
      height[s] = h;
      path.pop_back();
    }
  }

  for (auto& [n, s] : fresh) {
    // The raw pointer must be taken before the next line moves the owner away and leaves `s` null.
    if (!s->className.empty()) byClass_[s->className] = s.get();
    symbols_[n] = std::move(s);
  }
  // Reached only on success, so loadFile will read a refused file again when asked.
  files_.push_back(fileName);
}

// The library keeps ownership of the symbol; nullptr means there is none of that name.
const SymbolDef* Library::find(const std::string& s) const {
  auto it = symbols_.find(s);
  return it == symbols_.end() ? nullptr : it->second.get();
}

const SymbolDef* Library::findClass(const std::string& className) const {
  auto it = byClass_.find(className);
  return it == byClass_.end() ? nullptr : it->second;
}

bool Library::loaded(const std::string& fileName) const {
  return std::find(files_.begin(), files_.end(), fileName) != files_.end();
}

// Runs the factory anew on each call; those registered through add<T> make a fresh object each
// time. A factory that itself returns null cannot be told from an unregistered name here.
std::shared_ptr<Clip> ClassRegistry::make(const std::string& className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace rt
