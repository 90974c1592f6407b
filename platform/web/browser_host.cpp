#include "platform/web/browser_host.hpp"

#include <emscripten.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace dorvanex {
namespace {

// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int size), {
  Module["dorvanexPage"].write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, pageBell, (), { Module["dorvanexPage"].bell(); });
EM_JS(int, pageInputLength, (), { return Module["dorvanexPage"].inputLength(); });
EM_JS(void, pageTakeInput, (char* into, int size), {
  HEAPU8.set(Module["dorvanexPage"].takeInput().subarray(0, size), into);
});
EM_JS(int, pageHungUp, (), { return Module["dorvanexPage"].hungUp() ? 1 : 0; });
EM_ASYNC_JS(void, pageWait, (double milliseconds), { await Module["dorvanexPage"].wait(milliseconds); });
EM_JS(void, pageLog, (const char* bytes, int size), {
  Module["dorvanexPage"].log(HEAPU8.slice(bytes, bytes + size));
});
EM_ASYNC_JS(void, pagePrepare, (), { await Module["dorvanexPage"].prepare(FS, IDBFS); });
EM_ASYNC_JS(int, pagePersist, (), { return await Module["dorvanexPage"].persist(); });
EM_JS(void, pageEnded, (int mark, int status), { Module["dorvanexPage"].ended(mark, status); });
// clang-format on

// What pagePersist answers.
constexpr int PERSISTED = 0;
constexpr int STORAGE_FULL = 1;

}  // namespace

void BrowserHost::write(std::string_view bytes) { pageWrite(bytes.data(), static_cast<int>(bytes.size())); }

void BrowserHost::bell() { pageBell(); }

std::optional<std::string> BrowserHost::takeInput() {
  const int length = pageInputLength();
  if (length < 0) return std::nullopt;
  std::string piece(static_cast<std::size_t>(length), '\0');
  pageTakeInput(piece.data(), length);
  return piece;
}

bool BrowserHost::hungUp() { return pageHungUp() != 0; }

void BrowserHost::wait(std::optional<Instant> deadline) {
  if (!deadline) {
    pageWait(-1.0);
    return;
  }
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

int persistFiles() {
  const int answer = pagePersist();
  if (answer == PERSISTED) return 0;
  return answer == STORAGE_FULL ? ENOSPC : EIO;
}

void reportEnd(int mark, int exitStatus) { pageEnded(mark, exitStatus); }

}  // namespace dorvanex
