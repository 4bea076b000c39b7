// What the Windows side of the file layer shares: names in UTF-16, and the
// system's error codes in the words the Linux build uses.
#pragma once

#include <string>
#include <string_view>

namespace pkb {

// UTF-8 (the program's own) to UTF-16 (the system's) and back. Bytes that are
// not UTF-8, or a lone surrogate, become U+FFFD.
[[nodiscard]] std::wstring WideText(std::string_view utf8);
[[nodiscard]] std::string Utf8Text(std::wstring_view wide);

// The reason for a GetLastError() code: the text the Linux build shows for
// the same failure ("No such file or directory"), or the system's own text
// where Linux has no like failure.
[[nodiscard]] std::string SystemErrorText(unsigned long code);

}  // namespace pkb
