// Runs part of a test in a child process with a mount namespace of its own, so that the file
// systems it mounts (a full tmpfs, a read-only bind) vanish with it; programs that it starts
// share them. Where no mount namespace can be made (not root), the test cannot run
// (support/skip.h).
#pragma once

#include <functional>

namespace tav::testing {

void with_private_mounts(const std::function<void()>& body);

}  // namespace tav::testing
