#include "web/patch_answers.h"

#include "web/js_values.h"

#include <stdexcept>

#include "base/file_names.h"
#include "workspace/pane_patches.h"

namespace pkb::web {

namespace {

using emscripten::val;

// What the BPS metadata names as the patch's maker.
const std::string kTool = "pkbrle page " PKBRLE_VERSION;

}  // namespace

val PatchDownloadOf(const Workspace& workspace, const std::string& word) {
  const std::optional<PatchFormat> format = FormatOfWord(word);
  if (!format) throw std::invalid_argument("no patch format '" + word + "'");
  const ByteBuffer patch = PatchBetweenPanes(workspace, *format, kTool);
  std::string name = NameWithoutFolder(ProposedPatchName(workspace, *format));
  if (name.empty()) name = std::string("untitled") + FormatExtension(*format);
  val download = val::object();
  // A copy out of the wasm memory, which the worker hands over to the page.
  download.set("bytes", ArrayOf(patch.data(), patch.size()));
  download.set("name", name);
  return download;
}

}  // namespace pkb::web
