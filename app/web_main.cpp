// DORVANEX in a web page: the program on the page's terminal, in the working
// directory the page chose for the map being played. Every write to the map
// file is copied into the browser's storage before the game goes on.
#include "game/program.hpp"
#include "platform/web/browser_host.hpp"
#include "platform/web/web_platform.hpp"
#include "storage/file_system.hpp"
#include "storage/persisting_file_system.hpp"

int main() {
  dorvanex::enterMapFolder();
  dorvanex::BrowserHost host;
  dorvanex::WebPlatform platform(host);
  dorvanex::PosixFileSystem workingDirectory;
  dorvanex::PersistingFileSystem files(workingDirectory, dorvanex::persistFiles);
  const dorvanex::EndResult result = dorvanex::runDorvanex(platform, files);
  // The page's end marks are the program's own, by name and number.
  dorvanex::reportEnd(static_cast<dorvanex::PageEndMark>(result.mark), result.exitStatus);
  return result.exitStatus;
}
