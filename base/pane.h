// Which of the two panes: the window's, the workspace's, the search's and the
// command line's one word for it.
#pragma once

#include <array>

namespace pkb {

enum class Pane { kLeft, kRight };
inline constexpr std::array<Pane, 2> kBothPanes = {Pane::kLeft, Pane::kRight};

// The pane beside `pane`.
[[nodiscard]] constexpr Pane Other(Pane pane) { return pane == Pane::kLeft ? Pane::kRight : Pane::kLeft; }

}  // namespace pkb
