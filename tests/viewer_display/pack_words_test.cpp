// 15 and 16-bit pixel packing: every path this processor runs gives, bit for bit, the word
// the packing rule defines, for the masks the machine reports and for odd layouts a mode
// information block could hold, in every component order and at lengths around the
// vector widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/display/scan_line_simd.h"

namespace display_test {
namespace {

using viewer::display_detail::PackPath;

struct Masks {
  const char* name;
  uint8_t red_size, red_pos, green_size, green_pos, blue_size, blue_pos;
};

// The rule written out directly: each component keeps its top MaskSize bits; the fields
// ranked by FieldPosition (ties in blue, green, red order) go to bit 0, to their position,
// and to their position with only the high byte kept; everything in 16 bits.
uint16_t rule_word(const Masks& m, const std::array<uint8_t, 3>& order, const uint8_t* px) {
  const std::array<int, 3> size{m.blue_size, m.green_size, m.red_size};
  const std::array<int, 3> pos{m.blue_pos, m.green_pos, m.red_pos};
  std::array<int, 3> by_position{0, 1, 2};
  std::stable_sort(by_position.begin(), by_position.end(),
                   [&](int a, int b) { return pos[a] < pos[b]; });
  uint32_t word = 0;
  for (int rank = 0; rank < 3; ++rank) {
    const int c = by_position[rank];
    const uint32_t field = px[order[c]] >> (8 - std::min(size[c], 8));
    uint32_t part = rank == 0 ? field : pos[c] < 16 ? field << pos[c] : 0;
    if (rank == 2) part &= 0xFF00;
    word |= part;
  }
  return static_cast<uint16_t>(word);
}

const Masks kMasks[] = {
    // What the machine's adapter reports for its 15 and 16-bit modes.
    {"x555", 5, 10, 5, 5, 5, 0},
    {"x565", 5, 11, 6, 5, 5, 0},
    // Odd layouts: reversed order, full bytes, sizes above 8 and of 0, equal positions,
    // overlapping fields, fields reaching past bit 15 or starting beyond it, a highest
    // field wholly in the low byte, single bits.
    {"bgr565", 5, 0, 6, 5, 5, 11},
    {"gbr", 5, 5, 5, 10, 5, 0},
    {"full_bytes", 8, 16, 8, 8, 8, 0},
    {"wide_sizes", 9, 11, 12, 5, 10, 0},
    {"no_green", 5, 10, 0, 5, 5, 0},
    {"all_zero_size", 0, 0, 0, 0, 0, 0},
    {"ties", 5, 5, 5, 5, 5, 5},
    {"overlap", 6, 3, 6, 2, 4, 0},
    {"middle_past_15", 4, 14, 8, 12, 4, 0},
    {"beyond_word", 5, 20, 5, 17, 5, 3},
    {"highest_low", 2, 6, 3, 3, 3, 0},
    {"single_bits", 1, 15, 1, 8, 1, 7},
    {"lowest_positioned", 5, 11, 5, 6, 4, 2},
    // Disjoint fields whose multipliers only fit with blue on its own, and ones that do
    // not fit at all (a single red bit at 15 above a one-bit blue).
    {"blue_alone", 1, 15, 1, 14, 8, 0},
    {"power_past_20", 8, 15, 4, 1, 1, 0},
};

viewer::DirectPacking packing_for(const Masks& m, const viewer::ComponentOrder& order) {
  viewer::BankWindow bank;
  bank.red_mask_size = m.red_size, bank.red_field_position = m.red_pos;
  bank.green_mask_size = m.green_size, bank.green_field_position = m.green_pos;
  bank.blue_mask_size = m.blue_size, bank.blue_field_position = m.blue_pos;
  viewer::DirectPacking packing;
  viewer::display_detail::build_word_tables(viewer::display_detail::word_fields(bank, order),
                                            packing);
  return packing;
}

const std::array<std::array<uint8_t, 3>, 6> kOrders{
    {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}}};

TEST(DisplayPackWords, EveryPathGivesTheRuleWord) {
  std::mt19937 random(1993);
  std::vector<uint8_t> source(3 * 1300);
  for (uint8_t& b : source) b = static_cast<uint8_t>(random());
  // The extremes as well, where a lost or stray bit shows most.
  for (int i = 0; i < 48; ++i) source[i] = i % 2 ? 0xFF : 0x00;

  std::vector<PackPath> paths{PackPath::Tables};
  for (PackPath p : {PackPath::Ssse3, PackPath::Avx2, PackPath::Avx512})
    if (viewer::display_detail::pack_path_runs(p)) paths.push_back(p);

  for (const Masks& m : kMasks) {
    for (int u = 0; u <= 6; ++u) {
      viewer::ComponentOrder order;
      order.on = u != 0;
      if (order.on) order.order = kOrders[u - 1];
      const viewer::DirectPacking packing = packing_for(m, order);
      const std::array<uint8_t, 3> source_of = order.on ? order.order : std::array<uint8_t, 3>{0, 1, 2};

      for (uint32_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 31u, 32u, 33u, 47u, 48u,
                             63u, 64u, 65u, 96u, 1280u, 1300u}) {
        // Starting one byte in as well: the source of a line need not be aligned.
        for (uint32_t start : {0u, 1u}) {
          if (start + count * 3 > source.size()) continue;
          const uint8_t* src = source.data() + start;
          std::vector<uint8_t> want(count * 2 + 2, 0xA5);
          for (uint32_t i = 0; i < count; ++i) {
            const uint16_t w = rule_word(m, source_of, src + i * 3);
            want[i * 2] = static_cast<uint8_t>(w);
            want[i * 2 + 1] = static_cast<uint8_t>(w >> 8);
          }
          for (PackPath path : paths) {
            std::vector<uint8_t> got(count * 2 + 2, 0xA5);  // the two guard bytes stay
            viewer::display_detail::pack_words(packing, path, src, count, got.data());
            ASSERT_EQ(got, want) << m.name << " /u" << u << " path " << static_cast<int>(path)
                                 << " count " << count << " start " << start;
          }
        }
      }
    }
  }
}

// The fast sum form must be the one the real modes take, or the comparison above would
// not be testing it; layouts where adding is not OR'ing, or whose powers do not fit the
// multipliers, must keep the general step.
TEST(DisplayPackWords, SumFormWhereFieldsAreDisjoint) {
  const std::pair<const char*, bool> kWant[] = {
      {"x555", true},        {"x565", true},          {"bgr565", true},
      {"gbr", true},         {"full_bytes", true},    {"blue_alone", true},
      {"no_green", true},    {"all_zero_size", true}, {"ties", false},
      {"overlap", false},    {"power_past_20", false},
  };
  for (const auto& [name, sums] : kWant) {
    const Masks* m = std::begin(kMasks);
    while (m != std::end(kMasks) && std::string_view(m->name) != name) ++m;
    ASSERT_NE(m, std::end(kMasks)) << name;
    for (int u = 0; u <= 6; ++u) {
      viewer::ComponentOrder order;
      order.on = u != 0;
      if (order.on) order.order = kOrders[u - 1];
      EXPECT_EQ(packing_for(*m, order).vectors.sums, sums) << name << " /u" << u;
    }
  }
}

}  // namespace
}  // namespace display_test
