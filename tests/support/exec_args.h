// The argument and environment vectors that execve wants, pointing into strings that the caller
// keeps alive until the call.
#pragma once

#include <string>
#include <vector>

namespace tav::testing {

inline std::vector<char*> exec_pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace tav::testing
