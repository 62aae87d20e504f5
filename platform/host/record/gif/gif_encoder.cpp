// The GIF recording (libpt_record_gif.so, the only part that links giflib for writing): an
// animated GIF89a that loops, one image per picture the recorder hands over.
//
// Each image is the rectangle in which the picture differs from what the GIF shows so far,
// drawn over it (disposal "do not dispose"), with a local colour table of exactly the
// rectangle's colours: a screen of 256 colours or fewer comes out exact. A rectangle of more
// colours (a direct-colour screen) is quantised by giflib's median cut (GifQuantizeBuffer)
// to 256 colours, mapped with Floyd-Steinberg dithering, and the encoder's note says so.
//
// Delays are in hundredths of a second: each image's delay is the difference of its end and
// start rounded to 10 ms, so the delays add up to the recording's length to within 10 ms
// whatever their number. A delay past GIF's 655.35 s goes on in images of one unchanged
// pixel.
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/record/encoder.h"

namespace pc {
namespace {

constexpr int kMaxDelay = 65535;

// Hundredths of a second at a time in recording units, rounded to the nearest.
int64_t centiseconds(int64_t units) { return (units * 100 + kRecordUnitsPerSecond / 2) / kRecordUnitsPerSecond; }

class GifEncoder : public RecordEncoder {
 public:
  ~GifEncoder() override {
    if (gif_) {
      int err = 0;
      EGifCloseFile(gif_, &err);
    }
  }

  std::string open(int fd, const RecordSettings& settings) override {
    fd_ = fd;
    w_ = settings.width;
    h_ = settings.height;
    canvas_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0xFFFFFFFFu);
    int err = 0;
    gif_ = EGifOpen(this, &GifEncoder::write_out, &err);
    if (!gif_) return GifErrorString(err);
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, w_, h_, 8, 0, nullptr) == GIF_ERROR) return failure();
    // Loops for ever, as a shared animation does.
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kApp, kApp) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return failure();
    return {};
  }

  std::string picture(const Frame& f, int64_t start, int64_t duration) override {
    if (f.width != w_ || f.height != h_) return "a picture of the wrong size";
    int64_t delay = centiseconds(start + duration) - centiseconds(start);
    // The rectangle that changed.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
      const uint32_t* row = &f.pixels[static_cast<size_t>(y) * static_cast<size_t>(w_)];
      const uint32_t* old = &canvas_[static_cast<size_t>(y) * static_cast<size_t>(w_)];
      if (std::memcmp(row, old, static_cast<size_t>(w_) * sizeof(uint32_t)) == 0) continue;
      int a = 0, b = w_ - 1;
      while (row[a] == old[a]) ++a;
      while (row[b] == old[b]) --b;
      x0 = std::min(x0, a);
      x1 = std::max(x1, b);
      y0 = std::min(y0, y);
      y1 = y;
    }
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing changed: one pixel carries the delay
    if (std::string e = put_image(f, x0, y0, x1 - x0 + 1, y1 - y0 + 1,
                                  static_cast<int>(std::min<int64_t>(delay, kMaxDelay)));
        !e.empty())
      return e;
    for (delay -= kMaxDelay; delay > 0; delay -= kMaxDelay)
      if (std::string e = put_image(f, 0, 0, 1, 1, static_cast<int>(std::min<int64_t>(delay, kMaxDelay)));
          !e.empty())
        return e;
    return {};
  }

  std::string close(int64_t) override {
    int err = 0;
    GifFileType* g = gif_;
    gif_ = nullptr;
    if (EGifCloseFile(g, &err) == GIF_ERROR) return write_errno_ ? std::strerror(write_errno_) : GifErrorString(err);
    return {};
  }

  std::string note() const override {
    if (!quantised_) return {};
    return "the direct-colour screens are quantised to 256 colours per image by median cut "
           "(giflib's GifQuantizeBuffer) with Floyd-Steinberg dithering";
  }

 private:
  static int write_out(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* self = static_cast<GifEncoder*>(gif->UserData);
    int done = 0;
    while (done < count) {
      ssize_t n = ::write(self->fd_, bytes + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        self->write_errno_ = n < 0 ? errno : ENOSPC;
        return done;
      }
      done += static_cast<int>(n);
    }
    return done;
  }

  std::string failure() const {
    if (write_errno_) return std::strerror(write_errno_);
    return GifErrorString(gif_ ? gif_->Error : 0);
  }

  std::string put_image(const Frame& f, int x, int y, int w, int h, int delay) {
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    indices_.resize(n);
    // The rectangle's colours, in the order they first appear (so that a palette fade keeps
    // the same indices from image to image).
    std::vector<GifColorType> colours;
    colours.reserve(256);
    bool exact = true;
    keys_.assign(kSlots, 0);
    slot_index_.assign(kSlots, -1);
    for (int r = 0; r < h && exact; ++r) {
      const uint32_t* row = &f.pixels[static_cast<size_t>(y + r) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
      GifPixelType* out = &indices_[static_cast<size_t>(r) * static_cast<size_t>(w)];
      uint32_t last = 0xFFFFFFFFu;
      GifPixelType last_index = 0;
      for (int c = 0; c < w; ++c) {
        const uint32_t p = row[c] & 0xFFFFFF;
        if (p == last) {
          out[c] = last_index;
          continue;
        }
        size_t s = (p * 2654435761u) >> (32 - kSlotBits);
        while (slot_index_[s] >= 0 && keys_[s] != p) s = (s + 1) & (kSlots - 1);
        if (slot_index_[s] < 0) {
          if (colours.size() == 256) {
            exact = false;
            break;
          }
          keys_[s] = p;
          slot_index_[s] = static_cast<int16_t>(colours.size());
          colours.push_back({static_cast<GifByteType>(p >> 16), static_cast<GifByteType>(p >> 8),
                             static_cast<GifByteType>(p)});
        }
        last = p;
        last_index = static_cast<GifPixelType>(slot_index_[s]);
        out[c] = last_index;
      }
    }
    int size = 2;
    if (exact) {
      while (size < static_cast<int>(colours.size())) size *= 2;
      colours.resize(static_cast<size_t>(size), GifColorType{0, 0, 0});
      for (int r = 0; r < h; ++r) {
        uint32_t* dst = &canvas_[static_cast<size_t>(y + r) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        const uint32_t* src = &f.pixels[static_cast<size_t>(y + r) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        for (int c = 0; c < w; ++c) dst[c] = src[c] & 0xFFFFFF;
      }
    } else {
      quantised_ = true;
      size = 256;
      std::vector<GifByteType> red(n), green(n), blue(n);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          const uint32_t p = f.pixels[static_cast<size_t>(y + r) * static_cast<size_t>(w_) + static_cast<size_t>(x + c)];
          const size_t i = static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c);
          red[i] = static_cast<GifByteType>(p >> 16);
          green[i] = static_cast<GifByteType>(p >> 8);
          blue[i] = static_cast<GifByteType>(p);
        }
      colours.assign(256, GifColorType{0, 0, 0});
      int count = 256;
      if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &count, red.data(),
                            green.data(), blue.data(), indices_.data(), colours.data()) == GIF_ERROR)
        return "cannot quantise a direct-colour screen";
      dither(red, green, blue, w, h, colours, count);
      // What the GIF shows now is the quantised picture.
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          const GifColorType& k = colours[indices_[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)]];
          canvas_[static_cast<size_t>(y + r) * static_cast<size_t>(w_) + static_cast<size_t>(x + c)] =
              static_cast<uint32_t>(k.Red) << 16 | static_cast<uint32_t>(k.Green) << 8 | k.Blue;
        }
    }

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR) return failure();
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    if (!map) return "out of memory";
    const int put = EGifPutImageDesc(gif_, x, y, w, h, false, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) return failure();
    for (int r = 0; r < h; ++r)
      if (EGifPutLine(gif_, &indices_[static_cast<size_t>(r) * static_cast<size_t>(w)], w) == GIF_ERROR)
        return failure();
    return {};
  }

  // Maps the rectangle's true colours to the palette with Floyd-Steinberg error diffusion, so
  // that smooth gradients keep their shades on average instead of breaking into bands. The
  // nearest palette colour is looked up once per 5-bit colour cell.
  void dither(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
              const std::vector<GifByteType>& blue, int w, int h, const std::vector<GifColorType>& palette,
              int count) {
    std::vector<int16_t> nearest(32768, -1);
    auto lookup = [&](int r, int g, int b) {
      const int key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
      int16_t& n = nearest[static_cast<size_t>(key)];
      if (n < 0) {
        int best = 0, best_d = 1 << 30;
        for (int i = 0; i < count; ++i) {
          const int dr = palette[static_cast<size_t>(i)].Red - r, dg = palette[static_cast<size_t>(i)].Green - g,
                    db = palette[static_cast<size_t>(i)].Blue - b;
          const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
          if (d < best_d) best_d = d, best = i;
        }
        n = static_cast<int16_t>(best);
      }
      return n;
    };
    // The errors carried to this row and the next, per component, in 16ths.
    std::vector<int> here(static_cast<size_t>(w + 2) * 3, 0), next(here.size(), 0);
    for (int r = 0; r < h; ++r) {
      std::fill(next.begin(), next.end(), 0);
      for (int c = 0; c < w; ++c) {
        const size_t i = static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c);
        const int in[3] = {red[i], green[i], blue[i]};
        int want[3];
        for (int k = 0; k < 3; ++k)
          want[k] = std::clamp(in[k] + here[static_cast<size_t>(c + 1) * 3 + static_cast<size_t>(k)] / 16, 0, 255);
        const int16_t idx = lookup(want[0], want[1], want[2]);
        indices_[i] = static_cast<GifPixelType>(idx);
        const GifColorType& got = palette[static_cast<size_t>(idx)];
        const int err[3] = {want[0] - got.Red, want[1] - got.Green, want[2] - got.Blue};
        for (int k = 0; k < 3; ++k) {
          const auto at = [&](int col) { return static_cast<size_t>(col + 1) * 3 + static_cast<size_t>(k); };
          here[at(c + 1)] += err[k] * 7;
          next[at(c - 1)] += err[k] * 3;
          next[at(c)] += err[k] * 5;
          next[at(c + 1)] += err[k];
        }
      }
      std::swap(here, next);
    }
  }

  static constexpr int kSlotBits = 10;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;

  int fd_ = -1;
  int w_ = 0, h_ = 0;
  GifFileType* gif_ = nullptr;
  int write_errno_ = 0;
  bool quantised_ = false;
  std::vector<uint32_t> canvas_;  // what the GIF shows so far
  std::vector<GifPixelType> indices_;
  // The rectangle's colours so far: an open-addressed table of colour and index (-1 empty).
  std::vector<uint32_t> keys_;
  std::vector<int16_t> slot_index_;
};

}  // namespace
}  // namespace pc

// The module's entry point: the recorder looks it up by this name (kRecordEncoderEntry).
extern "C" pc::RecordEncoder* pt_make_record_encoder(pc::RecordFormat format) {
  return format == pc::RecordFormat::Gif ? new pc::GifEncoder() : nullptr;
}
