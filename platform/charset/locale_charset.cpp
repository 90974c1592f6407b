// The system's side of the character set: the environment's locale, and
// iconv for the sets not known by name.
#include "platform/charset/charset.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <string>

#include "platform/cp437.hpp"

namespace dorvanex {

std::optional<LocaleCharset> charsetThroughIconv(const std::string& codeset) {
  iconv_t converter = iconv_open(codeset.c_str(), "UTF-8");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open fails with (iconv_t)-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const LocaleCharset set = singleByteCharset([&](char32_t c) {
    std::string in;
    appendUtf8(in, c);
    char out[16];
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out;
    std::size_t toLeft = sizeof out;
    // Back to the initial shift state first, so that no character depends on
    // the one before. No shift back after it: a character that shifted is two
    // bytes or more, which the set does not take anyway.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
      return std::string();
    return std::string(out, static_cast<std::size_t>(to - out));
  });
  iconv_close(converter);
  return set;
}

std::string localeCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string name = "ANSI_X3.4-1968";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && *codeset != '\0') name = codeset;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return name;
}

LocaleCharset localeCharset() {
  const std::string codeset = localeCodeset();
  if (std::optional<LocaleCharset> known = knownCharset(codeset)) return *known;
  if (std::optional<LocaleCharset> other = charsetThroughIconv(codeset)) return *other;
  return asciiCharset();
}

}  // namespace dorvanex
