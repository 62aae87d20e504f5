/*
 * Reads a picture's colour count by opening it through DOS, choosing the format from the name's
 * extension and letting that type's probe pull the header through a small file reader. The reader
 * owns the handle for one probe and closes it on every return. A separate function turns the count
 * into legend text.
 */
#include "manager/batch/colour_count.h"

#include <array>
#include <span>

#include "shared/formats/picture_types.h"

namespace manager::batch {

namespace {

class PictureFile final : public formats::HeaderSource {
 public:
  PictureFile(pc::Machine& m, std::string_view path) : m_(m) {
    const pc::DosResult r = m_.dos.open(path, 0x00);
    open_ = r.ok();
    handle_ = r.ax;
  }
  ~PictureFile() {
    if (open_) m_.dos.close(handle_);
  }
  // Two copies would close the same DOS handle twice, so copying is ruled out.
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool is_open() const { return open_; }
  bool read(std::span<uint8_t> out) override {
    const pc::DosResult r = m_.dos.read(handle_, out);
    // DOS reports success with a smaller count at the end of a file, so a short read is turned
    // into a failure here.
    return r.ok() && r.ax == out.size();
  }
  bool seek(uint32_t to) override {
    uint32_t at = 0;
    // The DOS offset is signed: a target above 0x7FFFFFFF would turn negative, so it is refused
    // first.
    return to <= 0x7FFFFFFF && m_.dos.seek(handle_, 0, static_cast<int32_t>(to), at).ok();
  }

 private:
  pc::Machine& m_;
  uint16_t handle_ = 0;
  bool open_ = false;
};

}  // namespace

ColourCount probe_colour_count(pc::Machine& m, std::string_view dos_path) {
  ColourCount out;
  const std::size_t dot = dos_path.rfind('.');
  const formats::PictureType* type =
      dot == std::string_view::npos ? nullptr : formats::picture_type_of_extension(dos_path.substr(dot + 1));
  PictureFile f(m, dos_path);
  // A picture that cannot be opened is offered every mode above 16 colours.
  if (!f.is_open() || type == nullptr) return out;
  out.gif = !type->direct_colour_modes;
  out.colours = type->colours(f);
  return out;
}

std::string_view colour_legend(uint16_t colours) {
  switch (colours) {
    case kColoursDirect: return "16M Cols";
    case 256: return "256 Cols";
    case 128: return "128 Cols";
    case 64: return "64 Cols ";
    case 32: return "32 Cols ";
    case 16: return "16 Cols ";
    case 8: return "8 Cols  ";
    case 4: return "4 Cols  ";
    case 2: return "2 Cols  ";
    default: return "Unknown ";
  }
}

}  // namespace manager::batch
