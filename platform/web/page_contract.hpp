#pragma once
// What the program in the browser and the page around it say to each other,
// written once. The program calls the page's object, Module.dorvanexPage
// (web/host.js), through browser_host.cpp; here is each call, its arguments
// and its answer, and the answers' and arguments' values by name.
//
// web/page_contract.js, which the page takes these names from, is written
// from this header (pageContractScript; `cmake --build build --target
// page-contract` writes it again), and make test holds that file, the
// program's calls and the page's methods to this table.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace dorvanex {

// persist's answer: where the program's files went.
enum class PersistAnswer : int { persisted = 0, storageFull = 1, refused = 2 };

// ended's mark: how the program ended, by the names of its own end marks.
enum class PageEndMark : int { none = 0, failure = 1, breakKey = 2, signal = 3 };

// A value of the contract as the page names it.
struct PageName {
  std::string_view name;
  int value;
};

inline constexpr std::array PERSIST_ANSWERS{
    PageName{"persisted", static_cast<int>(PersistAnswer::persisted)},
    PageName{"storageFull", static_cast<int>(PersistAnswer::storageFull)},
    PageName{"refused", static_cast<int>(PersistAnswer::refused)},
};

inline constexpr std::array END_MARKS{
    PageName{"none", static_cast<int>(PageEndMark::none)},
    PageName{"failure", static_cast<int>(PageEndMark::failure)},
    PageName{"breakKey", static_cast<int>(PageEndMark::breakKey)},
    PageName{"signal", static_cast<int>(PageEndMark::signal)},
};

// The named values as the page has them, each under its own name.
struct PageNames {
  std::string_view name;
  std::string_view what;
  std::span<const PageName> values;
};

inline constexpr std::array PAGE_NAMES{
    PageNames{"PERSIST", "persist's answer: where the program's files went", PERSIST_ANSWERS},
    PageNames{"END_MARK", "ended's mark: how the program ended", END_MARKS},
};

// Plain numbers of the contract, each with its meaning.
inline constexpr int NO_INPUT = -1;
inline constexpr int WAIT_FOREVER = -1;

struct PageConstant {
  std::string_view name;
  std::string_view what;
  int value;
};

inline constexpr std::array PAGE_CONSTANTS{
    PageConstant{"NO_INPUT", "inputLength's answer when no input waits", NO_INPUT},
    PageConstant{"WAIT_FOREVER", "wait's milliseconds when only input or the page's hanging up ends it",
                 WAIT_FOREVER},
};

// The page's object for the program, a setting of the program's module.
inline constexpr std::string_view PAGE_OBJECT = "dorvanexPage";

// One call the program makes on the page.
struct PageMethod {
  std::string_view name;
  // The page's parameters, by the names the page gives them, comma separated.
  std::string_view arguments;
  // What the page gives back, "" for nothing.
  std::string_view answer;
  // The program waits, suspended, until the answer's promise settles; the
  // page never rejects it, since the program could not go on.
  bool awaited;
  // What the call asks of the page, "" when the answer says it all.
  std::string_view what;
};

// In the order of a run: prepare first, ended last.
inline constexpr std::array PAGE_METHODS{
    PageMethod{"prepare", "fs, idbfs", "", true,
               "make the map's folder ready in the program's file system fs: the browser's storage (idbfs) "
               "mounted and read, the map file there, the folder the working directory"},
    PageMethod{"write", "bytes", "", false, "show bytes, a Uint8Array of xterm's sequences, on the terminal"},
    PageMethod{"bell", "", "", false, "ring the bell"},
    PageMethod{"inputLength", "",
               "the length of the next piece of input (the bytes of one key press or one paste), or NO_INPUT",
               false, ""},
    PageMethod{"takeInput", "", "that piece, a Uint8Array, taken off the input", false, ""},
    PageMethod{"hungUp", "",
               "true once the page wants the program to end, as a terminal that went away would", false, ""},
    PageMethod{"wait", "milliseconds", "", true,
               "hand control back to the browser until input may be there, the page hung up, or milliseconds "
               "are up (WAIT_FOREVER: no time limit)"},
    PageMethod{"log", "bytes", "", false, "standard output that is not the screen, for the page's log"},
    PageMethod{"persist", "", "PERSIST", true, "copy the program's files into the browser's storage"},
    PageMethod{"ended", "mark, status", "", false,
               "the program has ended; mark (END_MARK) says how, status is its exit status"},
};

// web/page_contract.js: the names above as a JavaScript module.
std::string pageContractScript();

// What persistFiles gives the file system for persist's answer: 0, or the
// errno of the refusal (ENOSPC for a full storage, EIO for any other).
int persistErrno(int answer);

}  // namespace dorvanex
