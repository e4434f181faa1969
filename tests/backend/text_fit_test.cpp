// Every label of the content fits the box it is written in, and the box it is written on, in the
// font the window draws it with: a word cut at a box's edge, or a line running under a button or
// over the edges of a picture, tells a new player nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/backend/sdl/sdl_handles.h"

namespace {

using nlohmann::json;

std::filesystem::path font(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::filesystem::path shipped = std::filesystem::path(TB_CONTENT_DIR) / "fonts" / file;
  return std::filesystem::exists(shipped) ? shipped : std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
}

// Units kept clear between a text and each side of its box.
constexpr double kMargin = 4;

constexpr const char* kLibraries[] = {"shell.json",  "level1.json", "level2.json", "level3.json", "level4.json",
                                      "level5.json", "level6.json", "level7.json", "level8.json"};

json readLibrary(const char* file) {
  std::ifstream in(std::filesystem::path(TB_CONTENT_DIR) / file);
  EXPECT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The list `key` of a symbol or view, held in the library itself (none: an empty list).
const json& listOf(const json& holder, const char* key) {
  static const json none = json::array();
  auto it = holder.find(key);
  return it != holder.end() && it->is_array() ? *it : none;
}

struct Label {
  std::string where, text;
  double w, h, size;
  bool bold;
};

void collect(const json& j, const std::string& where, std::vector<Label>& out) {
  if (j.is_object()) {
    if (j.contains("text") && j["text"].is_string())
      out.push_back({where, j["text"], j.value("w", 100.0), j.value("h", 24.0), j.value("size", 18.0), j.value("bold", false)});
    std::string here = j.contains("name") && j["name"].is_string() ? where + "/" + j["name"].get<std::string>() : where;
    for (const auto& [k, v] : j.items()) collect(v, here, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collect(v, where, out);
  }
}

int width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// The lines as the painter draws them: the text's own lines, each wrapped at the box's width
// when the box holds two lines or more.
std::vector<std::string> drawnLines(TTF_Font* f, const Label& l) {
  const bool wraps = l.h >= 2 * TTF_FontLineSkip(f);
  std::vector<std::string> lines;
  std::istringstream paragraphs(l.text);
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (!wraps) {
      lines.push_back(paragraph);
      continue;
    }
    std::istringstream words(paragraph);
    std::string line;
    for (std::string word; words >> word;) {
      if (!line.empty() && width(f, line + " " + word) > l.w) {
        lines.push_back(line);
        line = word;
      } else {
        line += (line.empty() ? "" : " ") + word;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(Labels, EveryLabelFitsItsBoxWithAMargin) {
  rt::sdl::TtfLibrary ttf;
  ASSERT_TRUE(ttf.ok());
  std::vector<std::string> misfits;
  for (const char* file : kLibraries) {
    std::vector<Label> labels;
    collect(readLibrary(file), file, labels);
    ASSERT_FALSE(labels.empty()) << file;
    for (const Label& l : labels) {
      rt::sdl::FontPtr f(TTF_OpenFont(font(l.bold).c_str(), static_cast<int>(std::lround(l.size))));
      ASSERT_TRUE(f) << TTF_GetError();
      // Every line keeps kMargin units clear of both sides of its box, so that no text touches
      // the edge of the button or picture drawn around it.
      std::string why;
      const std::vector<std::string> lines = drawnLines(f.get(), l);
      for (const auto& line : lines)
        if (width(f.get(), line) > l.w - 2 * kMargin) why = "\"" + line + "\" runs into the margin of its box";
      if (lines.size() == 1 && l.h + 1 < TTF_FontHeight(f.get()) * 0.8) why = "box lower than its text";
      if (lines.size() > 1 && static_cast<int>(lines.size()) * TTF_FontLineSkip(f.get()) > l.h + 2)
        why = "more lines than its box holds";
      if (!why.empty()) misfits.push_back(l.where + " \"" + l.text + "\": " + why);
    }
  }
  std::string all;
  for (const auto& m : misfits) all += "\n  " + m;
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " labels do not fit:" << all;
}


// A label written on a box of its symbol (a button, a sign, a picture) stays inside that box in
// the font the window draws it with: a text box wider than the shape under it lets the words
// run out over its edges. The box a label is written on is the smallest rectangle of the same
// symbol, shown on the same frames, that holds the middle of the label's box.
struct Span {
  int from, to;
  bool meets(const Span& o) const { return from <= o.to && o.from <= to; }
};

struct Placed {
  Span frames;
  const json* item;
};

int frameOf(const json& symbol, const json& view) {
  if (view.is_number_integer()) return view.get<int>();
  if (view.is_string() && symbol.contains("labels") && symbol["labels"].contains(view.get<std::string>()))
    return symbol["labels"][view.get<std::string>()].get<int>();
  return 0;
}

Span spanOf(const json& item, Span whole) {
  if (item.contains("frames") && item["frames"].is_array() && item["frames"].size() == 2)
    return {item["frames"][0].get<int>(), item["frames"][1].get<int>()};
  return whole;
}

TEST(Labels, EveryLabelStaysInsideTheBoxItIsWrittenOn) {
  rt::sdl::TtfLibrary ttf;
  ASSERT_TRUE(ttf.ok());
  constexpr double kEdge = 2;  // units kept clear of the sides of the box written on
  std::vector<std::string> misfits;
  for (const char* file : kLibraries) {
    const json library = readLibrary(file);
    for (const json& symbol : listOf(library, "symbols")) {
      const Span whole{1, symbol.value("frames", 1)};
      std::vector<Placed> rects, labels;
      auto gather = [&](const json& holder, Span frames) {
        for (const json& s : listOf(holder, "shapes"))
          if (s.value("type", "") == "rect") rects.push_back({spanOf(s, frames), &s});
        for (const json& c : listOf(holder, "children"))
          if (c.contains("text") && c["text"].is_string()) labels.push_back({spanOf(c, frames), &c});
      };
      gather(symbol, whole);
      for (const json& view : listOf(symbol, "views")) {
        int f = frameOf(symbol, view["view"]);
        gather(view, Span{f, f});
      }
      for (const Placed& l : labels) {
        const json& t = *l.item;
        const double x = t.value("x", 0.0), y = t.value("y", 0.0);
        const Label label{"", t["text"], t.value("w", 100.0), t.value("h", 24.0), t.value("size", 18.0),
                          t.value("bold", false)};
        const double midX = x + label.w / 2, midY = y + label.h / 2;
        const json* under = nullptr;
        double area = 0;
        for (const Placed& r : rects) {
          const json& s = *r.item;
          const double rx = s.value("x", 0.0), ry = s.value("y", 0.0), rw = s.value("w", 0.0), rh = s.value("h", 0.0);
          if (!r.frames.meets(l.frames) || midX <= rx || midX >= rx + rw || midY <= ry || midY >= ry + rh) continue;
          if (!under || rw * rh < area) {
            under = &s;
            area = rw * rh;
          }
        }
        if (!under) continue;
        rt::sdl::FontPtr f(TTF_OpenFont(font(label.bold).c_str(), static_cast<int>(std::lround(label.size))));
        ASSERT_TRUE(f) << TTF_GetError();
        const std::string align = t.value("align", "left");
        const double left = under->value("x", 0.0) + kEdge, right = under->value("x", 0.0) + under->value("w", 0.0) - kEdge;
        for (const auto& line : drawnLines(f.get(), label)) {
          const double w = width(f.get(), line);
          // As the painter places a line: 2 units in from the side it keeps to, or in the middle.
          const double from = align == "centre" ? midX - w / 2 : align == "right" ? x + label.w - 2 - w : x + 2;
          if (from < left || from + w > right) {
            misfits.push_back(std::string(file) + " " + symbol.value("name", "?") + " \"" + line + "\" runs over the box it is written on");
            break;
          }
        }
      }
    }
  }
  std::string all;
  for (const auto& m : misfits) all += "\n  " + m;
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " labels run over their boxes:" << all;
}

}  // namespace
