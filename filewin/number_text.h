// Sizes and totals as right-aligned text of a fixed width.
//
// Sizes are 64-bit, so a figure may have more digits than its field.  Such
// a figure is shown in units of 1024 with a K suffix, then M, G and so on,
// whichever first fits; the text is never wider than the field, so nothing
// on the row is pushed aside.
#pragma once

#include <cstdint>
#include <string>

namespace filewin {

// The suffixes for each step of 1024, from the first; "KMGTPE" reaches the
// largest 64-bit figure in any field of two columns or more.
inline constexpr const char kScaleSuffixes[] = "KMGTPE";

// The value right-aligned in `width` columns with blanks in front: as it
// stands when it fits, otherwise scaled as above (rounded down), or
// stars when not even the last unit fits.  `suffixes` names each step.
std::string scaled_number(std::uint64_t value, int width, const char* suffixes = kScaleSuffixes);

// Writes scaled_number at the output position.
void put_scaled_number(std::uint64_t value, int width);

}  // namespace filewin
