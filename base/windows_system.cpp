/*
 * Turns a system error code into message text and converts strings between UTF-8 and UTF-16. A
 * code is first looked up in a table of errno values, whose texts come from LinuxText; one not
 * listed there goes to FormatMessageW, and its UTF-16 answer passes through Utf8Text. Nothing here
 * keeps state between calls.
 */
#include "base/windows_system.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <utility>

#include "base/errors.h"

namespace pkb {

namespace {

// The failures both systems know, so that a message reads the same on both.
constexpr std::array<std::pair<DWORD, int>, 17> kSameFailures{{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_INVALID_HANDLE, EBADF},
}};

// The C library's texts differ from Linux's for these.
std::string LinuxText(int error) {
  switch (error) {
    case EROFS:
      return "Read-only file system";
    case ENAMETOOLONG:
      return "File name too long";
    case ENOMEM:
      return "Cannot allocate memory";
    default:
      return ErrorText(error);
  }
}

std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in `text`, hence the cast of a pointer
  // to a pointer. Inserts such as %1 stay as they are, since no arguments are passed for them.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure the length is 0 and the message stays empty; the copy must be made before
  // LocalFree.
  std::wstring message(text, length);
  ::LocalFree(text);
  // The system ends its texts with a full stop and a line break.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  // A code without an English text still gives a reason: 99999 would read "Error 99999".
  return message.empty() ? "Error " + std::to_string(code) : Utf8Text(message);
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
  // The conversion call fails on a length of 0, so empty text is answered here.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call only measures, the second fills. With an explicit size no terminator is
  // counted: the three bytes of "€" give a length of 1.
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string utf8(
      static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
      '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::string SystemErrorText(unsigned long code) {
  // ERROR_PATH_NOT_FOUND, for one, becomes ENOENT and takes that text.
  for (const auto& [system, error] : kSameFailures)
    if (system == code) return LinuxText(error);
  return SystemText(code);
}

}  // namespace pkb
