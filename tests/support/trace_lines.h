// Questions that tests ask of a run's trace: where the first line with a given beginning stands,
// and how many lines begin so.
#pragma once

#include <string>
#include <vector>

namespace tav::testing {

// The index of the first line beginning with `prefix` at or after `from`; -1 when none.
inline int first_line(const std::vector<std::string>& trace, const std::string& prefix,
                      int from = 0) {
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < trace.size(); ++i)
        if (trace[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

inline int count_lines(const std::vector<std::string>& trace, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : trace)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace tav::testing
