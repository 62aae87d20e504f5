#include "apps/testcard/testcard.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kGraphicsSegment = 0xA000;

void put(Machine& m, int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= 25 || col < 0 || col >= 80) return;
  m.mem.write16(kTextSegment, static_cast<uint16_t>((row * 80 + col) * 2),
                static_cast<uint16_t>(attr << 8 | ch));
}

void put_text(Machine& m, int row, int col, std::string_view s, uint8_t attr) {
  for (char c : s) put(m, row, col++, static_cast<uint8_t>(c), attr);
}

void put_centred(Machine& m, int row, std::string_view s, uint8_t attr) {
  put_text(m, row, (80 - static_cast<int>(s.size())) / 2, s, attr);
}

// Frame characters: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
struct BoxChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr BoxChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr BoxChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr BoxChars kDoubleTop{0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
constexpr BoxChars kDoubleSide{0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};

void box(Machine& m, int top, int left, int bottom, int right, const BoxChars& b, uint8_t attr) {
  put(m, top, left, b.tl, attr);
  put(m, top, right, b.tr, attr);
  put(m, bottom, left, b.bl, attr);
  put(m, bottom, right, b.br, attr);
  for (int c = left + 1; c < right; ++c) {
    put(m, top, c, b.h, attr);
    put(m, bottom, c, b.h, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(m, r, left, b.v, attr);
    put(m, r, right, b.v, attr);
  }
}

// Attribute controller mode register bit 3 off: bit 7 of an attribute is a bright
// background, not blink, so all sixteen backgrounds show.
void bright_backgrounds(Machine& m) {
  (void)m.io.in8(0x3DA);  // the flip-flop to "index"
  m.io.out8(0x3C0, 0x30);  // mode control, palette address source kept on
  uint8_t mode = m.io.in8(0x3C1);
  m.io.out8(0x3C0, static_cast<uint8_t>(mode & ~0x08));
}

uint16_t word_at(const std::array<uint8_t, 256>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

void draw_test_card_text(Machine& m) {
  m.video.set_mode(0x03);
  bright_backgrounds(m);
  // Clear to grey on black.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) put(m, r, c, ' ', 0x07);
  box(m, 0, 0, 24, 79, kDouble, 0x1F);
  put_centred(m, 1, " Test card: text mode 3, 80 x 25, 16 colours ", 0x1F);

  // Background bars, four cells each, with their numbers below.
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int colour = 0; colour < 16; ++colour) {
    int left = 8 + colour * 4;
    for (int r = 3; r <= 5; ++r)
      for (int c = left; c < left + 4; ++c) put(m, r, c, ' ', static_cast<uint8_t>(colour << 4));
    put(m, 6, left + 1, static_cast<uint8_t>(kHex[colour]), 0x07);
  }

  // Boxes of every line style, the shades and the foreground colours.
  box(m, 8, 3, 12, 18, kSingle, 0x0F);
  put_text(m, 10, 6, "single", 0x07);
  box(m, 8, 21, 12, 36, kDouble, 0x0E);
  put_text(m, 10, 24, "double", 0x07);
  box(m, 14, 3, 18, 18, kDoubleTop, 0x0B);
  put_text(m, 16, 5, "double top", 0x07);
  box(m, 14, 21, 18, 36, kDoubleSide, 0x0A);
  put_text(m, 16, 23, "double side", 0x07);
  static constexpr uint8_t kShades[] = {0xB0, 0xB0, 0xB1, 0xB1, 0xB2, 0xB2, 0xDB, 0xDB,
                                        0xDF, 0xDC, 0xDD, 0xDE, 0xFE};
  for (size_t i = 0; i < sizeof kShades; ++i)
    put(m, 20, 3 + static_cast<int>(i), kShades[i], 0x07);
  for (int colour = 0; colour < 16; ++colour) {
    put(m, 22, 3 + colour * 2, 0xDB, static_cast<uint8_t>(colour));
    put(m, 22, 4 + colour * 2, 0xDB, static_cast<uint8_t>(colour));
  }

  // The character set, sixteen by sixteen.
  for (int ch = 0; ch < 256; ++ch)
    put(m, 8 + ch / 16, 44 + (ch % 16) * 2, static_cast<uint8_t>(ch), 0x0F);

  put_centred(m, 24, " Press a key for the next screen ", 0x1E);
  m.video.set_cursor_position(0, 25, 0);  // off the screen
}

void draw_test_card_planar(Machine& m) {
  m.video.set_mode(0x12);
  // Write mode 0, no set/reset, all bits: a byte written lands on every plane the map
  // mask enables, so bar c gets exactly the planes of colour c.
  std::vector<uint8_t> on(5, 0xFF);
  for (int colour = 1; colour < 16; ++colour) {
    m.io.out8(0x3C4, 0x02);
    m.io.out8(0x3C5, static_cast<uint8_t>(colour));
    for (int y = 0; y < 480; ++y)
      m.mem.write(kGraphicsSegment, static_cast<uint16_t>(y * 80 + colour * 5), on);
  }
  // A white line along the top and bottom edges marks the whole height.
  m.io.out8(0x3C4, 0x02);
  m.io.out8(0x3C5, 0x0F);
  std::vector<uint8_t> line(80, 0xFF);
  m.mem.write(kGraphicsSegment, 0, line);
  m.mem.write(kGraphicsSegment, static_cast<uint16_t>(479 * 80), line);
}

void draw_test_card_dac(Machine& m) {
  m.video.set_mode(0x13);
  // Four ramps of 64 steps: 0-63 red, 64-127 green, 128-191 blue, 192-255 grey.
  m.io.out8(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    uint8_t level = static_cast<uint8_t>(i & 63);
    int band = i / 64;
    m.io.out8(0x3C9, band == 0 || band == 3 ? level : 0);
    m.io.out8(0x3C9, band == 1 || band == 3 ? level : 0);
    m.io.out8(0x3C9, band == 2 || band == 3 ? level : 0);
  }
  std::vector<uint8_t> row(320);
  for (int y = 0; y < 200; ++y) {
    int band = y / 50;
    for (int x = 0; x < 320; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(band * 64 + x / 5);
    m.mem.write(kGraphicsSegment, static_cast<uint16_t>(y * 320), row);
  }
}

bool draw_test_card_vesa(Machine& m) {
  std::array<uint8_t, 256> block{};
  if (m.video.vbe_controller_info(block) != 0x004F) return false;
  constexpr uint16_t kMode = 0x101;
  if (m.video.vbe_mode_info(kMode, block) != 0x004F || !(block[0] & 0x01)) return false;
  uint32_t granularity = static_cast<uint32_t>(word_at(block, 4)) * 1024;
  uint32_t window_size = static_cast<uint32_t>(word_at(block, 6)) * 1024;
  uint16_t segment = word_at(block, 8);
  uint32_t pitch = word_at(block, 0x10);
  int width = word_at(block, 0x12), height = word_at(block, 0x14);
  if (granularity == 0 || window_size == 0 || segment == 0 || pitch == 0) return false;
  if (m.video.vbe_set_mode(kMode) != 0x004F) return false;
  // A 16 x 16 grid of the default colours, written through window A bank by bank.
  uint32_t bank = 0xFFFFFFFF;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      row[static_cast<size_t>(x)] =
          static_cast<uint8_t>((x * 16 / width) + (y * 16 / height) * 16);
    uint32_t offset = static_cast<uint32_t>(y) * pitch;
    size_t done = 0;
    while (done < row.size()) {
      uint32_t at = offset + static_cast<uint32_t>(done);
      uint32_t want = at / granularity;
      if (want != bank) {
        m.video.vbe_window(0, 0, static_cast<uint16_t>(want));
        bank = want;
      }
      uint32_t in_window = at - bank * granularity;
      size_t n = std::min<size_t>(row.size() - done, window_size - in_window);
      m.mem.write(segment, static_cast<uint16_t>(in_window),
                  std::span<const uint8_t>(row.data() + done, n));
      done += n;
    }
  }
  return true;
}

namespace {

class TestCard : public Program {
 public:
  void main(Process& p) override {
    Machine& m = p.machine;
    draw_test_card_text(m);
    m.bios.read_key();
    draw_test_card_planar(m);
    m.bios.read_key();
    draw_test_card_dac(m);
    m.bios.read_key();
    if (draw_test_card_vesa(m)) m.bios.read_key();
    m.video.set_mode(0x03);
  }
};

}  // namespace

std::unique_ptr<Program> make_test_card() { return std::make_unique<TestCard>(); }

}  // namespace pc
