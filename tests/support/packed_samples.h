// A five-byte image, "ABCCD", and the packed files it makes: a literal of two,
// a repeat of two and a literal of one, then the trailer of each kind.
#pragma once

#include <vector>

namespace pkb::testing {

inline const std::vector<unsigned char> kImage = {0x41, 0x42, 0x43, 0x43, 0x44};
inline const std::vector<unsigned char> kSavedGame = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x01};
inline const std::vector<unsigned char> kTrackDesign = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00,
                                                        0x44, 0xA4, 0xC9, 0x43, 0x01};
inline const std::vector<unsigned char> kWrongTrailer = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00,
                                                         0x44, 0x00, 0x00, 0x00, 0x00};

}  // namespace pkb::testing
