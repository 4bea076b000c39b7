// Texts the views show about a pane and about a failed command: the name
// box's tooltip, the name the save question gives a pane, and the error box's
// message. The window and the page both show these, so they live here.
#pragma once

#include <exception>
#include <string>

#include "workspace/workspace.h"

namespace pkb {

// The name box's tooltip, and the line it gains, of a pane with unsaved edits.
inline constexpr char kEditedTooltip[] = "edited, not saved";

// The name the "Save changes to ...?" question gives a pane: its file's, or
// the side for a pane without one (after Clear the name box may still show
// the old file's name).
[[nodiscard]] std::string QuestionName(const PaneDocument& document, Pane pane);

// The full name, then what the file is (a pane that offers Decode holds a
// packed file, judged by its trailer; any other a plain image of N bytes),
// then kEditedTooltip when edited. Empty for a pane without a file.
[[nodiscard]] std::string NameBoxTooltip(const Workspace& workspace, Pane pane);

// The error box's text for an exception that ended a command: the message
// with a full stop, a platform error's reason on a line of its own.
[[nodiscard]] std::string ErrorBoxText(const std::exception_ptr& error);

}  // namespace pkb
