#pragma once
// The order of texts in a sorted grid: the user's locale, without regard to case, an accent only
// between texts otherwise equal (ICU's collation at secondary strength, the order QCollator gives
// with case ignored).

#include <QStringView>
#include <cstdint>
#include <vector>

namespace qx::grid {

// How the texts are made comparable. Both give the same order: Fastest takes a text of printable
// ASCII through the locale's own weights of those characters, where the locale's collation orders
// such texts character by character (checked against ICU when the locale is first used), and every
// other text through its ICU collation key; CollationKeysOnly builds the ICU key of every text.
enum class TextKeyPath { Fastest, CollationKeysOnly };

// The rank of each text in the collation's order: ranks[i] < ranks[j] when texts[i] sorts before
// texts[j], equal when the collation finds them equal; the ranks run from 0 without gaps.
std::vector<std::uint32_t> TextRanks(const std::vector<QStringView>& texts, TextKeyPath path = TextKeyPath::Fastest);

} // namespace qx::grid
