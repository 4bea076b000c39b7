// Export Patch's answer to the page: the patch from the left pane to the
// right one, as a download.
#pragma once

#include <emscripten/val.h>

#include <string>

#include "workspace/workspace.h"

namespace pkb::web {

// {bytes, name}: the patch in the format `word` names ("bps", "ips",
// "text") and the name the window's save dialog proposes for it, without
// its folder. Throws PatchError, and std::invalid_argument for another word.
[[nodiscard]] emscripten::val PatchDownloadOf(const Workspace& workspace, const std::string& word);

}  // namespace pkb::web
