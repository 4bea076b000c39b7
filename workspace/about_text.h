// The About box's texts, which every view of the program shows.
#pragma once

#include <array>

namespace pkb {

inline constexpr char kAboutProductName[] = "PKB RLE Decoder/Encoder";
inline constexpr char kAboutVersion[] = "Version [Not for Public Release]";

// The notice, one line each as the box wraps it; an empty line is a gap.
inline constexpr std::array<const char*, 21> kAboutNoticeLines = {
    "WARNING: This is not a \"release\" version. ",
    "This program does not contain error checking ",
    "and some functions have undocumented ",
    "requirements. This program is subject to ",
    "crashing.",
    "",
    "This program will read the game's ",
    "TD4 or SV4 file and decode it using RLE ",
    "format. A decoded file can also be re-encoded. ",
    "Note that the checksum method is different for ",
    "TD4 and SV4 files. The file extension should ",
    "begin with TD4 for track files to be encoded ",
    "with the correct checksum. There is no error ",
    "checking whatsoever in this program.",
    "This program is not endorsed by the makers or ",
    "distributors of the game.",
    "",
    "The game and its name are trademarks of their ",
    "owners. This program only reads and writes ",
    "the game's files and contains none of its parts.",
    "",
};

}  // namespace pkb
