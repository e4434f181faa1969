/*
 * Turns JSON descriptions of symbols into SymbolDef objects and keeps them for lookup by name or
 * class. The small readers each check one kind of value and throw ContentError through a Where,
 * which carries the path to the value at hand; symbol() builds on shape() and placement() to read
 * one whole definition. loadText() drives them in stages: read the symbols into local maps, link
 * each placement to its symbol, check the nesting, then move the result into the library. Links
 * reach symbols of the same text and those loaded before it, so a file must be loaded after the
 * ones it draws on.
 */
#include "runtime/content/library.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "runtime/content/strict_json.h"

namespace rt {

using nlohmann::json;

namespace {

// Symbols inside one another, counting the outermost: the clips of a symbol are made by recursion.
constexpr int kMaxSymbolDepth = 64;

// Names where the reader stands, so every refusal says file, symbol and field.
struct Where {
  // Empty parts are left out of the message. With all three set it reads like: a.json: symbol
  // 'door', field 'children[2].x': expected a number, found string.
  std::string file, symbol, field;
  // Being noreturn, it lets the readers carry on after a check as if the condition held, with no
  // return value to make up for the failing branch.
  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = file;
    if (!symbol.empty()) msg += ": symbol '" + symbol + "'";
    if (!field.empty()) msg += ", field '" + field + "'";
    throw ContentError(msg + ": " + what);
  }
  // Gives a longer path as a new Where and leaves this one alone, so one Where can serve for many
  // sibling fields. From "glow", at("blurX") gives "glow.blurX".
  Where at(const std::string& f) const { return Where{file, symbol, field.empty() ? f : field + "." + f}; }
};

const char* typeName(const json& j) { return j.type_name(); }

// Also the type check for the object itself: shape(), glow() and placement() call it first, so
// their later lookups can take an object for granted. A new field must be added to the caller's
// list as well as read, or files that use it are refused.
void onlyFields(const json& obj, std::initializer_list<const char*> allowed, const Where& w) {
  if (!obj.is_object()) w.fail(std::string("expected an object, found ") + typeName(obj));
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) w.at(it.key()).fail("unknown field");
  }
}

// The fallback stands in for an absent key alone. A key that is present with null or text is
// refused, not defaulted.
double number(const json& obj, const char* key, double fallback, const Where& w) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) w.at(key).fail(std::string("expected a number, found ") + typeName(*it));
  double v = it->get<double>();
  if (!std::isfinite(v)) w.at(key).fail("expected a finite number");
  return v;
}

// Goes by how the number is written: 3 passes, while 3.0 is parsed as floating point and refused.
int integer(const json& j, const Where& w) {
  if (!j.is_number_integer()) w.fail(std::string("expected an integer, found ") + typeName(j));
  // What passes lies within half the range of int, so the sum or difference of two such values
  // still fits in an int.
  auto v = j.get<std::int64_t>();
  if (v < INT_MIN / 2 || v > INT_MAX / 2) w.fail("integer out of range");
  return static_cast<int>(v);
}

bool boolean(const json& obj, const char* key, bool fallback, const Where& w) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) w.at(key).fail(std::string("expected true or false, found ") + typeName(*it));
  return it->get<bool>();
}

// An absent optional field and an empty string both come back as "". `required` asks for the key
// to be there, not for text in it, so a caller that can't take "" must check for itself, as
// symbol() does for its name.
std::string text(const json& obj, const char* key, const Where& w, bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) w.at(key).fail("missing");
    return {};
  }
  if (!it->is_string()) w.at(key).fail(std::string("expected text, found ") + typeName(*it));
  return it->get<std::string>();
}

// Takes a whole number from 0 to 0xFFFFFF or the text form; "#ff8000" and 16744448 give the same
// colour.
std::uint32_t colour(const json& j, const Where& w) {
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    if (v < 0 || v > 0xFFFFFF) w.fail("colour out of range");
    return static_cast<std::uint32_t>(v);
  }
  if (!j.is_string()) w.fail(std::string("expected a colour like \"#rrggbb\", found ") + typeName(j));
  std::string s = j.get<std::string>();
  // Checking the length, the hash and all six digits first means stoul can neither throw nor stop
  // early at a bad character.
  if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    w.fail("expected a colour like \"#rrggbb\", found \"" + s + "\"");
  return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

// Frames count from 1 and both ends are included. With 10 frames, no field gives 1..10, a plain 4
// gives 4..4, [3, 7] gives 3..7, and [3, 11] or [7, 3] is refused.
FrameSpan span(const json& obj, int frames, const Where& w) {
  auto it = obj.find("frames");
  FrameSpan s{1, frames};
  if (it == obj.end()) return s;
  Where wf = w.at("frames");
  if (it->is_number_integer()) {
    s.from = s.to = integer(*it, wf);
  } else if (it->is_array() && it->size() == 2) {
    s.from = integer((*it)[0], wf);
    s.to = integer((*it)[1], wf);
  } else {
    wf.fail("expected a frame number or [from, to]");
  }
  if (s.from < 1 || s.to > frames || s.from > s.to)
    wf.fail("span " + std::to_string(s.from) + ".." + std::to_string(s.to) + " outside frames 1.." + std::to_string(frames));
  return s;
}

std::vector<Point> points(const json& obj, const Where& w) {
  auto it = obj.find("points");
  if (it == obj.end()) w.at("points").fail("missing");
  if (!it->is_array()) w.at("points").fail("expected a list of [x, y]");
  std::vector<Point> out;
  for (const auto& p : *it) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      w.at("points").fail("expected a list of [x, y]");
    out.push_back({p[0].get<double>(), p[1].get<double>()});
  }
  if (out.size() < 2) w.at("points").fail("needs at least two points");
  return out;
}

ShapeDef shape(const json& j, int frames, const Where& w) {
  onlyFields(j, {"type", "frames", "x", "y", "w", "h", "radius", "points", "fill", "fillAlpha", "stroke", "strokeWidth", "file"}, w);
  ShapeDef s;
  std::string type = text(j, "type", w, true);
  if (type == "rect") s.kind = ShapeDef::Kind::Rect;
  else if (type == "ellipse") s.kind = ShapeDef::Kind::Ellipse;
  else if (type == "polygon") s.kind = ShapeDef::Kind::Polygon;
  else if (type == "line") s.kind = ShapeDef::Kind::Line;
  else if (type == "image") s.kind = ShapeDef::Kind::Image;
  else w.at("type").fail("unknown shape type \"" + type + "\"");
  s.frames = span(j, frames, w);
  s.x = number(j, "x", 0, w);
  s.y = number(j, "y", 0, w);
  s.w = number(j, "w", 0, w);
  s.h = number(j, "h", 0, w);
  s.radius = number(j, "radius", 0, w);
  // Polygons and lines get their outline from points, which they must have; the size check is for
  // the other kinds, where zero is accepted and a negative width or height is not.
  if (s.kind == ShapeDef::Kind::Polygon || s.kind == ShapeDef::Kind::Line) s.points = points(j, w);
  else if (s.w < 0 || s.h < 0) w.fail("negative size");
  // With no field given, fill and stroke are left as ShapeDef sets them, so "no colour given"
  // isn't turned into a colour here.
  if (auto it = j.find("fill"); it != j.end()) s.fill = colour(*it, w.at("fill"));
  if (auto it = j.find("stroke"); it != j.end()) s.stroke = colour(*it, w.at("stroke"));
  s.fillAlpha = number(j, "fillAlpha", 1, w);
  s.strokeWidth = number(j, "strokeWidth", 1, w);
  if (s.kind == ShapeDef::Kind::Image) s.image = text(j, "file", w, true);
  // A line has nothing but its stroke to show, so one without a stroke colour gets 0, black.
  if (s.kind == ShapeDef::Kind::Line && !s.stroke) s.stroke = 0;
  return s;
}

// Each fallback is the value GlowFilter itself starts with, so the defaults live in that type and
// "glow": {} gives a plain default glow.
GlowFilter glow(const json& j, const Where& w) {
  onlyFields(j, {"colour", "alpha", "blurX", "blurY", "strength", "quality"}, w);
  GlowFilter g;
  if (auto it = j.find("colour"); it != j.end()) g.colour = colour(*it, w.at("colour"));
  g.alpha = number(j, "alpha", g.alpha, w);
  g.blurX = number(j, "blurX", g.blurX, w);
  g.blurY = number(j, "blurY", g.blurY, w);
  g.strength = number(j, "strength", g.strength, w);
  // Read as a double, so 3.0 is as good as 3 here, unlike in integer(); the check for a whole
  // number from 0 to 15 comes before the cast, which would otherwise drop a fraction unnoticed.
  double quality = number(j, "quality", g.quality, w);
  if (quality < 0 || quality > 15 || quality != std::floor(quality)) w.at("quality").fail("expected a whole number from 0 to 15");
  g.quality = static_cast<int>(quality);
  return g;
}

Placement placement(const json& j, int frames, const Where& w) {
  onlyFields(j, {"name", "symbol", "text", "frames", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible",
                 "mouseEnabled", "mouseChildren", "buttonMode", "glow", "mask", "w", "h", "size", "colour", "align", "bold"},
             w);
  Placement p;
  p.name = text(j, "name", w, false);
  // The two flags are equal when both fields are there and when neither is, so one comparison
  // refuses both cases.
  bool isText = j.contains("text");
  if (isText == j.contains("symbol")) w.fail("needs exactly one of \"symbol\" and \"text\"");
  p.frames = span(j, frames, w);
  p.x = number(j, "x", 0, w);
  p.y = number(j, "y", 0, w);
  p.scaleX = number(j, "scaleX", 1, w);
  p.scaleY = number(j, "scaleY", 1, w);
  p.rotation = number(j, "rotation", 0, w);
  p.alpha = number(j, "alpha", 1, w);
  p.visible = boolean(j, "visible", true, w);
  // Set only when the file names the field, so an absent one keeps what Placement starts with; the
  // fallback passed here is not used.
  if (j.contains("mouseEnabled")) p.mouseEnabled = boolean(j, "mouseEnabled", true, w);
  if (j.contains("mouseChildren")) p.mouseChildren = boolean(j, "mouseChildren", true, w);
  p.buttonMode = boolean(j, "buttonMode", false, w);
  if (auto it = j.find("glow"); it != j.end()) p.filters.push_back(glow(*it, w.at("glow")));
  if (auto it = j.find("mask"); it != j.end()) {
    Where mw = w.at("mask");
    onlyFields(*it, {"x", "y", "w", "h"}, mw);
    // All four sides must be given, so the zero fallbacks below never come into play. A mask of no
    // width or height is refused, though a shape of that size is allowed.
    for (const char* k : {"x", "y", "w", "h"})
      if (!it->contains(k)) mw.at(k).fail("missing");
    double mwid = number(*it, "w", 0, mw), mh = number(*it, "h", 0, mw);
    if (mwid <= 0 || mh <= 0) mw.fail("expected a positive width and height");
    p.mask = Rect::of(number(*it, "x", 0, mw), number(*it, "y", 0, mw), mwid, mh);
  }
  if (isText) {
    TextDef t;
    t.text = text(j, "text", w, true);
    t.width = number(j, "w", t.width, w);
    t.height = number(j, "h", t.height, w);
    t.size = number(j, "size", t.size, w);
    if (auto it = j.find("colour"); it != j.end()) t.colour = colour(*it, w.at("colour"));
    std::string align = text(j, "align", w, false);
    if (align == "centre" || align == "center") t.align = TextField::Align::Centre;
    else if (align == "right") t.align = TextField::Align::Right;
    else if (align.empty() || align == "left") t.align = TextField::Align::Left;
    else w.at("align").fail("expected left, centre or right");
    t.bold = boolean(j, "bold", false, w);
    p.text = t;
  } else {
    // The list of allowed fields at the top covers both sorts of placement, so the ones meant for
    // text have to be refused here for a symbol.
    for (const char* k : {"w", "h", "size", "colour", "align", "bold"})
      if (j.contains(k)) w.at(k).fail("only text fields take this");
    // Just the name is kept for now. loadText() looks it up once every symbol of the text is read,
    // so a child may name a symbol defined further down.
    p.symbol = text(j, "symbol", w, true);
  }
  return p;
}

// A view's group: one frame (a label or a number) and the shapes and children shown on it alone.
int viewFrame(const json& v, const SymbolDef& s, const Where& w) {
  auto it = v.find("view");
  if (it == v.end()) w.at("view").fail("missing");
  if (it->is_string()) {
    auto f = s.labelFrame(it->get<std::string>());
    if (!f) w.at("view").fail("no label '" + it->get<std::string>() + "'");
    return *f;
  }
  int f = integer(*it, w.at("view"));
  if (f < 1 || f > s.frames) w.at("view").fail("frame " + std::to_string(f) + " outside 1.." + std::to_string(s.frames));
  return f;
}

// Reads a symbol. `childFields` receives each child's field path, for later messages.
std::unique_ptr<SymbolDef> symbol(const json& j, const Where& file, std::size_t index, std::vector<std::string>& childFields) {
  // Until the name is known, messages point to the symbol by its place in the list, as in
  // symbols[3]; after that, by name, with field paths starting afresh inside the symbol.
  Where w = file;
  w.field = "symbols[" + std::to_string(index) + "]";
  if (!j.is_object()) w.fail("expected an object");
  auto s = std::make_unique<SymbolDef>();
  s->name = text(j, "name", w, true);
  if (s->name.empty()) w.at("name").fail("empty");
  w = Where{file.file, s->name, ""};
  onlyFields(j, {"name", "class", "frames", "labels", "shapes", "children", "views"}, w);
  s->file = file.file;
  s->className = text(j, "class", w, false);
  s->frames = j.contains("frames") ? integer(j["frames"], w.at("frames")) : 1;
  if (s->frames < 1 || s->frames > 100000) w.at("frames").fail("must be 1 to 100000");
  // Labels must be read before the views, since viewFrame() looks them up in the half-built
  // symbol. A frame can carry one label at most, so a second label on it is refused.
  if (auto it = j.find("labels"); it != j.end()) {
    if (!it->is_object()) w.at("labels").fail("expected an object of label: frame");
    std::map<int, std::string> onFrame;
    for (auto l = it->begin(); l != it->end(); ++l) {
      Where wl = w.at("labels." + l.key());
      int f = integer(l.value(), wl);
      if (f < 1 || f > s->frames) wl.fail("frame " + std::to_string(f) + " outside 1.." + std::to_string(s->frames));
      if (onFrame.count(f)) wl.fail("frame " + std::to_string(f) + " already has label " + onFrame[f]);
      onFrame[f] = l.key();
      s->labels[l.key()] = f;
    }
  }
  // What a view holds is drawn beneath what stays on every frame: the views' shapes and children
  // come first, in the order of the views, then the symbol's own.
  if (auto it = j.find("views"); it != j.end()) {
    if (!it->is_array()) w.at("views").fail("expected a list of {\"view\", \"shapes\", \"children\"}");
    // Keyed by frame number, not by how the view was written: with label "open" on frame 3, one
    // view for "open" and another for 3 clash.
    std::map<int, std::size_t> grouped;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& v = (*it)[i];
      Where wv = w.at("views[" + std::to_string(i) + "]");
      onlyFields(v, {"view", "shapes", "children"}, wv);
      int f = viewFrame(v, *s, wv);
      if (grouped.count(f))
        wv.at("view").fail("frame " + std::to_string(f) + " is grouped already in views[" + std::to_string(grouped[f]) + "]");
      grouped[f] = i;
      for (const char* list : {"shapes", "children"}) {
        auto l = v.find(list);
        if (l == v.end()) continue;
        if (!l->is_array()) wv.at(list).fail("expected a list");
        for (std::size_t k = 0; k < l->size(); ++k) {
          Where we = wv.at(std::string(list) + "[" + std::to_string(k) + "]");
          // The frame span of each thing is overwritten with the view's frame below, so a span
          // given in the file would be lost without a word; it is refused instead.
          if ((*l)[k].is_object() && (*l)[k].contains("frames")) we.at("frames").fail("a view's things take the view's frame");
          if (list == std::string("shapes")) {
            s->shapes.push_back(shape((*l)[k], s->frames, we));
            s->shapes.back().frames = {f, f};
          } else {
            s->children.push_back(placement((*l)[k], s->frames, we));
            s->children.back().frames = {f, f};
            // childFields must grow in step with s->children: entry i is the path of child i, and
            // both the name check below and loadText() index it that way.
            childFields.push_back(we.field);
          }
        }
      }
    }
  }
  if (auto it = j.find("shapes"); it != j.end()) {
    if (!it->is_array()) w.at("shapes").fail("expected a list");
    for (std::size_t i = 0; i < it->size(); ++i)
      s->shapes.push_back(shape((*it)[i], s->frames, w.at("shapes[" + std::to_string(i) + "]")));
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) w.at("children").fail("expected a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      s->children.push_back(placement((*it)[i], s->frames, w.at("children[" + std::to_string(i) + "]")));
      childFields.push_back("children[" + std::to_string(i) + "]");
    }
  }
  // Two children with one name on one frame. The spans seen so far under each name do not
  // overlap (else the check has failed), so each name keeps them ordered by first frame.
  std::unordered_map<std::string_view, std::map<int, int>> spansOf;  // name -> from -> to
  for (std::size_t b = 0; b < s->children.size(); ++b) {
    const auto& pb = s->children[b];
    if (pb.name.empty()) continue;
    auto& spans = spansOf[pb.name];
    auto next = spans.upper_bound(pb.frames.to);  // the first span that starts after this one
    // As the kept spans are ordered and apart, only the last one starting at or before this one's
    // end needs testing. With 1..5 and 10..12 kept, 6..9 is tested against 1..5 and passes.
    if (next != spans.begin() && std::prev(next)->second >= pb.frames.from) {
      // Steps back to the earliest span that overlaps, so the message names the first shared
      // frame. With 1..5 and 10..12 kept, 4..11 meets 10..12 first, steps back to 1..5 and reports
      // frame 4.
      auto clash = std::prev(next);
      while (clash != spans.begin() && std::prev(clash)->second >= pb.frames.from) --clash;
      w.at(childFields[b] + ".name").fail("two children named '" + pb.name + "' on frame " + std::to_string(std::max(clash->first, pb.frames.from)));
    }
    spans.emplace(pb.frames.from, pb.frames.to);
  }
  return s;
}

}  // namespace

// A file is known by its last path component, without the directory; if that name is loaded
// already, the call does nothing. Messages about the contents use this short name, while a file
// that can't be opened is reported with its full path.
void Library::loadFile(const std::filesystem::path& file) {
  std::string fileName = file.filename().string();
  if (loaded(fileName)) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  loadText(ss.str(), fileName);
}

void Library::loadText(const std::string& textIn, const std::string& fileName) {
  Where w{fileName, "", ""};
  json j;
  try {
    j = parseStrictJson(textIn);
  } catch (const StrictJsonError& e) {
    throw ContentError(fileName + ": " + e.what());
  }
  onlyFields(j, {"symbols"}, w);
  auto it = j.find("symbols");
  if (it == j.end() || !it->is_array()) w.at("symbols").fail("expected a list of symbols");

  // Everything new is gathered in these locals, and the library's own maps stay untouched until
  // all checks are passed, so a refused text leaves no symbols behind.
  std::map<std::string, std::unique_ptr<SymbolDef>> fresh;
  std::map<std::string, const SymbolDef*> freshClasses;
  std::map<std::string, std::vector<std::string>> childFields;
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::vector<std::string> fields;
    auto s = symbol((*it)[i], w, i, fields);
    Where ws{fileName, s->name, ""};
    if (fresh.count(s->name)) ws.at("name").fail("defined twice");
    if (auto old = symbols_.find(s->name); old != symbols_.end()) ws.at("name").fail("already defined in " + old->second->file);
    if (!s->className.empty()) {
      if (freshClasses.count(s->className) || byClass_.count(s->className))
        ws.at("class").fail("class '" + s->className + "' is named by another symbol");
      // The bare pointer stays good when the unique_ptr moves into `fresh` and later into
      // symbols_, since the symbol itself stays where it is. The resolved links rely on the same
      // thing.
      freshClasses[s->className] = s.get();
    }
    childFields[s->name] = std::move(fields);
    fresh[s->name] = std::move(s);
  }
  auto lookup = [&](const std::string& n) -> const SymbolDef* {
    if (auto f = fresh.find(n); f != fresh.end()) return f->second.get();
    if (auto o = symbols_.find(n); o != symbols_.end()) return o->second.get();
    return nullptr;
  };
  // Copies the frame spans of the children in the same order, so childFrames[i] belongs to
  // children[i].
  for (auto& [n, s] : fresh) {
    s->childFrames.clear();
    for (const auto& p : s->children) s->childFrames.push_back(p.frames);
  }
  for (auto& [n, s] : fresh)
    for (std::size_t i = 0; i < s->children.size(); ++i) {
      auto& p = s->children[i];
      // A text field has no symbol to find; its `resolved` stays as it was, and the walk below
      // passes over children without one.
      if (p.text) continue;
      p.resolved = lookup(p.symbol);
      if (!p.resolved) Where{fileName, n, childFields[n][i] + ".symbol"}.fail("unknown symbol '" + p.symbol + "'");
    }
  // A symbol that holds itself, directly or not, could never be made, and one nested deeper than
  // kMaxSymbolDepth would be made on too deep a stack. The walk keeps its own stack, so however
  // long a chain of symbols is, checking it never recurses.
  std::map<const SymbolDef*, int> height;  // levels from a symbol down, once known; 0 while on the path
  struct Step {
    const SymbolDef* symbol;
    // Index of the next child to look at, so the walk can pick up where it left off when it comes
    // back from a deeper symbol.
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
        // emplace leaves an existing entry alone, which tells three cases apart: newly added, so
        // go down into it; there with 0, so it is on the path and closes a loop; there with a
        // height, so it is done. If A holds B and B holds A, the walk finds A at 0 while in B and
        // refuses. A symbol shared by two parents has its height by the second visit and passes.
        auto [at, added] = height.emplace(p.resolved, 0);
        if (added) path.push_back({p.resolved, 0});
        else if (at->second == 0) Where{fileName, s->name, "children"}.fail("holds itself through '" + p.symbol + "'");
        continue;
      }
      // Reached once all children have been visited, so their heights are known. A symbol without
      // child symbols counts 1 and its holder 2; a chain of 64 passes and the 65th level is
      // refused.
      int h = 1;
      for (const auto& p : s->children)
        if (p.resolved) h = std::max(h, 1 + height[p.resolved]);
      if (h > kMaxSymbolDepth)
        Where{fileName, s->name, "children"}.fail("symbols nested deeper than " + std::to_string(kMaxSymbolDepth) + " levels");
      height[s] = h;
      path.pop_back();
    }
  }

  for (auto& [n, s] : fresh) {
    // The class entry must be made before the next statement, which moves the symbol out of `s`
    // and leaves it null.
    if (!s->className.empty()) byClass_[s->className] = s.get();
    symbols_[n] = std::move(s);
  }
  // Recorded last, so a file that was refused doesn't count as loaded and can be tried again.
  files_.push_back(fileName);
}

// An unknown name gives null, not an exception. The library keeps ownership of the symbol it
// returns.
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

// Runs the factory anew on each call; a class with no factory registered gives null, which the
// caller has to handle.
std::shared_ptr<Clip> ClassRegistry::make(const std::string& className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace rt
