// The map tool's commands and its files.
#include "tools/map_tool/map_tool.hpp"

#include <algorithm>
#include <ostream>

#include "tools/map_file/map_check.hpp"
#include "tools/map_file/map_file.hpp"
#include "tools/map_file/map_source.hpp"
#include "tools/map_file/whole_files.hpp"
#include "tools/map_tool/map_show.hpp"

namespace dorvanex::maptool {
namespace {

using mapfile::FileBytes;
using mapfile::mapProblems;
using mapfile::mapRecordOf;
using mapfile::mapWarnings;
using mapfile::notAMapFile;
using mapfile::ParsedSource;
using mapfile::parseMapSource;
using mapfile::readRegularFile;
using mapfile::replaceFile;
using mapfile::SOURCE_LIMIT;

// Starts each message the commands send to err. The usage texts below spell the same name out in
// full, so a new name has to be put there as well.
constexpr const char* PROGRAM = "dorvanex-map";

// Goes to out with status 0 when help is asked for, and to err after the message of a usage error.
constexpr const char* USAGE =
    "usage: dorvanex-map build [--force] SOURCE.txt -o FILE  make a map of a source\n"
    "       dorvanex-map show FILE                           print a map and its maze\n"
    "       dorvanex-map check [--strict] FILE               tell what spoils a game\n"
    "Each command takes --help.\n";

// The numbers in this text are typed by hand, not built from the constants the code uses, so a
// change of a limit or of the record's layout has to be made here too.
constexpr const char* BUILD_HELP =
    "usage: dorvanex-map build [--force] SOURCE.txt -o FILE\n"
    "Makes a map file (one record of 347 bytes) from a text source. FILE is\n"
    "replaced whole, keeping its permissions as far as the umask allows, or\n"
    "left as it was when anything fails. A map that check would report a\n"
    "problem in, one the game would fail on, is not written: each problem is\n"
    "told with the line of the maze row it is in.\n"
    "  --force   write it all the same, the problems told as warnings\n"
    "\n"
    "The source, line by line:\n"
    "  ; a comment (also an empty line)\n"
    "  name: THE COPPER WARRENS     up to 30 characters, padded with blanks\n"
    "  high-score: 0                -32768 to 32767; 0 when left out\n"
    "  initials: ABC                up to 5 characters; blanks when left out\n"
    "  dot-count: 106               counted from the maze when left out\n"
    "  player: ROW COL              a start cell by number, in place of a mark\n"
    "  chaser: ROW COL\n"
    "  maze:\n"
    "  followed by exactly ten rows of exactly 30 characters: # wall, . dot,\n"
    "  anything else floor. C marks the player's start on a blank cell, c on\n"
    "  a dot; G and g mark the chaser's start the same way.\n"
    "The name and the initials are UTF-8: each character becomes its byte in\n"
    "code page 437, the game's character set (accented letters such as an e\n"
    "with an acute accent, the pound sign, box lines), and one that page\n"
    "lacks is refused. \\xHH writes any byte and \\\\ a backslash. check's\n"
    "warnings about the new map are printed as warnings.\n"
    "Exit status: 0 when the file was made, 1 when it was not (the source has\n"
    "a fault, check finds a problem, or a file cannot be read or made), 2 for\n"
    "a bad command line.\n";

constexpr const char* SHOW_HELP =
    "usage: dorvanex-map show FILE\n"
    "Prints every field of the map file and its maze as the game reads them.\n"
    "Bytes that are not printable ASCII show as \\xHH in the name and the\n"
    "initials, and as ? in the maze, with a list of what they are; the start\n"
    "cells show as C and G, as the game draws them. A file\n"
    "that is not one record of 347 bytes, or is a map source, is no map file:\n"
    "show says so and prints nothing else.\n"
    "Exit status: 0, or 1 when the file is no map file or cannot be read.\n";

constexpr const char* CHECK_HELP =
    "usage: dorvanex-map check [--strict] FILE\n"
    "Reports every problem that would spoil a game: a border that is not\n"
    "closed, a start cell outside the maze or on a wall, both pieces on one\n"
    "start cell, a dot count below the dots in the maze, dots the player\n"
    "cannot reach, and bytes in the name or the initials that no key\n"
    "can type (control bytes and 0xFF; what the game writes there from typed\n"
    "keys, such as 0x82 for an e with an acute accent, is fine). A file that\n"
    "is not one record of 347 bytes, or is a map source, is no map file.\n"
    "Warnings tell of what makes games odd without spoiling them: a dot count\n"
    "above the dots in the maze, since no game can then be won, and one below\n"
    "106, since a caught game then scores dots it never ate.\n"
    "  --strict   warnings count as problems\n"
    "Exit status: 0 for a good map, also one with warnings; 1 when there is a\n"
    "problem (or a warning, with --strict), the file is no map file or it\n"
    "cannot be read; 2 for a bad command line.\n";

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Hands back the exit status, so that a command can refuse its arguments in a single return
// statement.
int usageError(std::ostream& err, const std::string& message) {
  err << PROGRAM << ": " << message << "\n" << USAGE;
  return 2;
}

// Reads the arguments, then the source, parses and encodes it, checks the encoded record and only
// then writes. Each step returns on failure, so the output file isn't touched until everything
// before it has passed.
int build(const std::vector<std::string>& args, FileSystem& files, std::ostream& out, std::ostream& err) {
  std::string source, output;
  bool force = false;
  // Starts at 1 because args[0] is the command's own name. Arguments are taken in order, so --help
  // answers only if no earlier one was refused: "--bogus --help" is a usage error.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (isHelp(args[i])) {
      out << BUILD_HELP;
      return 0;
    }
    if (args[i] == "--force") {
      force = true;
    } else if (args[i] == "-o") {
      if (i + 1 == args.size()) return usageError(err, "build: -o needs a file name");
      if (!output.empty()) return usageError(err, "build: -o given twice");
      // Steps past the value, so the next round doesn't take it for the source. The value is taken
      // as it stands, even when it begins with a dash.
      output = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      // A lone "-" ends up here too, so neither it nor a source name with a leading dash is
      // accepted; "./-name" gets such a file through.
      return usageError(err, "build: unknown option " + args[i]);
    } else if (source.empty()) {
      source = args[i];
    } else {
      return usageError(err, "build: one source at a time");
    }
  }
  // Both names are checked after the loop, since the source and -o may come in either order. An
  // empty argument counts as a name not given.
  if (source.empty()) return usageError(err, "build: no source file");
  if (output.empty()) return usageError(err, "build: no output file (-o FILE)");

  FileBytes text;
  std::string error;
  if (!readRegularFile(files, source, SOURCE_LIMIT + 1, text, error)) {
    err << PROGRAM << ": " << error << "\n";
    return 1;
  }
  // Compares the file's whole length, not the number of bytes read, so an overlong source is
  // refused instead of being parsed cut short. Exactly SOURCE_LIMIT bytes still pass.
  if (text.size > SOURCE_LIMIT) {
    err << PROGRAM << ": " << source << ": too large for a map source\n";
    return 1;
  }
  const ParsedSource parsed = parseMapSource(std::string(text.bytes.begin(), text.bytes.end()));
  if (!parsed.record) {
    err << PROGRAM << ": " << source << ":" << (parsed.line > 0 ? std::to_string(parsed.line) + ":" : "")
        << " " << parsed.error << "\n";
    return 1;
  }
  const MapRecordBytes bytes = encodeMapRecord(*parsed.record);
  // The check runs on the encoded bytes, the very ones replaceFile gets below, and not on the
  // parsed record.
  const std::vector<mapfile::MapProblem> problems = mapfile::mapProblemsByRow(bytes);
  if (!problems.empty() && !force) {
    // Each with the line of the maze row it names, as the source's faults.
    for (const mapfile::MapProblem& problem : problems) {
      err << PROGRAM << ": " << source << ":"
          << (problem.row > 0 ? std::to_string(parsed.mazeLine + problem.row) + ":" : "") << " "
          << problem.text << "\n";
    }
    err << PROGRAM << ": " << output << " not written: the game would fail on this map (--force writes it "
        << "all the same)\n";
    return 1;
  }
  if (!replaceFile(files, output, bytes, error)) {
    // The error already begins with the path, so only the program's name is put before it.
    err << PROGRAM << ": " << error << "\n";
    return 1;
  }
  // Told after the write, so these lines speak of a file that has been made, and they leave the
  // status at 0. With --force this is where the problems that would have stopped the build are
  // told.
  for (const auto& said : {mapProblems(bytes), mapWarnings(bytes)}) {
    for (const std::string& problem : said)
      err << PROGRAM << ": warning: " << output << ": " << problem << "\n";
  }
  return 0;
}

// show and check: one file each.
int showOrCheck(const std::vector<std::string>& args, FileSystem& files, std::ostream& out,
                std::ostream& err) {
  // Relies on runMapTool to pass only "show" or "check" as args[0]; anything but "check" would be
  // handled as show.
  const bool check = args[0] == "check";
  bool strict = false;
  std::string path;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (isHelp(args[i])) {
      out << (check ? CHECK_HELP : SHOW_HELP);
      return 0;
    }
    // Only check knows --strict; given to show, it falls through to the unknown option below.
    if (check && args[i] == "--strict") {
      strict = true;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return usageError(err, args[0] + ": unknown option " + args[i]);
    } else if (!path.empty()) {
      return usageError(err, args[0] + ": one file at a time");
    } else {
      path = args[i];
    }
  }
  if (path.empty()) return usageError(err, args[0] + ": no map file");

  // The whole of a source, to tell one when it is given in place of a map.
  FileBytes read;
  std::string error;
  // A file longer than SOURCE_LIMIT is no error at this point: its first bytes are read, and
  // read.size still carries the real length for notAMapFile to judge.
  if (!readRegularFile(files, path, SOURCE_LIMIT, read, error)) {
    err << PROGRAM << ": " << error << "\n";
    return 1;
  }
  // Has to come before mapRecordOf, so that only a file accepted as one whole record is decoded,
  // shown or checked.
  if (const std::optional<std::string> why = notAMapFile(read.bytes, read.size, path)) {
    err << PROGRAM << ": " << path << ": " << *why << "\n";
    return 1;
  }
  const MapRecordBytes bytes = mapRecordOf(read);
  if (!check) {
    out << describeMap(bytes);
    return 0;
  }
  const std::vector<std::string> problems = mapProblems(bytes);
  const std::vector<std::string> warnings = mapWarnings(bytes);
  // The findings are what check was asked for, so they go to out; build sends its own to err.
  // Failures to read the file go to err in both.
  for (const std::string& problem : problems) out << path << ": " << problem << "\n";
  for (const std::string& warning : warnings) out << path << ": warning: " << warning << "\n";
  if (problems.empty() && warnings.empty()) out << path << ": a good map\n";
  // With no problems and one warning the status is 0, or 1 under --strict. A problem gives 1
  // either way.
  return problems.empty() && !(strict && !warnings.empty()) ? 0 : 1;
}

}  // namespace

int runMapTool(const std::vector<std::string>& args, FileSystem& files, std::ostream& out,
               std::ostream& err) {
  // Must stay first, since the lines below read args[0].
  if (args.empty()) return usageError(err, "no command");
  if (isHelp(args[0]) || args[0] == "help") {
    out << USAGE;
    return 0;
  }
  // The commands get args whole, their own name included, which is why their loops start at 1.
  if (args[0] == "build") return build(args, files, out, err);
  if (args[0] == "show" || args[0] == "check") return showOrCheck(args, files, out, err);
  return usageError(err, "unknown command \"" + args[0] + "\"");
}

}  // namespace dorvanex::maptool
