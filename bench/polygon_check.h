// Before anything is timed: the benchmarks' own polygons, drawn as the saver draws them, are
// judged pixel by pixel against the polygon rules, so that no speed comes from a different
// picture.
#pragma once

#include <string>

namespace tav::bench {

// Checks the polygons of every benchmark size; false with a description of the faults.
bool check_benchmark_polygons(std::string* report);

}  // namespace tav::bench
