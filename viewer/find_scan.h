// The byte scan under the viewer's find: where in a run of bytes the find
// string may start, and whether it does.
//
// A byte matches a character of the string when the two are equal or,
// without case match, when both are the same letter a-z in either case.
// Candidates are found by the two rarest bytes of the string (ranked by how
// often each byte occurs in ordinary text, a letter counting in both of
// its cases when case does not matter), compared at their distance 16
// bytes at a time; each candidate is then confirmed in place.  A string
// whose first letter is common therefore costs no more than one of rare
// letters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace viewer {

struct FindPattern {
  std::size_t length = 0;
  // The string as compared: each byte OR its fold bit equals `folded`.
  std::array<std::uint8_t, 64> folded{};
  std::array<std::uint8_t, 64> fold{};  // 20h for a letter without case match
  // The positions in the string of the two bytes scanned for (the same
  // position for a string of one byte).
  std::size_t rare_at = 0;
  std::size_t other_at = 0;
};

// `text` holds 1 to 64 bytes.
FindPattern make_find_pattern(std::string_view text, bool case_match);

// Whether the string matches the bytes at `at` (which hold its length).
bool matches_at(const FindPattern& p, const std::uint8_t* at);
// Whether `byte` matches the string's character `k`.
bool matches_char(const FindPattern& p, std::uint8_t byte, std::size_t k);

// Within bytes[0, size), each start s of a candidate has s + length <=
// size.  The first candidate at or after `from`, or `size` when none.
std::size_t next_candidate(const FindPattern& p, const std::uint8_t* bytes, std::size_t size,
                           std::size_t from);
// The last candidate before `below`, or `size` when none.
std::size_t previous_candidate(const FindPattern& p, const std::uint8_t* bytes, std::size_t size,
                               std::size_t below);

}  // namespace viewer
