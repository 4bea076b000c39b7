#include "workspace/pane_texts.h"

#include <new>

#include "base/errors.h"
#include "base/file_names.h"
#include "codec/trailer_verdict.h"

namespace pkb {

std::string QuestionName(const PaneDocument& document, Pane pane) {
  if (!document.file_name.empty()) return NameWithoutFolder(document.file_name);
  return pane == Pane::kLeft ? "the left pane" : "the right pane";
}

std::string NameBoxTooltip(const Workspace& workspace, Pane pane) {
  const PaneDocument& document = workspace.Document(pane);
  if (document.file_name.empty()) return {};
  const std::string about = document.offer == CodecOffer::kPacked ? CheckTrailer(document.stream).text
                                                                  : std::to_string(document.stream.size()) + " bytes";
  std::string text = document.file_name + "\n" + about;
  if (workspace.IsEdited(pane)) text += std::string("\n") + kEditedTooltip;
  return text;
}

std::string ErrorBoxText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return std::string(OutOfMemory().what()) + ".";
  } catch (const PlatformError& platform) {
    return platform.reason().empty() ? std::string(platform.what()) + "." : MessageWithReason(platform, ".\n");
  } catch (const std::exception& other) {
    return std::string(other.what()) + ".";
  }
}

}  // namespace pkb
