// Writing the adjusted palette into the destination file: the global colour table of a
// GIF, the 256-colour palette at the end of a PCX, the colour map of a TIFF (also the TIFF
// preview of an EPS file). Every check is made by reading before the one write, so a file
// that is refused is left exactly as it was; a file that is no picture of the shown
// picture's format is refused like one whose palette has another size.
//
// A file that existed before is never written where it lies: an error, a full disk or the
// program being ended half-way would leave it torn. Its bytes are copied to a temporary
// file beside it, the palette goes into the copy, and the finished copy, committed to the
// disk, takes its place (the old file staying until then).
#include <algorithm>
#include <array>

#include "shared/files/replace.h"
#include "viewer/core/timing.h"
#include "viewer/core/viewer.h"
#include "viewer/decoders/decoders.h"
#include "viewer/palette/save.h"
#include "viewer/palette/save_internal.h"

namespace viewer {

using namespace save_detail;

namespace {

constexpr uint16_t kAccessDenied = 5;

uint32_t le32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct Destination {
  Viewer& v;
  uint16_t handle;

  bool seek(uint32_t at) {
    uint32_t reached = 0;
    return v.m.dos.seek(handle, 0, static_cast<int32_t>(at), reached).ok() && reached == at;
  }
  bool read(std::span<uint8_t> into) {
    const pc::DosResult r = v.m.dos.read(handle, into);
    return r.ok() && r.ax == into.size();
  }
  bool write(std::span<const uint8_t> bytes) {
    const pc::DosResult r = v.m.dos.write(handle, bytes);
    return r.ok() && r.ax == bytes.size();
  }
};

// The destination must be a picture of the shown picture's own format before any of its
// bytes is touched: a text file that merely carries the extension is left alone.
bool starts_with(Destination& d, uint32_t at, std::span<const uint8_t> mark) {
  std::array<uint8_t, 6> head{};
  return mark.size() <= head.size() && d.seek(at) && d.read(std::span(head).first(mark.size())) &&
         std::equal(mark.begin(), mark.end(), head.begin());
}

PaletteWrite write_gif(Viewer& v, Destination& d) {
  static constexpr uint8_t kGif87a[6] = {'G', 'I', 'F', '8', '7', 'a'};
  static constexpr uint8_t kGif89a[6] = {'G', 'I', 'F', '8', '9', 'a'};
  if (!starts_with(d, 0, kGif87a) && !starts_with(d, 0, kGif89a)) return PaletteWrite::SizeDiffers;
  std::array<uint8_t, 1> flags{};
  if (!d.seek(10) || !d.read(flags)) return PaletteWrite::FileError;
  if (!(flags[0] & 0x80)) return PaletteWrite::NoGlobalPalette;
  const uint16_t colours = v.display.picture.colour_count;
  if ((1u << ((flags[0] & 7) + 1)) != colours) return PaletteWrite::SizeDiffers;
  if (!d.seek(13)) return PaletteWrite::FileError;
  return d.write(std::span(v.palette.working).first(std::size_t{3} * colours))
             ? PaletteWrite::Written
             : PaletteWrite::FileError;
}

// The destination's PCX header, checked as the decoder reads one, before anything is
// written: manufacturer 0Ah, a version PCX files are written in (0, 2, 3, 4, 5) and
// run-length encoding 1, or it is no PCX picture at all (a text file that merely begins
// with a line feed); then 8 bits per pixel in one plane, or it has no 256-colour palette.
PaletteWrite write_pcx(Viewer& v, Destination& d) {
  std::array<uint8_t, 66> h{};
  if (!d.seek(0) || !d.read(h)) return PaletteWrite::SizeDiffers;
  const bool known_version = h[1] == 0 || h[1] == 2 || h[1] == 3 || h[1] == 4 || h[1] == 5;
  if (h[0] != 0x0A || !known_version || h[2] != 1) return PaletteWrite::SizeDiffers;
  if (h[3] != 8 || h[65] != 1) return PaletteWrite::NoPaletteMark;
  uint32_t size = 0;
  if (!v.m.dos.seek(d.handle, 2, 0, size).ok()) return PaletteWrite::FileError;
  // A file too short to hold a palette has no mark either.
  if (size < 769) return PaletteWrite::NoPaletteMark;
  std::array<uint8_t, 1> mark{};
  if (!d.seek(size - 769) || !d.read(mark)) return PaletteWrite::FileError;
  if (mark[0] != 0x0C) return PaletteWrite::NoPaletteMark;
  return d.write(v.palette.working) ? PaletteWrite::Written : PaletteWrite::FileError;
}

PaletteWrite write_tiff(Viewer& v, Destination& d) {
  DecoderState& dec = v.decoders;
  // Inside an EPS file the TIFF section starts where the file's own binary header says;
  // the directory walk reads it there, as it did for the picture on the screen.
  const bool eps = dec.eps.inside;
  const uint32_t kept_base = dec.eps.base_offset;
  uint32_t start = 0;
  if (eps) {
    std::array<uint8_t, 28> header{};
    if (!d.seek(0) || !d.read(header)) return PaletteWrite::SizeDiffers;
    static constexpr uint8_t kId[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    if (!std::equal(kId, kId + 4, header.begin())) return PaletteWrite::SizeDiffers;
    start = le32(&header[20]);
    if (start == 0 || le32(&header[24]) == 0) return PaletteWrite::SizeDiffers;
    dec.eps.base_offset = start;
  }
  static constexpr uint8_t kIntelTiff[4] = {'I', 'I', 0x2A, 0x00};
  if (!starts_with(d, start, kIntelTiff)) {
    dec.eps.base_offset = kept_base;
    return PaletteWrite::SizeDiffers;
  }
  if (!d.seek(start)) return PaletteWrite::FileError;
  dec.tiff.parse_only = true;
  dec.tiff.parse_handle = d.handle;
  decode_tiff(v);
  dec.tiff.parse_only = false;
  dec.tiff.parse_handle = 0;
  dec.eps.base_offset = kept_base;
  // The map must hold as many entries as the picture the user adjusted: the same count
  // the adjustment worked on, so a copy of the shown picture always takes its palette.
  const std::size_t entries = std::min<std::size_t>(v.display.picture.colour_count, 256);
  if (dec.tiff.colour_map_count != 3 * entries) return PaletteWrite::SizeDiffers;
  // The reds, then the greens, then the blues; 16-bit values with the 8-bit component high.
  std::array<uint8_t, 1536> map{};
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t i = 0; i < entries; ++i) map[(c * entries + i) * 2 + 1] = v.palette.working[i * 3 + c];
  return d.write(std::span(map).first(6 * entries)) ? PaletteWrite::Written : PaletteWrite::FileError;
}

// The temporary copy of an existing destination (open as `original`) that takes the
// palette in its stead.
PaletteWrite copy_for_replacing(Viewer& v, uint16_t original) {
  SaveState& s = v.palette.save;
  uint32_t size = 0;
  uint32_t start = 0;
  if (!v.m.dos.seek(original, 2, 0, size).ok() || !v.m.dos.seek(original, 0, 0, start).ok())
    return PaletteWrite::FileError;
  const pc::FreeSpace space = v.m.dos.free_space(s.drive);
  if (space.sectors_per_cluster == 0xFFFF ||
      uint64_t{space.sectors_per_cluster} * space.free_clusters * space.bytes_per_sector < size)
    return PaletteWrite::NoRoom;
  if (!create_temporary_copy(v)) return PaletteWrite::NotPlaced;
  if (copy_blocks(v, original, s.copy_handle, size, nullptr) != CopyEnd::Done) return PaletteWrite::FileError;
  return PaletteWrite::Written;
}

}  // namespace

PaletteWrite write_palette(Viewer& v) {
  SaveState& s = v.palette.save;
  show_box(v, 9, 25, {" Copying new palette", " ", " information to file "});
  if (!s.converted) {
    for (uint8_t& value : v.palette.working) value = static_cast<uint8_t>(value << 2);
    s.converted = true;
  }

  // Opened for writing even when it is only copied: a read-only file is refused here.
  const pc::DosResult opened = v.m.dos.open(s.write_path, 2);
  if (!opened.ok()) {
    toolkit(v).close_box();
    if (opened.ax != kAccessDenied) return PaletteWrite::FileError;
    show_box(v, 9, 25, {"        Error !", " ", " Write to file DENIED", " File may be read only "});
    wait_seconds(v, 5);
    toolkit(v).close_box();
    cursor_back(v);
    return PaletteWrite::ReadOnly;
  }
  const bool replacing = !s.copy_made;
  if (replacing) {
    const PaletteWrite copied = copy_for_replacing(v, opened.ax);
    v.m.dos.close(opened.ax);
    if (copied != PaletteWrite::Written) {
      close_handle(v, s.copy_handle);
      toolkit(v).close_box();
      return copied;
    }
  } else {
    s.copy_handle = opened.ax;
  }
  Destination d{v, s.copy_handle};
  PaletteWrite result = PaletteWrite::Written;
  if (v.decoders.tiff.shown)
    result = write_tiff(v, d);
  else if (v.decoders.gif.marker == 0)
    result = write_gif(v, d);
  else
    result = write_pcx(v, d);
  if (result != PaletteWrite::Written) {
    close_handle(v, s.copy_handle);
    toolkit(v).close_box();
    return result;
  }

  wait_seconds(v, 2);
  // On the disk before the copy takes its name.
  const bool committed = v.m.dos.commit(s.copy_handle).ok();
  close_handle(v, s.copy_handle);
  if (!committed) {
    toolkit(v).close_box();
    return PaletteWrite::NotPlaced;
  }
  if (replacing) {
    // The old file goes only once the new one has its name (and its host name, letter
    // case included).
    if (!files::put_file_in_place(v.m, s.copy_path, s.destination, false, &s.kept_as).ok()) {
      toolkit(v).close_box();
      return PaletteWrite::NotPlaced;
    }
  } else if (!v.m.dos.rename(s.copy_path, s.destination).ok()) {
    // The copy is complete: only now does it take the name asked for. A name that has
    // appeared meanwhile is never replaced.
    toolkit(v).close_box();
    return PaletteWrite::NotPlaced;
  }
  s.copy_made = false;
  flush_keyboard(v);
  toolkit(v).close_box();
  show_box(v, 9, 23, {" Copy completed successfully ", " ", "        Press any key"});
  toolkit(v).input.read_key();
  flush_keyboard(v);
  toolkit(v).close_box();
  cursor_back(v);
  return PaletteWrite::Written;
}

}  // namespace viewer
