// The places that failure reports name, read from the program's sources:
// each call that can fail names its place as at(0xNNNN), and no two places
// share a number, so no two calls ever print the same address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace dorvanex {
namespace {

namespace fs = std::filesystem;

// Folders that hold no part of the program: the tests and the tools that
// build and measure it, and what builds leave in the tree.
bool outsideTheProgram(const fs::path& folder) {
  static const std::set<std::string> skipped = {"tests", "fuzz", "bench", "node_modules", "debian", "play"};
  const std::string name = folder.filename().string();
  return name.starts_with(".") || name.starts_with("build") || skipped.contains(name);
}

// The text with its comments blanked out, line ends kept.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '"' || out[i] == '\'') {  // a string or a character: skipped whole, on its line
      const char quote = out[i];
      for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
        if (out[i] == '\\') ++i;
      }
    } else if (out[i] == '/' && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out[i] == '/' && out[i + 1] == '*') {
      for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i) {
        if (out[i] != '\n') out[i] = ' ';
      }
      if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
    }
  }
  return out;
}

struct Found {
  std::string where;  // file:line
  std::string text;   // what stands there
};

// Every call of at() in one source: its number, or the text when it is not
// written as four hexadecimal digits in capitals.
void findPlaces(const fs::path& file, const std::string& name,
                std::map<std::string, std::vector<Found>>& numbers, std::vector<Found>& malformed) {
  std::ifstream in(file);
  const std::string code = withoutComments(std::string(std::istreambuf_iterator<char>(in), {}));
  static const std::regex literal(R"(^at\((0x[0-9A-F]{4})\))");
  for (std::size_t at = code.find("at("); at != std::string::npos; at = code.find("at(", at + 1)) {
    // A place is an argument: it follows "(" or ",", or it is written as a
    // number. Anything else is a member (frame.at, row->at), another name
    // ending in "at", or a declaration of a member at().
    std::size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
    const char previous = before > 0 ? code[before - 1] : '\n';
    const bool nameGoesOn =
        at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
    const bool argument = (previous == '(' || previous == ',') && !nameGoesOn;
    const bool number =
        code.compare(at + 3, 2, "0x") == 0 && !nameGoesOn && previous != '.' && previous != '>';
    if (!argument && !number) continue;
    const std::string where =
        name + ":" +
        std::to_string(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
    std::smatch match;
    const std::string rest = code.substr(at, 12);
    if (std::regex_search(rest, match, literal)) {
      numbers[match[1]].push_back({where, match[0]});
    } else {
      malformed.push_back({where, rest});
    }
  }
}

TEST(FailurePlaces, NoTwoPlacesOfTheProgramShareANumber) {
  const fs::path root(DORVANEX_SOURCE_DIR);
  std::map<std::string, std::vector<Found>> numbers;
  std::vector<Found> malformed;
  std::vector<std::string> testPlaces;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (outsideTheProgram(it->path())) it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (extension != ".cpp" && extension != ".hpp") continue;
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (name == "core/where.hpp") continue;  // where at() is defined
    findPlaces(it->path(), name, numbers, malformed);
    std::ifstream in(it->path());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (text.find("TEST_PLACE") != std::string::npos) testPlaces.push_back(name);
  }

  for (const auto& [number, places] : numbers) {
    if (places.size() == 1) continue;
    std::string list;
    for (const Found& place : places) list += " " + place.where;
    ADD_FAILURE() << number << " names more than one place:" << list;
  }
  for (const Found& place : malformed) {
    ADD_FAILURE() << place.where << ": a place written otherwise than at(0xNNNN): " << place.text;
  }
  for (const std::string& name : testPlaces) ADD_FAILURE() << name << " uses the tests' place";
  // The sources were read: the places of the map file's calls are among them.
  for (const char* known : {"0x0101", "0x0201", "0x0203"}) EXPECT_TRUE(numbers.contains(known)) << known;
}

}  // namespace
}  // namespace dorvanex
