/*
 * Builds the shell's settings by laying a strict JSON object over a full set of built-in values.
 * Reading from a file fetches the text under a size limit and hands it to the JSON step, which can
 * also be called directly. That step starts from the defaults, looks each field up by name and
 * passes its value through a check that returns the text or throws. Since the first bad value
 * throws, a caller gets complete settings or none. A separate helper joins the level server's
 * address and a level number into a module's address.
 */
#include "shell/settings.h"

#include <algorithm>
#include <functional>
#include <map>

#include "runtime/content/library.h"
#include "runtime/content/strict_json.h"
#include "runtime/services/download.h"
#include "runtime/services/regular_file.h"

namespace shell {

Settings Settings::defaults() {
  Settings s;
  s.appStorePage = "https://store.example.com/apps/tollbarrow";
  s.makerStorePage = "https://store.example.com/developers/tollbarrow-games";
  s.socialPage = "https://social.example.com/tollbarrowgames";
  // Entry 0 of both tables stays empty because numbering starts at 1. No digest is set here, so
  // digests have to come from elsewhere, such as a settings file.
  for (int n = 1; n <= kLevels; ++n)
    s.walkthroughPages[static_cast<std::size_t>(n)] = "https://video.example.com/tollbarrow/walkthrough/level" + std::to_string(n);
  for (int n = 1; n <= kMoreGames; ++n)
    s.moreGamesPages[static_cast<std::size_t>(n)] = "https://store.example.com/apps/tollbarrow-games-" + std::to_string(n);
  s.bannerID = "tollbarrow-banner";
  s.fullID = "tollbarrow-interstitial";
  s.videoID = "tollbarrow-video";
  s.levelServer = "https://levels.tollbarrow.example.com";
  s.musicFile = "sound/music.ogg";
  return s;
}

namespace {

using nlohmann::json;

// The longest text of each kind, in characters, and the largest settings file, which holds every
// field at its longest several times over.
constexpr std::size_t kMaxAddress = 2000;
constexpr std::size_t kMaxUnit = 200;
constexpr std::size_t kMaxPath = 1000;
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Keeps a reference to the file name, not a copy, so that string must outlive the reader.
struct Reader {
  const std::string& file;

  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw rt::ContentError(file + ": field '" + field + "': " + what);
  }

  std::string text(const json& v, const std::string& field, std::size_t maxChars) const {
    if (!v.is_string()) fail(field, "not a text");
    std::string s = v.get<std::string>();
    if (s.empty()) fail(field, "empty");
    // Characters of UTF-8: every byte but the continuing ones starts one.
    auto chars = std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // The limit counts characters, not bytes: é is stored as C3 A9, and only C3 passes the mask
    // test, so it counts as one.
    if (static_cast<std::size_t>(chars) > maxChars) fail(field, "longer than " + std::to_string(maxChars) + " characters");
    // The byte is taken as unsigned so that bytes of 0x80 and up, found in non-ASCII characters,
    // do not compare as negative and pass for control characters.
    for (unsigned char c : s)
      if (c < 0x20 || c == 0x7F) fail(field, "holds a control character");
    return s;
  }
  std::string page(const json& v, const std::string& field) const {
    std::string s = text(v, field, kMaxAddress);
    if (!rt::isWebAddress(s)) fail(field, "not an http or https address");
    return s;
  }
  std::string unit(const json& v, const std::string& field) const { return text(v, field, kMaxUnit); }
  std::string digest(const json& v, const std::string& field) const {
    std::string s = text(v, field, kMaxUnit);
    if (s.size() != 64) fail(field, "not a SHA-256 digest (64 hexadecimal digits)");
    // Upper-case digits are lowered in place before the check, so AB and ab give the same stored
    // digest.
    for (char& c : s) {
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) fail(field, "not a SHA-256 digest (64 hexadecimal digits)");
    }
    return s;
  }
  std::string contentFile(const json& v, const std::string& field) const {
    std::string s = text(v, field, kMaxPath);
    std::filesystem::path p(s);
    // The leading slash is tested as well because on Windows is_absolute is false for a path
    // without a drive. text() has refused an empty string, so front() is valid.
    if (p.is_absolute() || s.front() == '/') fail(field, "not a path relative to the content folder");
    // Whole path parts are compared: a..b passes, while sound/../music.ogg is refused although it
    // would end inside the folder.
    for (const auto& part : p)
      if (part == "..") fail(field, "leaves the content folder");
    return s;
  }
  // An object keyed by the numbers first to last, each entry read by `one`.
  template <std::size_t N>
  void table(const json& v, const std::string& field, int first, int last, std::array<std::string, N>& into,
             std::string (Reader::*one)(const json&, const std::string&) const) const {
    if (!v.is_object()) fail(field, "not an object keyed by number");
    for (const auto& [key, entry] : v.items()) {
      std::string name = field + "." + key;
      int n = 0;
      // A number has one accepted spelling: 7 passes, 07 does not.
      bool digits = !key.empty() && key.size() <= 2 && key.front() != '0';
      for (char c : key) {
        if (c < '0' || c > '9') digits = false;
        else n = n * 10 + (c - '0');
      }
      // The range differs per table: key 8 is valid for walkthroughPages but refused for
      // moduleDigests, which starts at 9.
      if (!digits || n < first || n > last)
        fail(name, "not a number from " + std::to_string(first) + " to " + std::to_string(last));
      into[static_cast<std::size_t>(n)] = (this->*one)(entry, name);
    }
  }
};

}  // namespace

Settings settingsFromJson(std::string_view text, const std::string& fileName) {
  json root;
  try {
    root = rt::parseStrictJson(text);
  } catch (const rt::StrictJsonError& e) {
    throw rt::ContentError(fileName + ": " + e.what());
  }
  if (!root.is_object()) throw rt::ContentError(fileName + ": not a JSON object of settings");
  Settings s = Settings::defaults();
  Reader r{fileName};
  using Field = std::function<void(const json&, const std::string&)>;
  // These names are the whole accepted set, so a new setting needs an entry here before a file can
  // hold it.
  const std::map<std::string, Field> fields = {
      {"appStorePage", [&](const json& v, const std::string& f) { s.appStorePage = r.page(v, f); }},
      {"makerStorePage", [&](const json& v, const std::string& f) { s.makerStorePage = r.page(v, f); }},
      {"socialPage", [&](const json& v, const std::string& f) { s.socialPage = r.page(v, f); }},
      {"levelServer", [&](const json& v, const std::string& f) { s.levelServer = r.page(v, f); }},
      {"bannerID", [&](const json& v, const std::string& f) { s.bannerID = r.unit(v, f); }},
      {"fullID", [&](const json& v, const std::string& f) { s.fullID = r.unit(v, f); }},
      {"videoID", [&](const json& v, const std::string& f) { s.videoID = r.unit(v, f); }},
      {"musicFile", [&](const json& v, const std::string& f) { s.musicFile = r.contentFile(v, f); }},
      {"walkthroughPages", [&](const json& v, const std::string& f) { r.table(v, f, 1, kLevels, s.walkthroughPages, &Reader::page); }},
      {"moreGamesPages", [&](const json& v, const std::string& f) { r.table(v, f, 1, kMoreGames, s.moreGamesPages, &Reader::page); }},
      {"moduleDigests", [&](const json& v, const std::string& f) {
         r.table(v, f, kFirstRemoteLevel, kLevels, s.moduleDigests, &Reader::digest);
       }},
  };
  for (const auto& [key, value] : root.items()) {
    auto it = fields.find(key);
    // A misspelt name is reported instead of leaving its default in place unnoticed.
    if (it == fields.end()) r.fail(key, "unknown field");
    it->second(value, key);
  }
  return s;
}

Settings readSettings(const std::filesystem::path& file) {
  rt::FileText in = rt::readRegularFile(file, kMaxFileBytes);
  if (!in.exists) throw rt::ContentError(file.string() + ": no such file");
  if (!in.error.empty()) throw rt::ContentError(file.string() + ": " + in.error);
  return settingsFromJson(in.text, file.string());
}

// Trailing slashes are dropped from the server's address so that one slash stands before games,
// however the setting ended. The level number is not checked here.
std::string moduleAddress(const Settings& s, int n) {
  std::string base = s.levelServer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/games/tollbarrow/level" + std::to_string(n) + ".json";
}

}  // namespace shell
