/*
 * Leaves the whole job to the C library's std::tmpfile.
 */
#include "cli/temporary_file.h"

namespace pkb::cli {

std::FILE* OpenTemporaryFile() { return std::tmpfile(); }

}  // namespace pkb::cli
