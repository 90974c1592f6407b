// The fuzz targets as plain programs: each argument is a saved input, or a
// folder of them, fed to the target once. A failing input aborts, as it
// does under the fuzzer, so a saved crash replays with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/kit/time_bound.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// An input that runs longer is a loop that never ends, as the fuzzer's own
// timeout would call it: the replay fails with the input's name.
constexpr unsigned INPUT_SECONDS = 20;

int replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  dorvanex::test::startTimeBound(INPUT_SECONDS, path.string());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  dorvanex::test::stopTimeBound();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  int unreadable = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(path);
    }
    for (const auto& file : files) {
      unreadable += replayFile(file);
      ++inputs;
    }
  }
  std::printf("%d inputs replayed\n", inputs - unreadable);
  // An empty run proves nothing: say so with the status.
  return unreadable == 0 && inputs > 0 ? 0 : 1;
}
