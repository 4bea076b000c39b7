#include "base/errors.h"

namespace pkb {

PlatformError CannotOpenFile(const std::string& path) { return PlatformError("Cannot open file " + path); }

PlatformError CannotCreateFile(const std::string& path) { return PlatformError("Cannot create file " + path); }

PlatformError StreamWriteError() { return PlatformError("Stream write error"); }

PlatformError OutOfMemory() { return PlatformError("Out of memory while expanding memory stream"); }

}  // namespace pkb
