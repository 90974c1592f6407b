/*
 * Carries the program's calls over to the JavaScript methods of the page's object and turns the
 * answers back into C++ types. Bytes cross as an address and a length in the module's memory. The
 * EM_JS calls return at once, while the EM_ASYNC_JS ones suspend the program until the page's
 * promise settles.
 */
#include "platform/web/browser_host.hpp"

#include <emscripten.h>

#include <chrono>
#include <cmath>

#include "platform/web/page_contract.hpp"

namespace dorvanex {
namespace {

// The page's methods, as page_contract.hpp has them.
// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int size), {
  Module["dorvanexPage"].write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, pageBell, (), { Module["dorvanexPage"].bell(); });
EM_JS(int, pageInputLength, (), { return Module["dorvanexPage"].inputLength(); });
// subarray caps the copy at size, so a longer piece cannot run past the caller's buffer.
EM_JS(void, pageTakeInput, (char* into, int size), {
  HEAPU8.set(Module["dorvanexPage"].takeInput().subarray(0, size), into);
});
EM_JS(int, pageHungUp, (), { return Module["dorvanexPage"].hungUp() ? 1 : 0; });
EM_ASYNC_JS(void, pageWait, (double milliseconds), { await Module["dorvanexPage"].wait(milliseconds); });
// slice makes a copy, so what the page keeps does not change when the program reuses the memory.
EM_JS(void, pageLog, (const char* bytes, int size), {
  Module["dorvanexPage"].log(HEAPU8.slice(bytes, bytes + size));
});
EM_ASYNC_JS(void, pagePrepare, (), { await Module["dorvanexPage"].prepare(FS, IDBFS); });
EM_ASYNC_JS(int, pagePersist, (), { return await Module["dorvanexPage"].persist(); });
EM_JS(void, pageEnded, (int mark, int status), { Module["dorvanexPage"].ended(mark, status); });
// clang-format on

}  // namespace

void BrowserHost::write(std::string_view bytes) { pageWrite(bytes.data(), static_cast<int>(bytes.size())); }

void BrowserHost::bell() { pageBell(); }

// Nothing suspends between the two page calls, so the length and the bytes belong to the same
// piece. A length of 0 gives an empty string, not nullopt.
std::optional<std::string> BrowserHost::takeInput() {
  const int length = pageInputLength();
  if (length < 0) return std::nullopt;  // NO_INPUT
  std::string piece(static_cast<std::size_t>(length), '\0');
  pageTakeInput(piece.data(), length);
  return piece;
}

bool BrowserHost::hungUp() { return pageHungUp() != 0; }

void BrowserHost::wait(std::optional<Instant> deadline) {
  if (!deadline) {
    pageWait(WAIT_FOREVER);
    return;
  }
  // A passed deadline must not reach the page: 1 ms too late would be sent as -1, which is
  // WAIT_FOREVER. With 2.3 ms left the page is asked for 3.
  const Instant left = *deadline - now();
  if (left <= Instant::zero()) return;
  // Whole milliseconds, rounded up: the wait never ends before the deadline.
  pageWait(std::ceil(std::chrono::duration<double, std::milli>(left).count()));
}

Instant BrowserHost::now() {
  return std::chrono::duration_cast<Instant>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

void BrowserHost::log(std::string_view bytes) { pageLog(bytes.data(), static_cast<int>(bytes.size())); }

void enterMapFolder() { pagePrepare(); }

int persistFiles() { return persistErrno(pagePersist()); }

void reportEnd(PageEndMark mark, int exitStatus) { pageEnded(static_cast<int>(mark), exitStatus); }

}  // namespace dorvanex
