// The contract between the program in the browser and the page, held to
// its one table: the page's names file, the calls browser_host.cpp makes,
// the methods web/host.js defines, and the meaning of the answers.
#include "platform/web/page_contract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_end.hpp"

namespace dorvanex {
namespace {

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(DORVANEX_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path << " cannot be read";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string withoutSpaces(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; });
  return out;
}

// A call of the table as the program makes it: "name(count of arguments)",
// and ", awaited" when it waits for the answer.
std::string programCall(const PageMethod& method) {
  const std::string arguments = withoutSpaces(method.arguments);
  const auto count = arguments.empty() ? 0 : std::ranges::count(arguments, ',') + 1;
  return std::string(method.name) + "(" + std::to_string(count) + ")" + (method.awaited ? ", awaited" : "");
}

// A call of the table as the page defines it: "name(parameters)".
std::string pageDefinition(const PageMethod& method) {
  return std::string(method.name) + "(" + withoutSpaces(method.arguments) + ")";
}

// The calls on the page's object in the JavaScript that browser_host.cpp
// imports, as programCall writes them: awaited when made from an
// EM_ASYNC_JS function. Any other object of the module counts as a call
// on an object named so.
std::vector<std::string> programCalls(const std::string& source) {
  std::vector<std::string> calls;
  const std::string object = "Module[\"";
  for (std::size_t at = source.find(object); at != std::string::npos; at = source.find(object, at + 1)) {
    const std::size_t nameEnd = source.find("\"]", at + object.size());
    if (nameEnd == std::string::npos) break;
    const std::string name = source.substr(at + object.size(), nameEnd - at - object.size());
    std::size_t p = nameEnd + 2;
    std::string method;
    if (p < source.size() && source[p] == '.') {
      for (++p; p < source.size() && (std::isalnum(static_cast<unsigned char>(source[p])) != 0); ++p) {
        method += source[p];
      }
    }
    int arguments = 0;
    if (p < source.size() && source[p] == '(') {
      int depth = 0;
      bool any = false;
      for (; p < source.size(); ++p) {
        const char c = source[p];
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        if (depth == 1 && c == ',') ++arguments;
        if (depth >= 1 && c != '(' && std::isspace(static_cast<unsigned char>(c)) == 0) any = true;
      }
      if (any) ++arguments;
    }
    const std::size_t plain = source.rfind("EM_JS(", at);
    const std::size_t async = source.rfind("EM_ASYNC_JS(", at);
    const bool awaited = async != std::string::npos && (plain == std::string::npos || async > plain);
    const std::string where = name == PAGE_OBJECT ? "" : "Module." + name + ".";
    calls.push_back(where + method + "(" + std::to_string(arguments) + ")" + (awaited ? ", awaited" : ""));
  }
  std::ranges::sort(calls);
  return calls;
}

// The methods the page's script defines, "name(parameters)", with
// ", awaited" left to the table: a method answers a promise whether or
// not it is written async.
std::vector<std::string> pageMethods(const std::string& script) {
  static const std::regex method(R"(^\s+(?:async\s+)?([A-Za-z_$][\w$]*)\s*\(([^()]*)\)\s*\{\s*$)");
  static const std::vector<std::string> statements = {"if", "for", "while", "switch", "catch", "function"};
  std::vector<std::string> methods;
  std::istringstream lines(script);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, match, method)) continue;
    if (std::ranges::find(statements, match[1].str()) != statements.end()) continue;
    methods.push_back(match[1].str() + "(" + withoutSpaces(match[2].str()) + ")");
  }
  return methods;
}

TEST(PageContract, ThePagesNamesAreTheTables) {
  EXPECT_EQ(sourceFile("web/page_contract.js"), pageContractScript())
      << "web/page_contract.js is not the table's: write it again with "
         "`cmake --build build --target page-contract`";
}

TEST(PageContract, TheProgramCallsEachMethodAsTheTableHasIt) {
  std::vector<std::string> table;
  table.reserve(PAGE_METHODS.size());
  for (const PageMethod& method : PAGE_METHODS) table.push_back(programCall(method));
  std::ranges::sort(table);
  EXPECT_EQ(programCalls(sourceFile("platform/web/browser_host.cpp")), table);
}

TEST(PageContract, ThePageDefinesEachMethodWithTheTablesArguments) {
  const std::vector<std::string> defined = pageMethods(sourceFile("web/host.js"));
  for (const PageMethod& method : PAGE_METHODS) {
    const std::string call = pageDefinition(method);
    EXPECT_EQ(std::ranges::count(defined, call), 1) << call << " is not one method of web/host.js";
  }
}

// The readers above, on small pieces of each language, so that a call or a
// method they miss cannot pass for one that is not there.
TEST(PageContract, TheReadersSeeEachCallAndMethod) {
  struct ProgramCase {
    const char* source;
    std::vector<std::string> calls;
  } programCases[] = {
      {R"(EM_JS(void, a, (), { Module["dorvanexPage"].bell(); });)", {"bell(0)"}},
      {R"(EM_JS(void, a, (int m, int s), { Module["dorvanexPage"].ended(m, s); });)", {"ended(2)"}},
      {R"(EM_JS(void, a, (char* b, int n), { Module["dorvanexPage"].write(HEAPU8.slice(b, b + n)); });)",
       {"write(1)"}},
      {R"(EM_ASYNC_JS(int, a, (), { return await Module["dorvanexPage"].persist(); });
          EM_JS(int, b, (), { return Module["dorvanexPage"].hungUp() ? 1 : 0; });)",
       {"hungUp(0)", "persist(0), awaited"}},
      {R"(EM_JS(void, a, (), { Module["other"].bell(); });)", {"Module.other.bell(0)"}},
      {"", {}},
  };
  for (const ProgramCase& c : programCases) EXPECT_EQ(programCalls(c.source), c.calls) << c.source;

  struct PageCase {
    const char* script;
    std::vector<std::string> methods;
  } pageCases[] = {
      {"class Game {\n  write(bytes) {\n    if (x) {\n    }\n  }\n}\n", {"write(bytes)"}},
      {"class Game {\n  async prepare(fs,  idbfs) {\n  }\n  ended(mark, status) {}\n}\n",
       {"prepare(fs,idbfs)"}},
      {"class Game {\n  bell() {\n    for (const b of bells) {\n    }\n  }\n}\n", {"bell()"}},
      {"function wait(milliseconds) {\n}\n", {}},
  };
  for (const PageCase& c : pageCases) EXPECT_EQ(pageMethods(c.script), c.methods) << c.script;
}

TEST(PageContract, PersistAnswersBecomeTheFileSystemsErrno) {
  struct Case {
    PersistAnswer answer;
    int error;
  } cases[] = {
      {PersistAnswer::persisted, 0},
      {PersistAnswer::storageFull, ENOSPC},
      {PersistAnswer::refused, EIO},
      {static_cast<PersistAnswer>(7), EIO},
  };
  for (const Case& c : cases)
    EXPECT_EQ(persistErrno(static_cast<int>(c.answer)), c.error) << static_cast<int>(c.answer);
}

// The page gets the program's own end mark as it stands.
TEST(PageContract, EndMarksAreTheProgramsOwn) {
  struct Case {
    EndMark mark;
    std::string_view name;
  } cases[] = {
      {EndMark::none, "none"},
      {EndMark::failure, "failure"},
      {EndMark::breakKey, "breakKey"},
      {EndMark::signal, "signal"},
  };
  ASSERT_EQ(std::size(cases), END_MARKS.size());
  for (const Case& c : cases) {
    const auto named = std::ranges::find(END_MARKS, c.name, &PageName::name);
    ASSERT_NE(named, END_MARKS.end()) << c.name;
    EXPECT_EQ(named->value, static_cast<int>(c.mark)) << c.name;
  }
}

}  // namespace
}  // namespace dorvanex
