// A saver stopped between two ticks shows its framebuffer pixel for pixel: the picture that a
// headless run from the same start time draws in as many ticks, or in one fewer when the last
// tick had not been shown yet. The display tests stop a run on a real screen, take the screen
// and ask which of the two headless pictures it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/tavelo_run.h"

namespace tav::testing {

// The Polygon calls in a run's trace so far.
int polygons_in_trace(const std::filesystem::path& trace);

// The ticks, `drawn` or one fewer, after which a headless run of `box` from the same `start`
// options, at `ms_per_tick`, shows `shot` pixel for pixel; -1 when neither does.
int headless_ticks_shown(const Sandbox& box, const Image& shot, int drawn, int ms_per_tick,
                         const std::vector<std::string>& start);

}  // namespace tav::testing
