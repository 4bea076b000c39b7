/*
 * Builds the wording of save questions and error boxes from a pane's document or an exception;
 * nothing is kept between calls.
 */
#include "workspace/pane_texts.h"

#include <new>

#include "base/errors.h"
#include "base/file_names.h"

namespace pkb {

std::string QuestionName(const PaneDocument& document, Pane pane, bool with_pane) {
  const std::string side = pane == Pane::kLeft ? "left pane" : "right pane";
  if (document.file_name.empty()) return "the " + side;
  const std::string name = NameWithoutFolder(document.file_name);
  return with_pane ? name + " (" + side + ")" : name;
}

std::string SaveQuestionText(const std::string& name) { return "Save changes to " + name + "?"; }

std::string ErrorBoxText(const std::exception_ptr& error) {
  try {
    // Thrown again to sort it by type, so `error` must hold an exception. bad_alloc is caught
    // before std::exception, its base, which would otherwise take it.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return std::string(OutOfMemory().what()) + ".";
  } catch (const PlatformError& platform) {
    std::string text = MessageWithReason(platform, ".\n");
    // The reason may bring its own full stop, so one is added only where it is missing.
    if (text.empty() || text.back() != '.') text += '.';
    return text;
  } catch (const std::exception& other) {
    return std::string(other.what()) + ".";
  }
}

}  // namespace pkb
