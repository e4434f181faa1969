// The symbol library loader refuses broken files with file, symbol and field named,
// and no input makes it crash.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "runtime/content/library.h"
#include "runtime/content/strict_json.h"

namespace {

// Runs one text through a library of its own, so nothing a former case loaded can change the
// outcome. An empty result means the text was accepted; otherwise it is the refusal's message.
// Just ContentError is caught, so an exception of another type escapes and fails the calling test.
std::string refusal(const std::string& text) {
  rt::Library lib;
  try {
    // The second argument is the file name that messages quote, which is why cases below look for
    // "broken.json".
    lib.loadText(text, "broken.json");
  } catch (const rt::ContentError& e) {
    return e.what();
  }
  return "";
}

TEST(Content, ReadsSymbolsLabelsShapesAndChildren) {
  rt::Library lib;
  lib.loadText(R"({"symbols":[
    {"name":"Dot","shapes":[{"type":"ellipse","w":10,"h":10,"fill":"#102030"}]},
    {"name":"Room","class":"room","frames":3,"labels":{"a":1,"b":3},
     "children":[{"name":"dot","symbol":"Dot","frames":[2,3],"x":5,"alpha":0.5,"mask":{"x":1,"y":2,"w":3,"h":4}},
                 {"name":"t","text":"Hello","w":80,"size":12,"align":"centre"}]}]})", "ok.json");
  // The lookup goes by the "class" field, here "room", and not by the symbol's name "Room"; the
  // two differ in case so that mixing them up would fail.
  const rt::SymbolDef* room = lib.findClass("room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->frames, 3);
  EXPECT_EQ(room->labelFrame("b"), 3);
  // ASSERT and not EXPECT, because the lines below index into the children and must not run on a
  // shorter list.
  ASSERT_EQ(room->children.size(), 2u);
  // Compares addresses: a child refers to the very definition that find() returns, so no second
  // copy of "Dot" exists.
  EXPECT_EQ(room->children[0].resolved, lib.find("Dot"));
  EXPECT_EQ(room->children[0].frames.from, 2);
  EXPECT_EQ(room->children[1].frames.to, 3) << "a span defaults to every frame";
  ASSERT_TRUE(room->children[0].mask);
  EXPECT_EQ(room->children[0].mask->h, 4);
  EXPECT_FALSE(room->children[1].mask);
  // Six hex digits are read as one number, red highest: "#102030" becomes 0x102030.
  EXPECT_EQ(lib.find("Dot")->shapes[0].fill, 0x102030u);
}

TEST(Content, ViewGroupsGiveTheirThingsTheViewsFrameBeneathThePersistentOnes) {
  rt::Library lib;
  lib.loadText(R"({"symbols":[
    {"name":"Dot"},
    {"name":"Room","frames":3,"labels":{"hall":1,"attic":3},
     "views":[{"view":"attic","shapes":[{"type":"rect","w":4,"h":4}],"children":[{"name":"lamp","symbol":"Dot"}]},
              {"view":2,"children":[{"name":"lamp","symbol":"Dot"},{"text":"Stairs"}]}],
     "shapes":[{"type":"rect","w":9,"h":9}],
     "children":[{"name":"bar","symbol":"Dot"}]}]})", "ok.json");
  const rt::SymbolDef* room = lib.find("Room");
  ASSERT_NE(room, nullptr);
  struct Want { std::string name; int from, to; };
  // Children of the view groups come first, in the order of the groups, then the symbol's own.
  // "attic" is the label of frame 3, so its lamp spans 3 to 3; the group for frame 2 gives a lamp
  // and an unnamed text at 2 to 2; "bar" has no frames and so spans 1 to 3. The two lamps may
  // share a name because their spans do not meet.
  std::vector<Want> want = {{"lamp", 3, 3}, {"lamp", 2, 2}, {"", 2, 2}, {"bar", 1, 3}};
  ASSERT_EQ(room->children.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(room->children[i].name, want[i].name) << i;
    EXPECT_EQ(room->children[i].frames.from, want[i].from) << i;
    EXPECT_EQ(room->children[i].frames.to, want[i].to) << i;
  }
  // The same order holds for shapes: the rect from the "attic" group is at index 0, the symbol's
  // own at index 1, although the two lists are given separately.
  ASSERT_EQ(room->shapes.size(), 2u);
  EXPECT_EQ(room->shapes[0].frames.from, 3);
  EXPECT_EQ(room->shapes[1].frames.to, 3) << "the symbol's own shape spans every frame";
}

TEST(Content, BrokenLibrariesNameFileSymbolAndField) {
  // A case passes when its text is refused and the message holds every fragment in `mentions`.
  // Some pin down a choice: with 'k' on [4,5], 1, [2,3] and then [3,4], the last child meets the
  // first on frame 4 and the third on frame 3, and the message must name frame 3, the lowest.
  // Views 2 and "x" clash because label x stands on frame 2. A quality of 1e300 fits no int, so it
  // tests that the range is checked on the number as read.
  struct Case { const char* what; std::string text; std::vector<std::string> mentions; } cases[] = {
      {"not JSON", "{", {"broken.json", "not valid JSON"}},
      {"no symbol list", R"({"things":[]})", {"things", "unknown field"}},
      {"unknown symbol", R"({"symbols":[{"name":"A","children":[{"symbol":"Nope"}]}]})", {"symbol 'A'", "children[0].symbol", "Nope"}},
      {"span outside frames", R"({"symbols":[{"name":"A","frames":2,"children":[{"text":"x","frames":[1,3]}]}]})", {"symbol 'A'", "frames", "outside"}},
      {"duplicate label", R"({"symbols":[{"name":"A","frames":2,"labels":{"x":1,"x":2}}]})", {"duplicate key 'x'"}},
      {"a symbol's field twice", R"({"symbols":[{"name":"A","frames":2,"frames":3}]})", {"symbol 'A'", "duplicate key 'frames'"}},
      {"a shape's field twice", R"({"symbols":[{"name":"A","shapes":[{"type":"rect","x":1,"x":2}]}]})", {"shapes[0].x", "duplicate key 'x'"}},
      {"a number too large", R"({"symbols":[{"name":"A","shapes":[{"type":"rect","x":1e400}]}]})", {"symbols[0]", "number out of range at line 1"}},
      {"a trailing comma", R"({"symbols":[{"name":"A"},]})", {"symbols[1]", "not valid JSON"}},
      {"text after the library", R"({"symbols":[]} x)", {"broken.json", "not valid JSON", "after the value"}},
      {"two labels on one frame", R"({"symbols":[{"name":"A","frames":2,"labels":{"x":1,"y":1}}]})", {"symbol 'A'", "labels.y"}},
      {"label outside frames", R"({"symbols":[{"name":"A","frames":2,"labels":{"x":5}}]})", {"labels.x", "outside"}},
      {"two children one name on one frame", R"({"symbols":[{"name":"B"},{"name":"A","frames":3,"children":[{"name":"k","symbol":"B","frames":[1,2]},{"name":"k","symbol":"B","frames":[2,3]}]}]})", {"symbol 'A'", "children[1].name", "two children named 'k'"}},
      {"one name on spans that part and then meet", R"({"symbols":[{"name":"B"},{"name":"A","frames":5,"children":[{"name":"k","symbol":"B","frames":[4,5]},{"name":"k","symbol":"B","frames":1},{"name":"k","symbol":"B","frames":[2,3]},{"name":"k","symbol":"B","frames":[3,4]}]}]})", {"children[3].name", "on frame 3"}},
      {"wrong type", R"({"symbols":[{"name":"A","frames":"two"}]})", {"symbol 'A'", "frames", "integer"}},
      {"wrong colour", R"({"symbols":[{"name":"A","shapes":[{"type":"rect","fill":"red"}]}]})", {"shapes[0].fill", "colour"}},
      {"missing field", R"({"symbols":[{"frames":1}]})", {"symbols[0].name", "missing"}},
      {"missing shape type", R"({"symbols":[{"name":"A","shapes":[{"w":3}]}]})", {"shapes[0].type", "missing"}},
      {"unknown field", R"({"symbols":[{"name":"A","colour":"#000000"}]})", {"symbol 'A'", "colour", "unknown field"}},
      {"symbol defined twice", R"({"symbols":[{"name":"A"},{"name":"A"}]})", {"symbol 'A'", "defined twice"}},
      {"a symbol holding itself", R"({"symbols":[{"name":"A","children":[{"symbol":"B"}]},{"name":"B","children":[{"symbol":"A"}]}]})", {"holds itself"}},
      {"symbol and text both", R"({"symbols":[{"name":"A","children":[{"symbol":"A","text":"x"}]}]})", {"children[0]", "exactly one"}},
      {"class named twice", R"({"symbols":[{"name":"A","class":"c"},{"name":"B","class":"c"}]})", {"class 'c'"}},
      {"view not a label", R"({"symbols":[{"name":"A","frames":2,"labels":{"x":1},"views":[{"view":"y"}]}]})", {"symbol 'A'", "views[0].view", "no label 'y'"}},
      {"view frame outside", R"({"symbols":[{"name":"A","frames":2,"views":[{"view":3}]}]})", {"views[0].view", "outside"}},
      {"view grouped twice", R"({"symbols":[{"name":"A","frames":2,"labels":{"x":2},"views":[{"view":2},{"view":"x"}]}]})", {"views[1].view", "grouped already in views[0]"}},
      {"own frames inside a view", R"({"symbols":[{"name":"A","frames":2,"views":[{"view":1,"shapes":[{"type":"rect","frames":2}]}]}]})", {"views[0].shapes[0].frames", "view's frame"}},
      {"unknown field in a view", R"({"symbols":[{"name":"A","views":[{"view":1,"frames":1}]}]})", {"views[0].frames", "unknown field"}},
      {"unknown symbol in a view", R"({"symbols":[{"name":"A","frames":2,"views":[{"view":2,"children":[{"text":"x"},{"symbol":"Nope"}]}]}]})", {"views[0].children[1].symbol", "Nope"}},
      {"a view's child clashing with a persistent one", R"({"symbols":[{"name":"B"},{"name":"A","frames":2,"views":[{"view":2,"children":[{"name":"k","symbol":"B"}]}],"children":[{"name":"k","symbol":"B"}]}]})", {"children[0].name", "two children named 'k' on frame 2"}},
      {"polygon without points", R"({"symbols":[{"name":"A","shapes":[{"type":"polygon"}]}]})", {"points", "missing"}},
      {"mask without a height", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","mask":{"x":0,"y":0,"w":5}}]}]})", {"children[0].mask.h", "missing"}},
      {"mask of no size", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","mask":{"x":0,"y":0,"w":5,"h":0}}]}]})", {"children[0].mask", "positive"}},
      {"mask with a stray field", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","mask":{"x":0,"y":0,"w":5,"h":5,"r":1}}]}]})", {"mask.r", "unknown field"}},
      {"glow quality far out of range", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","glow":{"quality":1e300}}]}]})", {"symbol 'A'", "glow.quality", "0 to 15"}},
      {"glow quality not whole", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","glow":{"quality":2.5}}]}]})", {"glow.quality"}},
      {"glow quality below range", R"({"symbols":[{"name":"B"},{"name":"A","children":[{"symbol":"B","glow":{"quality":-1}}]}]})", {"glow.quality"}},
  };
  for (auto& c : cases) {
    std::string msg = refusal(c.text);
    // An accepted text ends the test here, since an empty message would make the fragment checks
    // below fail without saying why.
    ASSERT_FALSE(msg.empty()) << c.what << " was accepted";
    // Fragments are searched for one by one, so wording between them may change without breaking
    // the test.
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << c.what << ": " << msg;
  }
}

TEST(Content, FieldsMayComeInAnyOrderAndKeysAndTextsMayBeEscaped) {
  rt::Library lib;
  lib.loadText("\xEF\xBB\xBF" R"({"symbols":[{"children":[{"te\u0078t":"Caf\u00e9 \ud83d\ude00 \"q\"","frames":2}],)"
               R"("frames":2,"n\u0061me":"R\u00f6om"}]})", "ok.json");
  const rt::SymbolDef* room = lib.find("R\xC3\xB6om");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->children.size(), 1u);
  ASSERT_TRUE(room->children[0].text);
  EXPECT_EQ(room->children[0].text->text, "Caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\"");
  EXPECT_EQ(room->children[0].frames.from, 2) << "checked against frames given after it";
}

// The library's reader takes no tree from the JSON parser, yet accepts the same texts: every
// mutation of a few seeds is read alike, but for keys given twice, which only the library's
// fields tell apart.
TEST(Content, TheReaderAcceptsWhatTheStrictParserAccepts) {
  // The first seed has the form of a library, with a surrogate pair and unusual numbers such as -0
  // and 5E-2; the second packs in the other kinds of value, the short escapes and empty
  // containers. Rounds alternate between them.
  const std::string seeds[] = {
      R"({"symbols":[{"name":"A\u00e9\ud83d\ude00","frames":3,"labels":{"x":1},"shapes":[{"type":"polygon","points":[[0,0],[5.5e1,-0],[0,5E-2]]}],"children":[{"name":"c","visible":true,"t":null}]}]})",
      R"([1, 2.5, -3e+4, "a\"b\\c\/\b\f\n\r\t", true, false, null, {}, [], {"k":[{"j":{}}]}])",
  };
  // Besides JSON's own characters this has a control byte, DEL and pieces of UTF-8: a valid
  // two-byte letter, an encoded surrogate (ED A0 80) and the start of a code point past the last
  // one (F4 90). Edits can thus make text that is well formed as JSON but not as UTF-8.
  const std::string alphabet = "{}[]\":,0123456789-+.eE abcu\\\x01\x7f\xc3\xa9\xed\xa0\x80\xf4\x90";
  // The fixed seed, with plain remainders in place of the library's distributions, gives the same
  // mutations on every platform, so a failure can be repeated.
  std::mt19937 rng(11);
  for (int i = 0; i < 6000; ++i) {
    std::string m = seeds[i % 2];
    for (int e = 0, edits = 1 + static_cast<int>(rng() % 3); e < edits; ++e) {
      // The remainder needs a text that is not empty: three edits erase at most 12 bytes, and both
      // seeds are far longer.
      std::size_t at = rng() % m.size();
      switch (rng() % 3) {
        case 0: m[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: m.erase(at, 1 + rng() % 4); break;
        // substr makes a copy first, so inserting a piece of the string into itself is well
        // defined. A length of 0 leaves the text as it was.
        default: m.insert(at, m.substr(rng() % m.size(), rng() % 8)); break;
      }
    }
    // An empty string stands for "accepted" in both, so the comparison below needs no further
    // flags.
    std::string parser, reader;
    try {
      rt::parseStrictJson(m);
    } catch (const rt::StrictJsonError& e) {
      parser = e.what();
    }
    try {
      rt::JsonReader r(m);
      // skip() passes over one value and end() then refuses what follows it; without end() the
      // reader would accept `[] x`, which the parser refuses.
      r.skip();
      r.end();
    } catch (const rt::StrictJsonError& e) {
      reader = e.what();
    }
    // Skips just the one permitted difference, a text the reader takes and the parser refuses for
    // a repeated key. If both refuse, the comparison below still runs and holds.
    if (reader.empty() && parser.find("duplicate key") != std::string::npos) continue;
    // Compares the verdicts and not the messages, which may differ in wording or position.
    ASSERT_EQ(parser.empty(), reader.empty()) << m << "\nparser: " << parser << "\nreader: " << reader;
  }
}

// symbols: S0 holds S1 holds ... S(n-1), and the last holds `lastHolds` when it is given.
std::string chain(int n, const std::string& lastHolds = "") {
  // For example, chain(2, "S0") gives S0 holding S1 and S1 holding S0, a cycle, while chain(2)
  // ends at an empty S1. Each symbol comes before the one it holds, so the references point
  // forward in the file.
  std::string out = R"({"symbols":[)";
  for (int i = 0; i < n; ++i) {
    std::string next = i + 1 < n ? "S" + std::to_string(i + 1) : lastHolds;
    out += (i ? "," : "") + std::string(R"({"name":"S)") + std::to_string(i) + "\"";
    if (!next.empty()) out += R"(,"children":[{"symbol":")" + next + "\"}]";
    out += "}";
  }
  return out + "]}";
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Lists `depth` deep as a symbol's shapes: JSON nested 3 + depth levels.
std::string nested(std::size_t depth) {
  // The outer object, the symbol list and the symbol make the first three levels, so nested(97)
  // reaches exactly 100.
  return R"({"symbols":[{"name":"A","shapes":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
}

// Long chains, deep nesting and many siblings are refused or read without recursing on their
// size and in time linear in it.
TEST(Content, HugeInputIsReadLinearlyAndDeepNestingIsRefused) {
  // A loader that recursed per symbol or per bracket could overflow the stack on the sizes of
  // 40,000 and 100,000, which would end the whole test program and not just fail a check.
  // chain(65) sits one past the limit, as S0 to S64 are 65 levels. The nested objects are 200 deep
  // plus three around them.
  struct Case { const char* what; std::string text; std::vector<std::string> mentions; } cases[] = {
      {"a cycle of 40,000 symbols", chain(40000, "S0"), {"holds itself through 'S0'"}},
      {"a chain of 40,000 symbols", chain(40000), {"symbols nested deeper than 64 levels", "field 'children'"}},
      {"a chain one too deep", chain(65), {"symbol 'S0'", "nested deeper than 64"}},
      {"100,000 nested lists", nested(100000), {"broken.json", "symbols[0]", "nested deeper than 100 levels at line 1"}},
      {"nested objects", R"({"symbols":[{"name":"A","glow":)" + repeat(R"({"k":)", 200) + "0" + std::string(200, '}') + "}]}",
       {"symbols[0]", "nested deeper than 100 levels"}},
  };
  for (auto& c : cases) {
    // The steady clock is used because a change of the system's time during the load would falsify
    // the measurement.
    auto start = std::chrono::steady_clock::now();
    std::string msg = refusal(c.text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.what;
    ASSERT_FALSE(msg.empty()) << c.what << " was accepted";
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << c.what << ": " << msg.substr(0, 300);
  }
  // Together with chain(65) above this fixes the limit from both sides.
  EXPECT_EQ(refusal(chain(64)), "") << "64 levels are allowed";
  // A list is no shape, so this text may still be refused; what counts is that the reason is not
  // its depth.
  EXPECT_EQ(refusal(nested(97)).find("nested"), std::string::npos) << "100 levels of JSON are read";

  // 40,000 sibling symbols, then 320,000 sibling objects in one list: each read in about a second
  // (the bound is generous for a loaded machine), where a reader quadratic in them takes minutes.
  std::string many = R"({"symbols":[)";
  for (int i = 0; i < 40000; ++i) many.append(i ? "," : "").append(R"({"name":"N)").append(std::to_string(i)).append("\"}");
  many += "]}";
  // The symbol list is valid, so the refusal can be pinned on the field "x", whose long list comes
  // last.
  std::string siblings = R"({"symbols":[{"name":"A","shapes":[{"type":"polygon","points":[[0,0],[1,1]]}]}],"x":[)";
  for (int i = 0; i < 320000; ++i) siblings += i ? ",{}" : "{}";
  siblings += "]}";
  for (const std::string* text : {&many, &siblings}) {
    auto start = std::chrono::steady_clock::now();
    std::string msg = refusal(*text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << text->size() << " bytes";
    // The address tells which text is at hand: `siblings` must be refused for its unknown field,
    // `many` must load.
    if (text == &siblings) EXPECT_NE(msg.find("unknown field"), std::string::npos) << msg;
    else EXPECT_EQ(msg, "");
  }
}

TEST(Content, ARefusedFileLeavesTheLibraryAsItWas) {
  rt::Library lib;
  lib.loadText(R"({"symbols":[{"name":"Base"}]})", "base.json");
  // "New" is sound and stands before the bad symbol, so a loader that stored symbols as it read
  // them would leave it behind.
  EXPECT_THROW(lib.loadText(R"({"symbols":[{"name":"New"},{"name":"Bad","children":[{"symbol":"Gone"}]}]})", "more.json"), rt::ContentError);
  EXPECT_EQ(lib.find("New"), nullptr);
  EXPECT_NE(lib.find("Base"), nullptr);
  lib.loadText(R"({"symbols":[{"name":"Uses","children":[{"symbol":"Base"}]}]})", "uses.json");
  EXPECT_EQ(lib.find("Uses")->children[0].resolved, lib.find("Base")) << "later files may use earlier symbols";
  // Names are unique across all files loaded into one library, not just within a file.
  EXPECT_THROW(lib.loadText(R"({"symbols":[{"name":"Base"}]})", "again.json"), rt::ContentError);
}

// Every shipped library and every mutation of a small one either loads or is refused cleanly.
TEST(Content, NoInputCrashesTheLoader) {
  // A's child names B, which is defined after it, so mutations reach the resolving of references
  // as well as the reading of fields.
  std::string seed = R"({"symbols":[{"name":"A","frames":3,"labels":{"x":1},"shapes":[{"type":"polygon","points":[[0,0],[5,0],[0,5]],"fill":"#ffffff"}],"children":[{"name":"c","symbol":"B","frames":[1,2],"glow":{"colour":"#00ff00"}}]},{"name":"B"}]})";
  std::mt19937 rng(7);
  const std::string alphabet = "{}[]\":,0123456789-.eE abcxyz#\\";
  for (int i = 0; i < 3000; ++i) {
    std::string m = seed;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // Four edits erase at most 32 bytes from a seed of well over 200, so the size is not zero
      // here.
      std::size_t at = rng() % m.size();
      switch (rng() % 3) {
        case 0: m[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: m.erase(at, 1 + rng() % 8); break;
        default: m.insert(at, m.substr(rng() % m.size(), rng() % 12)); break;
      }
    }
    rt::Library lib;
    // Both loading and a ContentError are fine; another exception type would leave the test and
    // fail it.
    try {
      lib.loadText(m, "fuzz.json");
    } catch (const rt::ContentError&) {
    }
  }
  // Every shipped library loads on its own or after the shell's, whose symbols the others may use.
  if (!std::filesystem::exists(TB_CONTENT_DIR)) return;
  for (const auto& f : std::filesystem::directory_iterator(TB_CONTENT_DIR)) {
    if (f.path().extension() != ".json") continue;
    rt::Library lib;
    std::filesystem::path shell = std::filesystem::path(TB_CONTENT_DIR) / "shell.json";
    // The shell library goes first because others may refer to its symbols. It is left out when it
    // is the file under test, as loading it twice would define its symbols twice.
    if (f.path() != shell && std::filesystem::exists(shell)) lib.loadFile(shell);
    EXPECT_NO_THROW(lib.loadFile(f.path())) << f.path();
  }
}

}  // namespace
