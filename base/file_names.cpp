/*
 * Takes file names apart and tests them as plain text, without asking the file system. The
 * extension tests upper-case only the name, so their suffix must arrive in upper case, while the
 * mask test folds both sides before the matcher compares them byte by byte.
 */
#include "base/file_names.h"

#include <algorithm>
#include <string_view>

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
  // The base of a reverse iterator is the position just after the separator found, and the start
  // of the name when there is none.
  return std::string(last.base(), name.end());
}

bool ExtensionEndsWith(const std::string& name, std::string_view suffix) {
  return UpperCase(Extension(name)).ends_with(suffix);
}

bool IsDecodedName(const std::string& name) { return ExtensionEndsWith(name, "DECODED"); }

namespace {

// Wildcard match with backtracking to the last '*'; linear for masks with one star.
bool MatchesUpperCase(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // A star in the mask is a wildcard even where the name has a star too.
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (star != std::string_view::npos) {
      // Let the last star take one more character and retry: "*AB" on "AAB" fails at the second A,
      // then matches from there.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The name is used up, so the mask fits only if nothing but stars was left.
  return m == mask.size();
}

}  // namespace

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  const std::string upper_name = UpperCase(name);
  const std::string upper_mask = UpperCase(mask);
  if (MatchesUpperCase(upper_name, upper_mask)) return true;
  const bool dotless = upper_name.find('.') == std::string::npos;
  // "PARK" fails "P*.*" for want of a dot, then fits "P*".
  return dotless && upper_mask.ends_with(".*") &&
         MatchesUpperCase(upper_name, std::string_view(upper_mask).substr(0, upper_mask.size() - 2));
}

}  // namespace pkb
