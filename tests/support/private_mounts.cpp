/*
 * Forks a child, gives it its own mount namespace and runs the body there; the exit status carries
 * the outcome back: 0, 1 for failed expectations, 77 for no namespace.
 */
#include "support/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/skip.h"

namespace tav::testing {

void with_private_mounts(const std::function<void()>& body) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Making the whole tree private stops the child's mounts from propagating to the parent.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(77);
        }
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        TAVELO_CANNOT_RUN("this test needs a private mount namespace, which only root may make");
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace tav::testing
