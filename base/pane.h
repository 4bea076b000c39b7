// Which of the two panes: the window's, the workspace's, the search's and the
// command line's one word for it.
#pragma once

#include <array>

namespace pkb {

enum class Pane { kLeft, kRight };
inline constexpr std::array<Pane, 2> kBothPanes = {Pane::kLeft, Pane::kRight};

}  // namespace pkb
