// The map source reader and check, on text from anyone: maps travel
// between players now. Whatever the bytes, reading them as a source and
// checking them as a map never crashes; a refused source says why and names
// a line it has (or none), a source read gives a record that is never
// taken for a map file itself; and nothing the tool would print about it,
// refusal, problem or warning, holds a byte that a terminal would act on.
//
// Input: the bytes of a source, or of a map file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "tools/map_file/map_check.hpp"
#include "tools/map_file/map_file.hpp"
#include "tools/map_file/map_source.hpp"
#include "tools/map_file/map_text.hpp"

namespace dorvanex::fuzz {
namespace {

// Plain text for a terminal: printable ASCII, or a tab.
bool plain(const std::string& said) {
  for (const char c : said) {
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte < 32 || byte > 126) && byte != '\t') return false;
  }
  return !said.empty();
}

void checkSaid(const std::vector<std::string>& said, const char* what) {
  for (const std::string& sentence : said) check(plain(sentence), what);
}

}  // namespace
}  // namespace dorvanex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvanex;
  using dorvanex::fuzz::check;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const mapfile::ParsedSource parsed = mapfile::parseMapSource(text);
  if (parsed.record) {
    const MapRecordBytes record = encodeMapRecord(*parsed.record);
    fuzz::checkSaid(mapfile::mapProblems(record), "a problem of a built map is plain text");
    fuzz::checkSaid(mapfile::mapWarnings(record), "a warning of a built map is plain text");
    check(mapfile::notAMapFile(bytes, size, "maze.txt").has_value(),
          "a source is never taken for a map file");
  } else {
    check(fuzz::plain(parsed.error), "a refusal of a source says why, in plain text");
    const auto lines = static_cast<int>(mapfile::splitLines(text).size());
    check(parsed.line >= 0 && parsed.line <= lines, "a refusal names a line of the source, or none");
  }

  // The same bytes as a map file, as check reads one.
  const mapfile::FileBytes read{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), size};
  const std::optional<std::string> why = mapfile::notAMapFile(bytes, size, "maze.map");
  check(!why || fuzz::plain(*why), "why a file is no map is plain text");
  check(why.has_value() || size == MAP_RECORD_LENGTH, "only a file of one record is a map file");
  const MapRecordBytes record = mapfile::mapRecordOf(read);
  fuzz::checkSaid(mapfile::mapProblems(record), "a problem of a map file is plain text");
  fuzz::checkSaid(mapfile::mapWarnings(record), "a warning of a map file is plain text");
  return 0;
}
