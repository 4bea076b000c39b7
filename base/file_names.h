// File-name rules of the panes. A backslash, a colon and (on this platform) a
// forward slash end a folder part.
#pragma once

#include <string>
#include <string_view>

namespace pkb {

// True for '\\', ':' and '/'.
[[nodiscard]] bool IsFolderSeparator(char c);

// From the last dot to the end, dot included, when no folder separator follows
// that dot; otherwise empty. "C:\OLD.DIR\PARK" -> "".
[[nodiscard]] std::string Extension(const std::string& name);

// ASCII upper case; the words the rules compare (TD4, DECODED, ENCODED) are ASCII.
[[nodiscard]] std::string UpperCase(std::string text);

// The text after the last folder separator, or the whole name when there is none.
[[nodiscard]] std::string NameWithoutFolder(const std::string& name);

// Whether the upper-cased extension of `name` ends with `suffix` (upper case).
[[nodiscard]] bool ExtensionEndsWith(const std::string& name, std::string_view suffix);

// A name counts as decoded when its upper-cased extension ends with "DECODED".
[[nodiscard]] bool IsDecodedName(const std::string& name);

// Whether a file name (no folder) fits a dialog's mask, ignoring case: '*' is
// any run of characters, '?' any one. As on the desktop the masks come from,
// a mask ending in ".*" also fits a name without a dot ("*.*" fits "PARK").
[[nodiscard]] bool MatchesFileMask(const std::string& name, const std::string& mask);

}  // namespace pkb
