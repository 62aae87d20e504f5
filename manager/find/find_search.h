#pragma once
// One File Find search from its dialog (inside find/ only): the Colour Select box, the walk
// with its progress in the window, each hit into the right box, the 500 limit dialog with
// Save to batch, and the "Search stopped" and "Search complete!" boxes.
#include <cstdint>
#include <functional>

#include "manager/core/state.h"
#include "manager/find/find.h"
#include "manager/find/find_window.h"
#include "manager/find/walker.h"

namespace manager::find {

// Critical errors answered Fail without a window (quiet), or shown again.
void quiet_errors(ManagerState& s, bool quiet);

enum class SearchEnd : uint8_t { NotStarted, Stopped, Complete, Ended };

class Search {
 public:
  // `stop_requested` is asked after every directory: the dialog reads the keys and the
  // mouse there and answers true for Stop or Esc.
  Search(ManagerState& s, DialogState& d, FindWindow& window, std::function<bool()> stop_requested)
      : s_(s), tk_(s.tk), d_(d), window_(window), stop_requested_(std::move(stop_requested)) {}

  // A new search (or the stopped one resumed) with the dialog's drives, string and colours.
  // NotStarted when the right box is full for an append or no colour count was ticked; the
  // right box is then as it was.
  SearchEnd run(bool resume);

  // A search stopped and not yet resumed or started again.
  const bool& stopped() const { return walk_.stopped; }
  const SearchState& walk_state() const { return walk_; }
  uint32_t found() const { return found_; }

 private:
  bool colour_select();
  HitAnswer take_hit(const Hit& h);
  HitAnswer limit_dialog();
  bool save_to_batch();

  ManagerState& s_;
  ui::Toolkit& tk_;
  DialogState& d_;
  FindWindow& window_;
  std::function<bool()> stop_requested_;
  SearchState walk_;
  uint32_t found_ = 0;  // "Found:", over the searches of this opening
  uint16_t hits_ = 0;   // hits of this search
};

}  // namespace manager::find
