#pragma once
// The locale's character set, read once at the start: the sets the glyph
// table knows by name, and any other through iconv.
#include <optional>
#include <string>

#include "platform/codec/glyph_table.hpp"

namespace dorvanex {

// The character set of the locale that the environment asks for (LC_ALL,
// LC_CTYPE, LANG), as nl_langinfo(CODESET) names it: "UTF-8", or
// "ANSI_X3.4-1968" in the C locale and where the asked-for locale is not
// there. The process's own locale is left as it was.
std::string localeCodeset();

// The set of the locale that the environment asks for (LC_ALL, LC_CTYPE,
// LANG); printable ASCII only where it cannot be told.
LocaleCharset localeCharset();

// A set of one byte a character by what iconv makes of each character;
// nothing when iconv does not know the name.
std::optional<LocaleCharset> charsetThroughIconv(const std::string& codeset);

}  // namespace dorvanex
