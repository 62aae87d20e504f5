#pragma once
// Packing of direct-colour source pixels (blue, green, red bytes) into 15 and 16-bit
// screen words, for the line output. One exact rule, three ways of running it: the
// per-component word tables, and byte shuffles over 8, 16 or 32 pixels at a time where the
// processor has SSSE3, AVX2 or AVX-512 with byte permutes (VBMI). The vector paths must give the tables' words bit for bit
// for every mask layout a mode information block can report; the display tests hold them
// to that.
#include <array>
#include <cstdint>

#include "viewer/core/display_state.h"

namespace viewer::display_detail {

// One component's part of the pixel word: the source byte it is read from, the low bits
// it drops, where the rest goes and which bits of the word it may set.
struct WordField {
  uint8_t source = 0;      // 0, 1 or 2: byte of the source pixel
  uint8_t drop = 8;        // 8 - MaskSize, MaskSize above 8 counting as 8
  uint8_t shift = 0;       // 16 or more: the field adds nothing to the word
  uint16_t keep = 0xFFFF;  // the highest-ranked field gives only the high byte
};
// Blue, green, red.
using WordFields = std::array<WordField, 3>;

// From the mode's masks and field positions and the /u component order. The fields are
// ranked by position: the lowest lands at bit 0, the middle one at its position, the
// highest at its position with only its high-byte bits kept.
WordFields word_fields(const BankWindow& bank, const ComponentOrder& order);

// Fills the word tables, source bytes and vector form of the packing from the fields.
void build_word_tables(const WordFields& fields, DirectPacking& packing);

enum class PackPath : uint8_t { Tables, Ssse3, Avx2, Avx512 };

// Whether this processor (and this build) can run the path; the tables always can.
bool pack_path_runs(PackPath path);
PackPath fastest_pack_path();

// count source pixels (3 bytes each) into count little-endian words (2 bytes each) by
// `path`, which must run here, with what build_word_tables put in `packing`.
void pack_words(const DirectPacking& packing, PackPath path, const uint8_t* source,
                uint32_t count, uint8_t* out);

}  // namespace viewer::display_detail
