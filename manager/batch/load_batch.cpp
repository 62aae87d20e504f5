// Load Batch: reads batch files written by Save Batch or by hand and appends a right-box
// row for every line that runs the viewer on a picture.
//
// A file is read in chunks of whole lines: a full chunk is cut after its last line end (LF,
// with or without CR) and the file position moved back to the character after it. A full
// chunk without any line end is part of a line longer than the buffer: that line is
// skipped up to its LF, so no chunk is ever read twice.
#include <array>
#include <map>
#include <vector>

#include "manager/batch/batch.h"
#include "manager/core/dos_files.h"
#include "manager/batch/batch_boxes.h"
#include "manager/batch/batch_line.h"
#include "manager/batch/options_panel.h"
#include "manager/core/commands.h"
#include "shared/ui/input.h"
#include "shared/ui/notices.h"

namespace manager {

namespace batch {

namespace {

// The file handle, closed on every way out.
struct OpenFile {
  pc::Machine& m;
  uint16_t handle;
  ~OpenFile() { m.dos.close(handle); }
};

// The sizes of the pictures a Load Batch command names. A batch usually names many files
// of a few directories, and a search for one name costs as much as listing its directory,
// so each directory is listed once per command and the names are looked up in the list.
// A name is looked up in the form DOS resolves it to (upper case, cut to 8.3); a name DOS
// cannot resolve, or one with wildcards, is searched for as written.
class PictureSizes {
 public:
  explicit PictureSizes(pc::Machine& m) : m_(m) {}

  std::optional<uint32_t> size_of(const std::string& path) {
    uint16_t err = 0;
    std::string full;
    if (path.find_first_of("*?") != std::string::npos || !m_.dos.truename(path, full).ok())
      return find_file_size(m_, path, 0, err);
    const std::size_t cut = full.rfind('\\');
    if (cut == std::string::npos) return find_file_size(m_, path, 0, err);
    const std::string dir = full.substr(0, cut);
    auto it = listings_.find(dir);
    if (it == listings_.end()) it = listings_.emplace(dir, list(dir)).first;
    const auto hit = it->second.find(full.substr(cut + 1));
    if (hit == it->second.end()) return std::nullopt;
    return hit->second;
  }

 private:
  std::map<std::string, uint32_t> list(const std::string& dir) {
    std::map<std::string, uint32_t> names;
    for (pc::DosResult r = m_.dos.find_first(dir + "\\*.*", 0); r.ok(); r = m_.dos.find_next()) {
      FoundFile f = read_found_file(m_);
      names.emplace(std::move(f.name), f.size);
    }
    return names;
  }

  pc::Machine& m_;
  std::map<std::string, std::map<std::string, uint32_t>> listings_;
};

enum class LineResult : uint8_t { Skipped, Added, BoxFull };

LineResult take_line(ManagerState& s, std::string_view line, bool& first_line, PictureSizes& sizes) {
  const auto parsed = parse_batch_line(line);
  if (!parsed) return LineResult::Skipped;
  if (batch_row_count(s) >= kMaxBatchRows) {
    ui::error_tone(s.m);
    show_notice_above(s, ui::Notice::RightBoxFull);
    return LineResult::BoxFull;
  }
  if (first_line) {
    clear_selection(s, s.right_box);
    first_line = false;
  }
  const auto size = sizes.size_of(parsed->path);
  if (!append_batch_row(s, parsed->visible, parsed->directory, parsed->switches, size.value_or(0)))
    return LineResult::BoxFull;
  if (!size) {
    const int row = batch_row_count(s);
    if (row > 0 && s.right_box.selection.size() < kMaxBatchRows)
      s.right_box.selection.push_back(static_cast<uint16_t>(row));
  }
  return LineResult::Added;
}

}  // namespace

namespace {
bool load_one(ManagerState& s, std::string_view dos_path, bool& first_line, PictureSizes& sizes) {
  const pc::DosResult opened = s.m.dos.open(dos_path, 0x00);
  if (!opened.ok()) return true;
  OpenFile file{s.m, opened.ax};
  std::vector<uint8_t> buffer(kLineBuffer);
  bool skipping = false;
  for (;;) {
    const pc::DosResult r = s.m.dos.read(file.handle, buffer);
    if (!r.ok() || r.ax == 0) break;
    const std::size_t n = r.ax;
    const bool full = n == buffer.size();
    std::string_view chunk(reinterpret_cast<const char*>(buffer.data()), n);
    uint32_t position = 0;
    if (skipping) {
      const std::size_t lf = chunk.find('\n');
      if (lf == std::string_view::npos) {
        if (!full) break;
        continue;
      }
      skipping = false;
      if (!s.m.dos.seek(file.handle, 1, -static_cast<int32_t>(n - lf - 1), position).ok()) break;
      continue;
    }
    const ChunkCut cut = cut_chunk(chunk, full);
    if (cut.skip_to_lf) {
      skipping = true;
      continue;
    }
    if (full && cut.keep < n &&
        !s.m.dos.seek(file.handle, 1, -static_cast<int32_t>(n - cut.keep), position).ok())
      break;
    std::string_view lines = chunk.substr(0, cut.keep);
    while (!lines.empty()) {
      const std::size_t lf = lines.find('\n');
      const std::string_view line = lines.substr(0, lf);
      lines = lf == std::string_view::npos ? std::string_view() : lines.substr(lf + 1);
      if (take_line(s, line, first_line, sizes) == LineResult::BoxFull) return false;
    }
    if (!full) break;
  }
  return true;
}
}  // namespace

bool load_one_batch_file(ManagerState& s, std::string_view dos_path, bool& first_line) {
  PictureSizes sizes(s.m);
  return load_one(s, dos_path, first_line, sizes);
}

void load_batch_files(ManagerState& s, std::span<const std::string> dos_paths) {
  // The options panel keeps its switches in the entry it shows before the selection
  // changes under it, and starts again on the new selection afterwards.
  const bool panel = s.focus.options_panel_open;
  if (panel) options_store_shown(s);
  bool first_line = true;
  PictureSizes sizes(s.m);
  for (const std::string& p : dos_paths)
    if (!load_one(s, p, first_line, sizes)) break;
  s.right_box.selected_bytes = 0;
  for (uint16_t r : s.right_box.selection)
    if (r > 0 && r < s.batch.size()) s.right_box.selected_bytes += s.batch[r].size;
  s.tk.input.hide_pointer();
  draw_rows(s, s.right_box);
  update_status(s, s.right_box);
  s.tk.input.show_pointer();
  if (panel) options_panel_restart(s);
}

}  // namespace batch

void load_batch_file(ManagerState& s, std::string_view dos_path) {
  const std::string p(dos_path);
  batch::load_batch_files(s, std::span<const std::string>(&p, 1));
}

}  // namespace manager
