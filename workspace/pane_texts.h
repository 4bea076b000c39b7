// Texts the views show about a pane and about a failed command: the name the
// save question gives a pane and the error box's message (the name box's
// tooltip is Workspace::NameBoxTooltip). The window and the page both show these, so they live here.
#pragma once

#include <exception>
#include <string>

#include "workspace/workspace.h"

namespace pkb {

// The name the "Save changes to ...?" question gives a pane: its file's, or
// the side for a pane without one (after Clear the name box may still show
// the old file's name). At exit, where both panes may hold one file, a named
// file's pane is named as well: "PARK.SV4 (left pane)".
[[nodiscard]] std::string QuestionName(const PaneDocument& document, Pane pane, bool with_pane = false);
// The question itself: "Save changes to PARK.SV4?".
[[nodiscard]] std::string SaveQuestionText(const std::string& name);

// The error box's text for an exception that ended a command: the message,
// then a platform error's reason on a line of its own, each ending with a full stop.
[[nodiscard]] std::string ErrorBoxText(const std::exception_ptr& error);

}  // namespace pkb
