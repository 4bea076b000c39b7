// Windows hands the arguments over in UTF-16; the program works in UTF-8, which
// the file layer turns back into UTF-16 names.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "base/windows_system.h"
#include "cli/main.h"

int wmain(int argc, wchar_t** argv) {
  // Standard streams carry bytes: a decoded image unchanged, and text lines
  // ending in a bare line feed, the same bytes a script gets on Linux.
  for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  // A console shows the UTF-8 of names as text; it gets its code page back.
  const UINT console_page = ::GetConsoleOutputCP();
  if (console_page != 0) ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(pkb::Utf8Text(argv[i]));
  const int status = pkb::cli::FinishStandardOutput(pkb::cli::Main(arguments));
  if (console_page != 0) ::SetConsoleOutputCP(console_page);
  return status;
}
