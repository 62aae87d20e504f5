#pragma once
// File Find: searches whole drives for pictures matching a pattern and of the chosen
// colour counts, and puts every hit into the right box with its directory and size.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/state.h"

namespace manager::find {

// The File Find window as the colour editor shows it: drive letters, the search field,
// " Start " focused and a sample search path, in the current colours. Drawn without
// saving what lies under it.
void draw_sample_window(ManagerState& s);

}  // namespace manager::find
