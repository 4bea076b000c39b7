#include "base/file_names.h"

#include <algorithm>

namespace pkb {

bool IsFolderSeparator(char c) { return c == '\\' || c == ':' || c == '/'; }

std::string Extension(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  if (std::any_of(name.begin() + static_cast<std::ptrdiff_t>(dot), name.end(), IsFolderSeparator)) return {};
  return name.substr(dot);
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string NameWithoutFolder(const std::string& name) {
  const auto last = std::find_if(name.rbegin(), name.rend(), IsFolderSeparator);
  return std::string(last.base(), name.end());
}

bool IsDecodedName(const std::string& name) { return UpperCase(Extension(name)).ends_with("DECODED"); }

}  // namespace pkb
