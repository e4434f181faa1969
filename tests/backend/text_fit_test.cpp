// Every label in the shell's and level 1's content fits the box it is written in, in the font the
// window draws it with: a word cut at a box's edge, or a line running under a button, tells a new
// player nothing.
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
  for (const char* file :
       {"shell.json", "level1.json", "level2.json", "level3.json", "level4.json", "level5.json", "level6.json",
        "level7.json", "level8.json"}) {
    std::ifstream in(std::filesystem::path(TB_CONTENT_DIR) / file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Label> labels;
    collect(json::parse(text.str()), file, labels);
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

}  // namespace
