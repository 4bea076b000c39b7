/*
 * Builds the exceptions for platform failures with their fixed wording; the functions return them,
 * and the caller throws.
 */
#include "base/errors.h"

#include <cstring>

namespace pkb {

std::string ErrorText(int error) { return std::strerror(error); }

PlatformError CannotOpenFile(const std::string& path, std::string reason) {
  return PlatformError("Cannot open file " + path, std::move(reason));
}

PlatformError CannotCreateFile(const std::string& path, std::string reason) {
  return PlatformError("Cannot create file " + path, std::move(reason));
}

PlatformError StreamWriteError(std::string reason, std::string file) {
  return PlatformError("Stream write error", std::move(reason), std::move(file));
}

OutOfMemoryError OutOfMemory() { return OutOfMemoryError("Out of memory while expanding memory stream"); }

std::string MessageWithReason(const PlatformError& error, const std::string& separator) {
  // "Cannot open file a" with separator ": " and reason "Access denied" gives "Cannot open file a:
  // Access denied"; without a reason the separator is dropped too.
  return error.reason().empty() ? error.what() : error.what() + separator + error.reason();
}

}  // namespace pkb
