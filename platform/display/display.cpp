// The display in use, and what USER handed it to ask.
#include "display/display.h"

#include <cstdio>
#include <cstdlib>

#include "base/runtime.h"

namespace tav::display {
namespace {

const Driver* g_current = nullptr;
UserQueries g_queries;

}  // namespace

void use(const Driver* driver) {
    g_current = driver;
    runtime::set_display_clock(driver ? driver->now_ms : nullptr);
}

void set_user_queries(const UserQueries& queries) { g_queries = queries; }

const UserQueries& user_queries() { return g_queries; }

const Driver& current() {
    if (!g_current) {
        std::fputs("tavelo: internal error: no display is in use\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool active() { return g_current != nullptr; }

}  // namespace tav::display
