// A run's trace, one platform call a line, and the questions that tests ask of it: where the
// first line with a given beginning stands, what it says, whether there is one, and how many
// there are.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace tav::testing {

class TraceLines {
public:
    std::vector<std::string> lines;

    // The index of the first line beginning with `prefix` at or after `from`; -1 when none.
    int find(const std::string& prefix, int from = 0) const {
        for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    bool has(const std::string& prefix) const { return find(prefix) >= 0; }
    // The first line beginning with `prefix`, whole; empty when none.
    std::string first(const std::string& prefix) const {
        const int at = find(prefix);
        return at < 0 ? std::string() : lines[static_cast<size_t>(at)];
    }

    // How many lines in [from, to) begin with `prefix`; `to` -1 means up to the end.
    int count(const std::string& prefix, int from = 0, int to = -1) const {
        const size_t end = to < 0 ? lines.size() : std::min(lines.size(), static_cast<size_t>(to));
        int n = 0;
        for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < end; ++i)
            if (lines[i].rfind(prefix, 0) == 0) ++n;
        return n;
    }

    bool empty() const { return lines.empty(); }
    int size() const { return static_cast<int>(lines.size()); }
    const std::string& operator[](int i) const { return lines[static_cast<size_t>(i)]; }
    auto begin() const { return lines.begin(); }
    auto end() const { return lines.end(); }
};

}  // namespace tav::testing
