/*
 * Counts the polygon calls in a trace, and finds which of two tick counts reproduces a captured
 * screen by running the program headless and comparing pixels.
 */
#include "support/stopped_frame.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tav::testing {

int polygons_in_trace(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("Polygon(", 0) == 0;
    return n;
}

int headless_ticks_shown(const Sandbox& box, const Image& shot, int drawn, int ms_per_tick,
                         const std::vector<std::string>& start) {
    for (int ticks = drawn; ticks >= drawn - 1; --ticks) {
        RunOptions options;
        // With `drawn` 12 and 50 ms a tick, the first run waits 600 ms and the second 550 ms. The
        // key comes after the snapshot, so it cannot change the picture.
        options.script =
            "wait " + std::to_string(ticks * ms_per_tick) + "\nsnapshot screen.png\nkey a\n";
        options.module_args = {"/s"};
        options.options = start;
        options.options.push_back("--screen=" + std::to_string(shot.width) + "x" +
                                  std::to_string(shot.height));
        const RunResult r = box.run(options);
        if (r.status != 0) {
            ADD_FAILURE() << r.describe();
            return -1;
        }
        if (r.png("screen.png").pixels == shot.pixels) return ticks;
    }
    return -1;
}

}  // namespace tav::testing
