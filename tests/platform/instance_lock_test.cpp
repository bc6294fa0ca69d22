// The single-instance lock, seen from several processes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "kernel/instance_lock.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tav::kernel::another_instance_running;
using tav::kernel::runtime_directory;

// Points the lock at a directory of the test's own, so that a running program and other tests do
// not interfere. The member order matters: run_dir_ is built from base_, which must exist first.
class InstanceLock : public ::testing::Test {
protected:
    // The directory is only named here, not created, because creating it is part of what the tests
    // check.
    void SetUp() override { ::setenv("TAVELO_RUNTIME_DIR", run_dir_.c_str(), 1); }
    void TearDown() override { ::unsetenv("TAVELO_RUNTIME_DIR"); }

    tav::testing::TempDir base_;
    fs::path run_dir_ = base_.file("run");
};

// Answers in a new process whether another instance runs; that process then ends.
bool another_instance_seen_by_new_process(const std::string& name) {
    // A process does not count itself as another instance, so the question has to come from a
    // process that does not hold the lock. The child leaves through _exit, which skips the exit
    // handlers it inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(another_instance_running(name) ? 1 : 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed has no exit code and counts as a "no".
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A process that asks, reports its answer through a pipe and then waits to be killed.
pid_t start_holder(const std::string& name, bool* saw_other) {
    // The pipe also gives the order: the parent's read returns after the child has asked, so the
    // lock question is settled before the test goes on.
    int report[2];
    if (::pipe(report) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const char answer = another_instance_running(name) ? '1' : '0';
        if (::write(report[1], &answer, 1) != 1) ::_exit(2);
        // The lock is to last as long as this process, so it stays alive until killed. A handled
        // signal would end one pause, hence the loop.
        for (;;) ::pause();
    }
    char answer = '?';
    ::close(report[1]);
    // With the parent's write end closed, a child that dies early makes this read return 0 instead
    // of blocking for good.
    if (::read(report[0], &answer, 1) != 1) answer = '?';
    ::close(report[0]);
    *saw_other = answer == '1';
    // The caller has to end and reap the child with kill_and_reap.
    return child;
}

// Waiting after the kill makes sure the process is gone, and its lock with it, before the next
// question is asked.
void kill_and_reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(InstanceLock, SecondProcessSeesTheFirstAndADeadHolderNeverBlocks) {
    // Starts as true, so that the check below passes only if the holder really reported a "no".
    bool first_saw_other = true;
    const pid_t holder = start_holder("tavelo", &first_saw_other);
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(first_saw_other);
    EXPECT_TRUE(another_instance_seen_by_new_process("tavelo"));
    // Asked a second time because the first asker has come and gone, which must not disturb the
    // holder's lock.
    EXPECT_TRUE(another_instance_seen_by_new_process("tavelo"));
    // Each name has a lock of its own.
    EXPECT_FALSE(another_instance_seen_by_new_process("other-module"));
    kill_and_reap(holder);
    // SIGKILL leaves the holder no chance to clean up, so the lock has to vanish with the process
    // itself.
    EXPECT_FALSE(another_instance_seen_by_new_process("tavelo"));
}

TEST_F(InstanceLock, ProgramsThatTheHolderRunsDoNotKeepTheLock) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Called to take the lock; the answer does not matter here.
        another_instance_running("tavelo");
        // The program's end of this pipe closes when it has executed, which the holder waits for.
        int executed[2];
        if (::pipe2(executed, O_CLOEXEC) != 0) ::_exit(2);
        const pid_t program = ::fork();
        if (program == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(executed[1]);
        char ignored;
        // Zero bytes mean end of file: the program has let go of its end of the pipe, and the
        // holder may now exit.
        if (::read(executed[0], &ignored, 1) != 0) ::_exit(2);
        // The program outlives its parent, so its process id goes to the test, which has to kill
        // it.
        if (::write(report[1], &program, sizeof program) != sizeof program) ::_exit(2);
        ::_exit(0);
    }
    pid_t program = -1;
    ::close(report[1]);
    ASSERT_EQ(::read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
    ::close(report[0]);
    ::waitpid(holder, nullptr, 0);
    // The holder has been reaped and the sleep still runs. A lock descriptor that had passed into
    // it would make this answer true.
    EXPECT_FALSE(another_instance_seen_by_new_process("tavelo"));
    ::kill(program, SIGKILL);
}

TEST_F(InstanceLock, TheHolderItselfSeesNoOtherInstance) {
    EXPECT_FALSE(another_instance_running("self"));
    // The second call meets the lock that this very process took in the first.
    EXPECT_FALSE(another_instance_running("self"));
    EXPECT_TRUE(fs::exists(run_dir_ / "self.lock"));
}

TEST_F(InstanceLock, MissingDirectoryIsCreatedPrivate) {
    EXPECT_EQ(runtime_directory(), run_dir_.string());
    struct stat st;
    // Uses lstat so that a link would be seen as itself, and the mask 07777 so that special mode
    // bits count too.
    ASSERT_EQ(::lstat(run_dir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(InstanceLock, UntrustedDirectoryIsNotUsed) {
    fs::create_directory(run_dir_);
    ::chmod(run_dir_.c_str(), 0777);
    EXPECT_EQ(runtime_directory(), "");
    // Without a usable directory the answer is "no other instance", so the program can still
    // start.
    EXPECT_FALSE(another_instance_running("tavelo"));
    EXPECT_FALSE(fs::exists(run_dir_ / "tavelo.lock"));

    ::chmod(run_dir_.c_str(), 0700);
    fs::create_directory(base_.file("elsewhere"));
    fs::create_directory_symlink(base_.file("elsewhere"), base_.file("link"));
    ::setenv("TAVELO_RUNTIME_DIR", base_.file("link").c_str(), 1);
    EXPECT_EQ(runtime_directory(), "");

    // Giving a directory to another user takes root, so this part is left out for anyone else. The
    // mode is 0700 again by now, which leaves the owner as the difference.
    if (::geteuid() == 0) {
        ::setenv("TAVELO_RUNTIME_DIR", run_dir_.c_str(), 1);
        ASSERT_EQ(::chown(run_dir_.c_str(), 4242, 4242), 0);
        EXPECT_EQ(runtime_directory(), "");
    }
}

TEST_F(InstanceLock, NamesThatWouldLeaveTheDirectoryAreNotLocked) {
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(another_instance_running(name));
    }
    // Inside the run directory, "../escape" would lead to this file one level up.
    EXPECT_FALSE(fs::exists(base_.file("escape.lock")));
    EXPECT_TRUE(!fs::exists(run_dir_) || fs::is_empty(run_dir_));
}

TEST_F(InstanceLock, FallsBackToTheUsersRuntimeDirectory) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    const std::string previous = saved ? saved : "";
    ::unsetenv("TAVELO_RUNTIME_DIR");
    ::setenv("XDG_RUNTIME_DIR", base_.path().c_str(), 1);
    EXPECT_EQ(runtime_directory(), base_.file("tavelo").string());
    // A variable that was unset is unset again rather than left empty, so later tests find the
    // environment as it was.
    if (saved) {
        ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
