/*
 * Builds the text of a JavaScript module from the contract's tables, and turns persist's answer
 * into an errno. The script opens with a comment listing the page's methods, then exports the
 * object's name, the frozen name tables and the plain constants, each in table order. Table texts
 * that become comments are wrapped by appendComment.
 */
#include "platform/web/page_contract.hpp"

#include <cerrno>

namespace dorvanex {
namespace {

constexpr std::size_t COMMENT_WIDTH = 100;

// text as // comment lines of at most COMMENT_WIDTH, the first starting
// with first and the rest indented by indent.
void appendComment(std::string& out, std::string_view first, std::string_view indent, std::string_view text) {
  std::string line = "//" + std::string(first);
  bool lineHasWord = false;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    // The last word needs its own case: npos + 1 wraps to 0, so substr would give the whole text
    // again and the loop would not end.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The 1 is the space before the word: a line of 95 takes a word of 4 but not one of 5. A word
    // too long for any line gets a line of its own, wider than the limit.
    if (lineHasWord && line.size() + 1 + word.size() > COMMENT_WIDTH) {
      out += line + "\n";
      line = "//" + std::string(indent);
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  out += line + "\n";
}

}  // namespace

std::string pageContractScript() {
  std::string out =
      "// Written from platform/web/page_contract.hpp by `cmake --build build --target page-contract`:\n"
      "// change the header, then write this file again (make test fails while the two differ).\n"
      "//\n"
      "// What the program in the browser and the page say to each other. The\n"
      "// program calls these methods of the object its module is given as\n"
      "// " +
      std::string(PAGE_OBJECT) +
      ", in this order (write to persist as often as it needs); an\n"
      "// awaited call answers with a promise, which the program waits for and\n"
      "// which is never rejected.\n"
      "//\n";
  for (const PageMethod& method : PAGE_METHODS) {
    // The parts join to, say, "wait(milliseconds), awaited: hand control back ...".
    std::string call = std::string(method.name) + "(" + std::string(method.arguments) + ")";
    if (method.awaited) call += ", awaited";
    if (!method.answer.empty()) call += " -> " + std::string(method.answer);
    if (!method.what.empty()) call += ": " + std::string(method.what);
    appendComment(out, "   ", "     ", call);
  }
  out += "\n";
  out += "export const PAGE_OBJECT = '" + std::string(PAGE_OBJECT) + "';\n";
  for (const PageNames& names : PAGE_NAMES) {
    out += "\n";
    appendComment(out, " ", " ", std::string(names.what) + ".");
    out += "export const " + std::string(names.name) + " = Object.freeze({";
    // Only the first value follows a bare space, which gives { persisted: 0, storageFull: 1,
    // refused: 2 }.
    const char* separator = " ";
    for (const PageName& value : names.values) {
      out += separator + std::string(value.name) + ": " + std::to_string(value.value);
      separator = ", ";
    }
    out += " });\n";
  }
  out += "\n";
  for (const PageConstant& constant : PAGE_CONSTANTS) {
    appendComment(out, " ", " ", std::string(constant.what) + ".");
    out += "export const " + std::string(constant.name) + " = " + std::to_string(constant.value) + ";\n";
  }
  return out;
}

// A number outside the enum matches no case and ends as EIO, so an unknown answer does not pass
// for success.
int persistErrno(int answer) {
  switch (static_cast<PersistAnswer>(answer)) {
    case PersistAnswer::persisted: return 0;
    case PersistAnswer::storageFull: return ENOSPC;
    case PersistAnswer::refused: break;
  }
  return EIO;
}

}  // namespace dorvanex
