#pragma once
// Checks that every built-in level passes, whatever its content: run over each registered level.
#include <cmath>
#include <cstdint>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "room/scene_clip.h"

namespace roomtest {

// The class names of the built-in levels registered under "levelN".
inline std::vector<std::string> registeredLevels(const rt::ClassRegistry& classes) {
  std::vector<std::string> out;
  for (int n = 1; n <= 99; ++n)
    if (classes.has("level" + std::to_string(n))) out.push_back("level" + std::to_string(n));
  return out;
}

// The ad banner, 728 by 90 at the bottom centre of the 1136 by 640 stage.
inline const rt::Rect kBanner = rt::Rect::of(204, 550, 728, 90);

// Pressable: shown, taking the pointer, with a press or click listener.
inline bool pressable(const rt::DisplayObject& o) {
  return o.mouseEnabled && (o.hasListeners(rt::EventType::MouseDown) || o.hasListeners(rt::EventType::Click));
}

inline bool showsText(const rt::DisplayObject& o) {
  if (!o.visible) return false;
  if (auto* t = dynamic_cast<const rt::TextField*>(&o); t && !t->text.empty()) return true;
  if (auto* c = dynamic_cast<const rt::Container*>(&o))
    for (const auto& child : c->children())
      if (showsText(*child)) return true;
  return false;
}

// The texts an object shows, in drawing order, one space between them.
inline std::string shownText(const rt::DisplayObject& o) {
  if (!o.visible) return "";
  if (auto* t = dynamic_cast<const rt::TextField*>(&o)) return t->text;
  std::string all;
  if (auto* c = dynamic_cast<const rt::Container*>(&o))
    for (const auto& child : c->children())
      if (std::string t = shownText(*child); !t.empty()) all += (all.empty() ? "" : " ") + t;
  return all;
}

// The window shows the hand cursor over it: it, or a holder of it, is in button mode.
inline bool showsHand(const rt::DisplayObject& o) {
  for (const rt::DisplayObject* d = &o; d; d = d->parent())
    if (d->buttonMode) return true;
  return false;
}

// A pressable thing says what it is: a text inside it, or a text beside it centred on it.
inline bool labelled(rt::DisplayObject& o) {
  if (showsText(o)) return true;
  auto* parent = o.parent();
  if (!parent) return false;
  rt::Rect b = o.getBounds();
  for (const auto& sib : parent->children()) {
    if (sib.get() == &o || !dynamic_cast<rt::TextField*>(sib.get()) || !showsText(*sib)) continue;
    rt::Rect t = sib->getBounds();
    double cx = t.x + t.w / 2, cy = t.y + t.h / 2;
    if (cx >= b.x && cx <= b.right() && cy >= b.y && cy <= b.bottom()) return true;
  }
  return false;
}

// What a person could press but should not be able to, or could not tell what it is, as the
// level stands now: under the ad banner, partly off the stage, without a label, or without the
// hand cursor.
inline void pressableProblems(rt::DisplayObject& root, const std::string& where, std::vector<std::string>& out) {
  const rt::Rect stageRect = rt::Rect::of(0, 0, 1136, 640);
  std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
    if (!o.visible) return;
    if (pressable(o)) {
      rt::Rect b = o.getBounds();
      if (b.intersects(stageRect)) {
        bool partlyOff = b.x < 0 || b.y < 0 || b.right() > 1136 || b.bottom() > 640;
        if (b.intersects(kBanner)) out.push_back(where + ": " + o.name + " under the banner");
        if (partlyOff) out.push_back(where + ": " + o.name + " partly off the stage");
        if (!labelled(o)) out.push_back(where + ": " + o.name + " has no label");
        if (!showsHand(o)) out.push_back(where + ": " + o.name + " shows no hand cursor");
      }
    }
    if (auto* c = o.as<rt::Container>(); c && c->mouseChildren)
      for (const auto& child : c->children()) walk(*child);
  };
  walk(root);
}

// The stage box of what an object draws as it stands: its own shapes and lines on its frame and
// its shown children; empty when it draws nothing.
inline rt::Rect shownBounds(const rt::DisplayObject& o) {
  rt::Rect r;
  if (!o.visible || o.alpha <= 0) return r;
  r.include(o.globalMatrix().apply(o.ownBounds()));
  if (auto* c = dynamic_cast<const rt::Container*>(&o))
    for (const auto& child : c->children()) r.include(shownBounds(*child));
  return r;
}

// What a player needs to see but cannot, as the level stands now: a text, a named thing (a prop,
// a picture, a panel's body) or art carrying a label that lies partly under the ad banner. A
// backdrop or a cover, reaching from the top of the stage past both ends of the banner, lies
// under it by nature; touching its edge is not lying under it.
inline void unseenProblems(rt::DisplayObject& root, const std::string& where, std::vector<std::string>& out) {
  std::function<void(rt::DisplayObject&, const std::string&)> walk = [&](rt::DisplayObject& o, const std::string& path) {
    if (!o.visible || o.alpha <= 0) return;
    auto* text = dynamic_cast<const rt::TextField*>(&o);
    if (&o != &root && (!o.name.empty() || showsText(o))) {
      rt::Rect b = shownBounds(o);
      bool under = !b.empty && b.x < kBanner.right() && kBanner.x < b.right() && b.y < kBanner.bottom() && kBanner.y < b.bottom();
      bool cover = b.y <= 0 && b.x <= kBanner.x && b.right() >= kBanner.right() && b.bottom() >= kBanner.bottom();
      if (under && !cover) {
        out.push_back(where + ": " + (text ? "\"" + text->text + "\"" : path) + " under the banner");
        return;
      }
    }
    if (auto* c = o.as<rt::Container>())
      for (const auto& child : c->children())
        walk(*child, child->name.empty() ? path : path.empty() ? child->name : path + "/" + child->name);
  };
  walk(root, "");
}

// The part of a text's first line its glyphs cover, on the stage: about 0.6 of the size wide a
// character, from 0.2 to 1.1 of the size below its top; empty for a turned text.
inline rt::Rect inkOf(const rt::TextField& t) {
  const rt::Matrix m = t.globalMatrix();
  const std::string line = t.text.substr(0, t.text.find('\n'));
  if (line.empty() || m.b != 0 || m.c != 0) return {};
  double w = std::min(t.width, 0.6 * t.size * static_cast<double>(line.size()));
  double x = t.align == rt::TextField::Align::Left ? 0 : t.align == rt::TextField::Align::Centre ? (t.width - w) / 2 : t.width - w;
  return m.apply(rt::Rect::of(x, 0.2 * t.size, w, 0.9 * t.size));
}

// Whether two inks share more than a pixel each way.
inline bool inksMeet(const rt::Rect& a, const rt::Rect& b) {
  if (a.empty || b.empty) return false;
  return std::min(a.right(), b.right()) - std::max(a.x, b.x) > 1 && std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y) > 1;
}

inline double luminance(std::uint32_t rgb) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(((rgb >> 16) & 0xFF) / 255.0) + 0.7152 * channel(((rgb >> 8) & 0xFF) / 255.0) +
         0.0722 * channel((rgb & 0xFF) / 255.0);
}
inline double contrast(std::uint32_t a, std::uint32_t b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
inline std::uint32_t over(std::uint32_t top, double alpha, std::uint32_t under) {
  auto mix = [&](int shift) {
    double t = (top >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(t * alpha + u * (1 - alpha))) << shift;
  };
  return mix(16) | mix(8) | mix(0);
}

// What a player cannot read as the level stands now: a text whose colour stands out from what is
// drawn beneath it by less than 2.5 to 1. The colour beneath is what the filled shapes drawn
// before the text give at the middle of its ink, each over the last as its alpha says, on a black
// stage; a text that an opaque shape drawn after it covers is not read at all.
inline void unreadableProblems(rt::DisplayObject& root, const std::string& where, std::vector<std::string>& out) {
  const rt::Rect stageRect = rt::Rect::of(0, 0, 1136, 640);
  struct Fill {
    rt::Matrix toStage;
    const rt::ShapeDef* shape;
    double alpha;
    bool covers(rt::Point p) const { return shape->hits(toStage.inverse().apply(p)); }
  };
  struct Read {
    std::string text;
    rt::Point at;
    double contrast;
    bool covered = false;
  };
  std::vector<Fill> fills;  // in drawing order
  std::vector<Read> texts;
  std::function<void(rt::DisplayObject&, double)> walk = [&](rt::DisplayObject& o, double alpha) {
    if (!o.visible || o.alpha <= 0) return;
    alpha *= o.alpha;
    if (auto* t = dynamic_cast<const rt::TextField*>(&o)) {
      rt::Rect ink = inkOf(*t);
      if (!ink.intersects(stageRect)) return;
      std::uint32_t under = 0x000000;
      for (const Fill& f : fills)
        if (f.covers(ink.centre())) under = over(*f.shape->fill, f.alpha * f.shape->fillAlpha, under);
      texts.push_back({t->text.substr(0, t->text.find('\n')), ink.centre(), contrast(over(t->colour, std::min(alpha, 1.0), under), under)});
      return;
    }
    if (auto* clip = dynamic_cast<const rt::Clip*>(&o); clip && clip->symbol())
      for (const auto& s : clip->symbol()->shapes) {
        if (!s.frames.holds(clip->currentFrame()) || !s.fill || s.kind == rt::ShapeDef::Kind::Line) continue;
        Fill f{o.globalMatrix(), &s, alpha};
        if (alpha * s.fillAlpha > 0.9)
          for (Read& r : texts) r.covered = r.covered || f.covers(r.at);
        fills.push_back(f);
      }
    if (auto* c = o.as<rt::Container>())
      for (const auto& child : c->children()) walk(*child, alpha);
  };
  walk(root, 1);
  for (const Read& r : texts)
    if (!r.covered && r.contrast < 2.5) out.push_back(where + ": \"" + r.text + "\" cannot be read");
}

// The scene clips under an object that have scripted frames, as paths of names from `from`.
inline void sceneClipPaths(rt::DisplayObject& o, const std::string& path, std::vector<std::string>& out) {
  auto* c = o.as<rt::Container>();
  if (!c) return;
  for (const auto& child : c->children()) {
    if (child->name.empty()) continue;
    std::string p = path.empty() ? child->name : path + "/" + child->name;
    if (dynamic_cast<room::SceneClip*>(child.get())) out.push_back(p);
    sceneClipPaths(*child, p, out);
  }
}

}  // namespace roomtest
