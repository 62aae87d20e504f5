#include "platform/host/screen_files.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/host/file_write.h"

namespace pc {

namespace {

// Code page 437 as Unicode, with the graphic forms of the control characters.
constexpr std::array<char16_t, 256> kCp437{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 20h-7Eh: ASCII, filled in below
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A,
    0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035,
    0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B,
    0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056,
    0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C,
    0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 80h-FFh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Covers code points up to FFFFh, which is enough for the char16_t table. 2588h becomes E2h 96h
// 88h: 2 from the top four bits, then 16h and 08h from the two groups of six below.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string cp437_to_utf8(uint8_t ch) {
  std::string s;
  append_utf8(s, kCp437[ch]);
  return s;
}

// ASCII maps to itself; the rest is searched from entry 1, as entry 0 is only a second blank. Code
// points such as 0Ah and 7Fh give nothing, since the table has graphic characters in their places.
std::optional<uint8_t> unicode_to_cp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  for (size_t i = 1; i < kCp437.size(); ++i)
    if (kCp437[i] == cp) return static_cast<uint8_t>(i);
  return std::nullopt;
}

std::string text_rows(const TextScreen& s) {
  if (!s.text_mode) return "graphics mode: no text cells\n";
  std::string out;
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      size_t i = static_cast<size_t>(r * s.columns + c);
      // A cell missing from the vector prints as a blank, so each line keeps its full count of
      // characters.
      append_utf8(out, i < s.cells.size() ? kCp437[s.cells[i].ch] : U' ');
    }
    out += '\n';
  }
  return out;
}

std::string text_dump(const TextScreen& s) {
  if (!s.text_mode) return "graphics mode: no text cells\n";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = text_rows(s);
  out += "attributes:\n";
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      size_t i = static_cast<size_t>(r * s.columns + c);
      uint8_t a = i < s.cells.size() ? s.cells[i].attr : 0;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  out += "cursor: " + std::to_string(s.cursor_row) + " " + std::to_string(s.cursor_column) +
         (s.cursor_visible ? " shown\n" : " hidden\n");
  return out;
}

namespace {

// A frame of at most 256 colours (every VGA and EGA mode, and most VESA screens) is written
// as a palette PNG: a third of the bytes to filter and compress, and smaller files than RGB.
// `indices` gets one palette index per pixel; false when the frame has more colours.
bool palette_of(const Frame& frame, size_t count, std::vector<png_color>& palette,
                std::vector<uint8_t>& indices) {
  // Open addressing over 1024 slots: at most 256 are ever taken, so probes stay short.
  constexpr uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFFu;
  std::array<uint32_t, kSlots> keys;
  std::array<uint8_t, kSlots> values{};
  keys.fill(kEmpty);
  palette.clear();
  indices.resize(count);
  uint32_t last = kEmpty;
  uint8_t last_index = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = frame.pixels[i] & 0xFFFFFF;
    if (rgb != last) {
      uint32_t slot = (rgb * 2654435761u) >> 22;
      while (keys[slot] != rgb && keys[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
      if (keys[slot] == kEmpty) {
        if (palette.size() == 256) return false;
        keys[slot] = rgb;
        values[slot] = static_cast<uint8_t>(palette.size());
        palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                           static_cast<png_byte>(rgb)});
      }
      last = rgb;
      last_index = values[slot];
    }
    indices[i] = last_index;
  }
  return true;
}

// How the rows are filtered and compressed.
struct Packing {
  int filters;
  int strategy;
  int level;
};

struct PngJob {
  png_uint_32 width = 0, height = 0;
  bool paletted = false;
  const std::vector<png_color>* palette = nullptr;
  const uint8_t* rows = nullptr;  // height rows of width (palette) or 3 * width (RGB) bytes
  Packing packing{};
  // Only every `sample`th band of kBand rows (1: all rows), for judging a packing.
  png_uint_32 sample = 1;
};
constexpr png_uint_32 kBand = 16;

// Where the bytes go: appended to `out`, or only counted when it is null.
struct Sink {
  std::string* out = nullptr;
  size_t size = 0;
};

void take_bytes(png_structp png, png_bytep data, size_t length) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->size += length;
  if (sink->out) sink->out->append(reinterpret_cast<const char*>(data), length);
}
void no_flush(png_structp) {}
void no_warning(png_structp, png_const_charp) {}

bool sampled(const PngJob& job, png_uint_32 y) { return (y / kBand) % job.sample == 0; }

png_uint_32 sampled_height(const PngJob& job) {
  png_uint_32 height = 0;
  for (png_uint_32 y = 0; y < job.height; ++y) height += sampled(job, y);
  return height;
}

// One pass of libpng's writer. Kept free of C++ objects with destructors: libpng reports
// errors by longjmp back to here.
bool encode(const PngJob& job, Sink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, no_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, take_bytes, no_flush);
  png_set_IHDR(png, info, job.width, sampled_height(job), 8,
               job.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.paletted)
    png_set_PLTE(png, info, job.palette->data(), static_cast<int>(job.palette->size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, job.packing.filters);
  png_set_compression_strategy(png, job.packing.strategy);
  png_set_compression_level(png, job.packing.level);
  png_set_compression_buffer_size(png, 256 * 1024);  // fewer IDAT chunks
  png_write_info(png, info);
  const size_t stride = job.paletted ? job.width : job.width * 3u;
  for (png_uint_32 y = 0; y < job.height; ++y)
    if (sampled(job, y)) png_write_row(png, job.rows + static_cast<size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The packing for this picture, of two: judged by the bytes each makes of one band of rows
// in eight. Measured on dithered and flat 256-colour screens, photographs and plasma:
//  - palette rows: unfiltered rows suit dithered pictures (half the size of filtered ones),
//    a filter chosen per row suits smooth ones; deflate at level 4 beats level 6 RGB
//    either way, in a fifth of the time;
//  - true-colour rows: run-length matching is as good as level 6 on noisy photographs and
//    plasma in a sixth of the time, but up to a sixth larger on others; it is taken only
//    when clearly smaller, and otherwise level 6 with filters per row (as libpng's own
//    defaults) keeps every file as small as before.
bool choose_packing(PngJob& job) {
  const Packing first = job.paletted ? Packing{PNG_FILTER_NONE, Z_DEFAULT_STRATEGY, 4}
                                     : Packing{PNG_ALL_FILTERS, Z_RLE, 1};
  const Packing second = job.paletted ? Packing{PNG_ALL_FILTERS, Z_DEFAULT_STRATEGY, 4}
                                      : Packing{PNG_ALL_FILTERS, Z_FILTERED, 6};
  Sink a, b;
  job.sample = 8;
  job.packing = first;
  bool ok = encode(job, a);
  job.packing = second;
  ok = ok && encode(job, b);
  job.sample = 1;
  // The true-colour margin: a sample's size is only an estimate of the whole.
  const bool take_first = job.paletted ? a.size <= b.size : a.size * 100 <= b.size * 99;
  job.packing = take_first ? first : second;
  return ok;
}

}  // namespace

std::string png_bytes(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
    return {};
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  std::vector<png_color> palette;
  std::vector<uint8_t> rows;
  PngJob job;
  job.width = static_cast<png_uint_32>(frame.width);
  job.height = static_cast<png_uint_32>(frame.height);
  job.paletted = palette_of(frame, count, palette, rows);
  job.palette = &palette;
  if (!job.paletted) {
    rows.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
      rows[i * 3] = static_cast<uint8_t>(frame.pixels[i] >> 16);
      rows[i * 3 + 1] = static_cast<uint8_t>(frame.pixels[i] >> 8);
      rows[i * 3 + 2] = static_cast<uint8_t>(frame.pixels[i]);
    }
  }
  job.rows = rows.data();
  std::string bytes;
  Sink sink{&bytes};
  if (!choose_packing(job) || !encode(job, sink)) return {};
  return bytes;
}

bool write_png(const Frame& frame, const std::string& path) {
  // Encoded in memory first, then written whole: a failed write never leaves half a file
  // or takes an earlier screenshot of the same name away.
  std::string bytes = png_bytes(frame);
  // An empty frame fails here, before the file at path is touched.
  return !bytes.empty() && write_file_whole(path, bytes);
}

std::string save_numbered_png(const Frame& frame, const std::string& dir,
                              const std::string& prefix, int& next) {
  std::string bytes = png_bytes(frame);
  if (bytes.empty()) return {};
  if (next < 1) next = 1;
  for (int tries = 0; tries < 100000; ++tries, ++next) {
    std::string path = (dir.empty() || dir == "." ? std::string() : dir + "/") + prefix + "-" +
                       std::to_string(next) + ".png";
    if (write_file_new(path, bytes)) {
      ++next;
      return path;
    }
    // Only a name already taken moves on to the next number; another error ends the search with
    // next still at the number that failed. errno has to be read before another call can change
    // it.
    if (errno != EEXIST) return {};
  }
  return {};
}

// Starts from the full width and falls back to the full height when that is too tall. 1920 x 1080
// would need 1440 rows, so it becomes 1440 x 1080 at x = 240; 800 x 700 gives 800 x 600 at y = 50.
Rect fit_4_3(int w, int h) {
  Rect r;
  r.w = w;
  r.h = w * 3 / 4;
  if (r.h > h) {
    r.h = h;
    r.w = h * 4 / 3;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

Frame scale_frame(const Frame& f, int w, int h) {
  Frame out;
  if (f.width <= 0 || f.height <= 0 || w <= 0 || h <= 0) return out;
  out.width = w;
  out.height = h;
  out.refresh_hz = f.refresh_hz;
  out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::vector<int> src_x(static_cast<size_t>(w));
  // The centre of target pixel x lies (2x + 1) / 2w of the way across. From 320 to 640 wide, x = 1
  // gives 3 * 320 / 1280 = 0 and x = 2 gives 5 * 320 / 1280 = 1. As 2x + 1 stays below 2w, the
  // result stays below f.width. The columns are worked out once and serve every row.
  for (int x = 0; x < w; ++x)
    src_x[static_cast<size_t>(x)] = static_cast<int>((2 * static_cast<int64_t>(x) + 1) * f.width / (2 * w));
  for (int y = 0; y < h; ++y) {
    int sy = static_cast<int>((2 * static_cast<int64_t>(y) + 1) * f.height / (2 * h));
    const uint32_t* row = &f.pixels[static_cast<size_t>(sy) * static_cast<size_t>(f.width)];
    uint32_t* dst = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    for (int x = 0; x < w; ++x) dst[x] = row[src_x[static_cast<size_t>(x)]];
  }
  return out;
}

std::optional<Frame> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from the format, and before
  // the finishing read, which converts the file's pixels to it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Frame frame;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  // Puts three bytes back into one pixel with a zero top byte: 12h, 34h, 56h become 00123456h, the
  // layout png_bytes takes apart.
  for (size_t i = 0; i < frame.pixels.size(); ++i)
    frame.pixels[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 |
                      static_cast<uint32_t>(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
  return frame;
}

// An empty list gives an empty string.
std::string tone_log(const std::vector<Tone>& tones) {
  std::string out;
  char buf[64];
  for (const Tone& t : tones) {
    std::snprintf(buf, sizeof buf, "%.1f Hz %04Xh %u ticks\n", t.frequency_hz, t.divisor,
                  t.ticks);
    out += buf;
  }
  return out;
}

}  // namespace pc
