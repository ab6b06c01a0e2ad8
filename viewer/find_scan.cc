#include "viewer/find_scan.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

// Bytes of ordinary text, the commonest first (English prose, numbers,
// punctuation, line ends); every byte not named is rarer than all of them.
constexpr std::string_view kCommonFirst =
    " etaoinsrhldcumfpgwybvk\n,.\r\t0T1S2AICM-3B5P4D98R7E6LHFWNOG'\"()xj:/;UV=K*YqJ!z?&+Z>Q<X[]"
    "#%$@\\~|{}^`_";

// How rare each byte is: 0 for the commonest, 255 for a byte never named.
constexpr std::array<std::uint8_t, 256> make_rarity() {
  std::array<std::uint8_t, 256> rank{};
  for (auto& r : rank) r = 255;
  for (std::size_t k = 0; k < kCommonFirst.size(); ++k)
    rank[static_cast<std::uint8_t>(kCommonFirst[k])] = static_cast<std::uint8_t>(k);
  // A zero byte is common in files that are not text.
  rank[0] = 1;
  return rank;
}
constexpr std::array<std::uint8_t, 256> kRarity = make_rarity();

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// How rare the string's character k is as the scan compares it: a folded
// letter is as common as its commoner case.
unsigned rarity_of(const FindPattern& p, std::size_t k) {
  const std::uint8_t c = p.folded[k];
  if (p.fold[k] == 0) return kRarity[c];
  return std::min(kRarity[c], kRarity[static_cast<std::uint8_t>(c - 0x20)]);
}

bool hit(const FindPattern& p, const std::uint8_t* bytes, std::size_t i) {
  return (bytes[i + p.rare_at] | p.fold[p.rare_at]) == p.folded[p.rare_at] &&
         (bytes[i + p.other_at] | p.fold[p.other_at]) == p.folded[p.other_at];
}

#if defined(__SSE2__)
// The candidates among the 16 starts from `at`, one bit each.
struct PairCompare {
  __m128i rare, rare_fold, other, other_fold;
  std::size_t rare_at, other_at;
  explicit PairCompare(const FindPattern& p)
      : rare(_mm_set1_epi8(static_cast<char>(p.folded[p.rare_at]))),
        rare_fold(_mm_set1_epi8(static_cast<char>(p.fold[p.rare_at]))),
        other(_mm_set1_epi8(static_cast<char>(p.folded[p.other_at]))),
        other_fold(_mm_set1_epi8(static_cast<char>(p.fold[p.other_at]))),
        rare_at(p.rare_at),
        other_at(p.other_at) {}
  unsigned bits(const std::uint8_t* at) const {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + rare_at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + other_at));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(x, rare_fold), rare),
                                       _mm_cmpeq_epi8(_mm_or_si128(y, other_fold), other));
    return static_cast<unsigned>(_mm_movemask_epi8(both));
  }
};
#endif

}  // namespace

FindPattern make_find_pattern(std::string_view text, bool case_match) {
  FindPattern p;
  p.length = std::min(text.size(), p.folded.size());
  for (std::size_t k = 0; k < p.length; ++k) {
    const auto c = static_cast<std::uint8_t>(text[k]);
    const bool folds = !case_match && is_letter(c);
    p.fold[k] = folds ? 0x20 : 0;
    p.folded[k] = folds ? static_cast<std::uint8_t>(c | 0x20) : c;
  }
  // The rarest character, then the rarest other one (of another byte
  // where the string has one), so that two common bytes rarely meet.
  for (std::size_t k = 1; k < p.length; ++k)
    if (rarity_of(p, k) > rarity_of(p, p.rare_at)) p.rare_at = k;
  bool other_found = false;
  for (std::size_t k = 0; k < p.length; ++k) {
    if (k == p.rare_at) continue;
    const bool differs = p.folded[k] != p.folded[p.rare_at];
    const bool best_differs = other_found && p.folded[p.other_at] != p.folded[p.rare_at];
    if (!other_found || (differs && !best_differs) ||
        (differs == best_differs && rarity_of(p, k) > rarity_of(p, p.other_at))) {
      p.other_at = k;
      other_found = true;
    }
  }
  if (!other_found) p.other_at = p.rare_at;
  return p;
}

bool matches_char(const FindPattern& p, std::uint8_t byte, std::size_t k) {
  return (byte | p.fold[k]) == p.folded[k];
}

bool matches_at(const FindPattern& p, const std::uint8_t* at) {
  for (std::size_t k = 0; k < p.length; ++k)
    if ((at[k] | p.fold[k]) != p.folded[k]) return false;
  return true;
}

std::size_t next_candidate(const FindPattern& p, const std::uint8_t* bytes, std::size_t size,
                           std::size_t from) {
  if (p.length == 0 || size < p.length) return size;
  const std::size_t starts = size - p.length + 1;  // starts 0 .. starts - 1
  std::size_t i = from;
#if defined(__SSE2__)
  const PairCompare pair(p);
  for (; i + 32 <= starts; i += 32) {
    const unsigned bits = pair.bits(bytes + i) | pair.bits(bytes + i + 16) << 16;
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
  }
  for (; i + 16 <= starts; i += 16) {
    const unsigned bits = pair.bits(bytes + i);
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < starts; ++i)
    if (hit(p, bytes, i)) return i;
  return size;
}

std::size_t previous_candidate(const FindPattern& p, const std::uint8_t* bytes, std::size_t size,
                               std::size_t below) {
  if (p.length == 0 || size < p.length) return size;
  std::size_t end = std::min(below, size - p.length + 1);  // starts before it
#if defined(__SSE2__)
  const PairCompare pair(p);
  for (; end >= 32; end -= 32) {
    const unsigned bits = pair.bits(bytes + end - 32) | pair.bits(bytes + end - 16) << 16;
    if (bits != 0) return end - 32 + static_cast<std::size_t>(31 - __builtin_clz(bits));
  }
  for (; end >= 16; end -= 16) {
    const unsigned bits = pair.bits(bytes + end - 16);
    if (bits != 0) return end - 16 + static_cast<std::size_t>(31 - __builtin_clz(bits));
  }
#endif
  for (; end > 0; --end)
    if (hit(p, bytes, end - 1)) return end - 1;
  return size;
}

}  // namespace viewer
