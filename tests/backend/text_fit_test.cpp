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

TEST(Labels, EveryLabelFitsItsBox) {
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
      int skip = TTF_FontLineSkip(f.get());
      // As the painter draws it: one line unless the box holds two, then wrapped at its width,
      // with two units kept clear at each side.
      double room = l.w - 4;
      std::string why;
      if (l.h < 2 * skip) {
        if (width(f.get(), l.text) > room) why = "runs past its box on one line";
        else if (l.h + 1 < TTF_FontHeight(f.get()) * 0.8) why = "box lower than its text";
      } else {
        std::istringstream words(l.text);
        int lines = 1, line = 0, space = width(f.get(), " ");
        for (std::string word; words >> word;) {
          int ww = width(f.get(), word);
          if (ww > room) why = "the word \"" + word + "\" is wider than its box";
          if (line > 0 && line + space + ww > l.w) {
            ++lines;
            line = ww;
          } else {
            line += (line > 0 ? space : 0) + ww;
          }
        }
        if (lines * skip > l.h + 2) why = "wraps onto more lines than its box holds";
      }
      if (!why.empty()) misfits.push_back(l.where + " \"" + l.text + "\": " + why);
    }
  }
  std::string all;
  for (const auto& m : misfits) all += "\n  " + m;
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " labels do not fit:" << all;
}

}  // namespace
