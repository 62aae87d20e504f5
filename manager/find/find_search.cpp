/*
 * Carries one File Find search from the colour question through the drive walk to its closing box.
 * The run method prepares the right box and gives the walk its hooks; each hit comes back through
 * take_hit, which filters it by colour, adds a row and opens the limit dialog once the box is
 * full. The answer from that dialog decides whether the walk goes on. The walk position and the
 * counters outlive a run, which is what lets a stopped search resume. The boxes opened here go on
 * the second save level, so the window's own saved background is kept.
 */
#include "manager/find/find_search.h"

#include <algorithm>
#include <numeric>

#include "manager/batch/batch_line.h"
#include "manager/boxes/boxes.h"
#include "manager/chooser/chooser.h"
#include "manager/core/commands.h"
#include "shared/ui/notices.h"

namespace manager::find {

namespace sl = ui::slot;

void quiet_errors(ManagerState& s, bool quiet) {
  // With no critical error state present there is nothing to switch.
  if (!s.critical) return;
  s.critical->always_show = !quiet;
  s.critical->error_state = quiet ? 1 : 0;
}

// Returns false when no count is ticked, which run takes as a search not started. The ticks are
// stored in the dialog state even then.
bool Search::colour_select() {
  std::vector<chooser::ChooserItem> items;
  static constexpr std::array<std::string_view, 9> kCounts = {"2", "4", "8", "16", "32", "64", "128", "256", "16M"};
  chooser::ChooserSettings cs;
  cs.kind = ui::BoxKind::FileFind;
  cs.check_boxes = true;
  cs.cancel = chooser::Cancel::NotAllowed;
  ui::MessageText text{" Colour Select ", " "};
  for (std::size_t i = 0; i < 9; ++i) {
    text.push_back("   [ ] " + std::string(kCounts[i]));
    items.push_back({static_cast<uint8_t>(9 + i), 30, 3, d_.colours[i] ? "[*]" : "[ ]"});
    cs.checks.push_back(d_.colours[i]);
  }
  text.push_back(" ");
  text.push_back("      OK");
  items.push_back({19, 32, 4, " OK "});
  // The OK button gets a check entry too, so that checks and items keep the same indexes; only the
  // first nine are read back.
  cs.checks.push_back(0);
  above_window(tk_, [&] {
    tk_.input.hide_pointer();
    tk_.show_box({.left = 25, .top = 5, .kind = ui::BoxKind::FileFind}, text);
    // The box text has empty brackets, so ticks from the last time are put in here, at column 31
    // between the brackets of columns 30 to 32.
    for (std::size_t i = 0; i < 9; ++i)
      if (d_.colours[i]) tk_.write_cell(static_cast<uint8_t>(9 + i), 31, tk_.slot(sl::kFileFindSelected), '*');
    tk_.input.show_pointer();
    chooser::choose_item(tk_, items, cs);
  });
  for (std::size_t i = 0; i < 9; ++i) d_.colours[i] = cs.checks.size() > i && cs.checks[i] ? 1 : 0;
  return std::any_of(d_.colours.begin(), d_.colours.end(), [](uint8_t f) { return f != 0; });
}

SearchEnd Search::run(bool resume) {
  if (!resume && d_.append && batch_row_count(s_) >= kMaxBatchRows) {
    above_window(tk_, [&] { ui::show_notice(tk_, ui::Notice::RightBoxFull); });
    return SearchEnd::NotStarted;
  }
  // The colours are asked before the right box is emptied, so that a search that is not
  // made leaves the list as it was.
  if (!colour_select()) return SearchEnd::NotStarted;
  if (!resume) {
    if (!d_.append) {
      empty_right_box(s_);
      found_ = 0;
    }
    // This also forgets the directories already searched; otherwise a second search would pass
    // over all of them as duplicates. When appending, found_ is kept, so "Found:" goes on
    // counting.
    walk_.reset();
    window_.draw_counts(found_);
  }
  // A resumed search keeps its hits, so the closing box also counts those made before the stop.
  if (!resume) hits_ = 0;
  tk_.input.hide_pointer();
  for (uint8_t r = 1; r <= 2; ++r)
    for (uint8_t c = 0; c < 79; ++c) tk_.write_cell(r, c, tk_.slot(sl::kMainScreen), 0xB0);
  tk_.input.show_pointer();

  WalkHooks hooks;
  hooks.show_path = [this](const std::string& p) { window_.draw_path(p); };
  hooks.hit = [this](const Hit& h) { return take_hit(h); };
  hooks.stop_requested = stop_requested_;
  // The walk updates walk_ in place, so after a stop it holds the point from which a resume goes
  // on.
  const WalkEnd end = walk(s_.m, walk_, d_.drives, d_.search, hooks);

  if (end == WalkEnd::Stopped) {
    above_window(tk_, [&] {
      tk_.input.hide_pointer();
      tk_.show_box({.left = 24, .top = 9, .kind = ui::BoxKind::Message},
                   {"Search stopped", " ", "  Press any key"});
      tk_.input.show_pointer();
      ui::attention_tone(s_.m);
      tk_.wait_any_input_and_close();
    });
    return SearchEnd::Stopped;
  }
  if (end == WalkEnd::Complete) {
    above_window(tk_, [&] {
      tk_.input.hide_pointer();
      tk_.show_box({.left = 24, .top = 7, .kind = ui::BoxKind::Message},
                   {"   Search complete!", " ", "Number of files found:", " ", " ",
                    "    Press any key"});
      tk_.write_text(12, 35, tk_.slot(sl::kMessageBox), std::to_string(hits_));
      tk_.input.show_pointer();
      ui::attention_tone(s_.m);
      tk_.wait_any_input_and_close();
    });
    return SearchEnd::Complete;
  }
  // Ended follows an answer given in the limit dialog, so no further box is shown.
  return SearchEnd::Ended;
}

HitAnswer Search::take_hit(const Hit& h) {
  const std::string path = h.directory + h.name;
  // The filter comes first, so that a refused file takes no row and is not counted.
  if (!passes_colour_filter(s_.m, path, d_.colours)) return HitAnswer::Go;
  if (!append_batch_row(s_, hit_row_text(h.name), hit_source(h.directory), {}, h.size))
    return limit_dialog();
  draw_rows(s_, s_.right_box);
  ++found_;
  ++hits_;
  window_.draw_counts(found_);
  // Tested right after the append, so the dialog opens as soon as the last row is filled, with
  // this hit already drawn and counted.
  if (batch_row_count(s_) >= kMaxBatchRows) return limit_dialog();
  return HitAnswer::Go;
}

namespace {

// A question above the File Find window that must be answered (no Esc): the box, then its
// choices; the index of the choice taken.
int ask(ui::Toolkit& tk, const ui::BoxParams& box, const ui::MessageText& text,
        const std::vector<chooser::ChooserItem>& items) {
  chooser::ChooserSettings cs;
  cs.kind = box.kind;
  cs.cancel = chooser::Cancel::NotAllowed;
  chooser::ChooserResult r;
  above_window(tk, [&] {
    tk.input.hide_pointer();
    tk.show_box(box, text);
    tk.input.show_pointer();
    r = chooser::choose_item(tk, items, cs);
  });
  return r.item;
}

}  // namespace

HitAnswer Search::limit_dialog() {
  // The walk shows the path once as it enters a directory, so it is put together again here for
  // redrawing after the boxes.
  const std::string path = walk_.directory + d_.search;
  for (;;) {
    // The answer is the index in the item list: 0 saves, 1 clears and resumes, 2 stops.
    const int answer = ask(tk_, {.left = 16, .top = 8, .kind = ui::BoxKind::Warning},
                           {"               Warning!", " ", "       500 Limit has been reached ", " ",
                            " Save to batch  Clear and Resume  Stop "},
                           {{14, 18, 14, " Save to batch "},
                            {14, 33, 17, " Clear and Resume "},
                            {14, 51, 6, " Stop "}});
    if (answer == 2) return HitAnswer::End;
    if (answer == 1) {
      empty_right_box(s_);
      // Only the total drops to the emptied box's count; found_ stays as it was.
      window_.draw_counts(found_);
      window_.draw_path(path);
      return HitAnswer::Go;
    }
    if (!save_to_batch()) continue;  // nothing is thrown away that was not saved
    const int go_on = ask(tk_, {.left = 26, .top = 8, .kind = ui::BoxKind::Message},
                          {" Do you wish to ", "    continue", "    Filefind", " ", "   Yes     No"},
                          {{14, 30, 5, " Yes "}, {14, 38, 4, " No "}});
    window_.draw_path(path);
    // On No the saved rows stay in the right box; on Yes it is emptied to make room for the next
    // hits.
    if (go_on == 1) return HitAnswer::End;
    empty_right_box(s_);
    window_.draw_counts(found_);
    return HitAnswer::Go;
  }
}

// Runs Save Batch on every row of the right box and tells whether the file it wrote holds
// every line: the file named in the edit box is read back and compared line for line.
bool Search::save_to_batch() {
  FileBox& box = s_.right_box;
  std::vector<uint16_t> all(kMaxBatchRows);
  // Rows count from 1, so the selection runs from 1 to kMaxBatchRows.
  std::iota(all.begin(), all.end(), uint16_t{1});
  box.selection = all;
  recompute_selected_bytes(s_, box);
  std::string expected;
  for (uint16_t r : all) expected += batch::batch_line(box.rows[r], s_.batch[r]);

  // Save Batch opens its own boxes; the File Find window's saved background stays ours.
  const bool level = tk_.second_level;
  tk_.second_level = false;
  // The window returned depends on the level flag, so the flag is switched to copy each of the two
  // and then put back.
  const ui::TextWindow first = tk_.window();
  tk_.second_level = true;
  const ui::TextWindow second = tk_.window();
  tk_.second_level = level;

  // Cleared first, so that an Accepted left by an earlier edit is not taken for this save.
  tk_.editor.exit = ui::EditExit::None;
  // Errors are shown while the user saves, then silenced again, so a failed read back ends in a
  // false result without a window.
  quiet_errors(s_, false);
  save_batch(s_);
  quiet_errors(s_, true);
  const bool named = tk_.editor.exit == ui::EditExit::Accepted;
  const std::string name = tk_.editor.result();

  tk_.second_level = false;
  tk_.window() = first;
  tk_.second_level = true;
  tk_.window() = second;
  tk_.second_level = level;

  tk_.input.hide_pointer();
  const ui::BoxAttributes ba = tk_.attributes(ui::BoxKind::FileFind);
  for (uint8_t r = 6; r <= 18; ++r) {
    tk_.write_cell(r, kWindowLeft, ba.frame, 0xB3);
    tk_.write_cell(r, kWindowLeft + 1, ba.fill, ' ');
  }
  tk_.input.show_pointer();
  clear_selection(s_, box);

  // A cancelled or unnamed save counts as not saved, and limit_dialog asks again.
  if (!named || name.empty()) return false;
  auto opened = s_.m.dos.open(name, 0x00);
  if (!opened.ok()) return false;
  std::string got;
  std::vector<uint8_t> buf(4096);
  for (;;) {
    auto rd = s_.m.dos.read(opened.ax, buf);
    if (!rd.ok() || rd.ax == 0) break;
    got.append(reinterpret_cast<const char*>(buf.data()), rd.ax);
    // Anything longer than expected is already a mismatch, so a large file is not read to its end.
    if (got.size() > expected.size()) break;
  }
  s_.m.dos.close(opened.ax);
  return got == expected;
}

}  // namespace manager::find
