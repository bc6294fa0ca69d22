// One saver at a time, whatever happens to the one before: a saver killed outright never keeps
// the next one from starting, and two savers started at the same moment give exactly one.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "reliability/processes.h"

using tav::testing::Gate;
using tav::testing::RunResult;
using tav::testing::Sandbox;
using tav::testing::start_tavelo;
using tav::testing::Started;
using tav::testing::trace_of;
using tav::testing::wait_for_exit;
using tav::testing::wait_for_trace;

namespace {

constexpr const char* kWindowMade = "CreateWindow(";

// A saver that runs for a tenth of a second of real time or more, many times as long as a
// start takes: ten thousand virtual ticks on a small screen.
const char* const kLongRun = "wait 50000\nkey a\n";

Started start_saver(const Sandbox& box, const std::string& name, const std::string& script,
                    const Gate* gate = nullptr) {
    return start_tavelo(box, name, script, {"/s"}, gate, {"--screen=64x48"});
}

void expect_a_saver_runs(const Sandbox& box, const std::string& why) {
    RunResult next = box.run_script("wait 20\nkey a\n", {"/s"});
    EXPECT_EQ(next.status, 0) << why << "\n" << next.describe();
    EXPECT_TRUE(next.trace.has(kWindowMade)) << why;
}

}  // namespace

TEST(SingleInstance, ASaverKilledOutrightNeverBlocksTheNextStart) {
    Sandbox box;
    box.write_control_ini("[Screen Saver.Tavelo]\r\nSpeed=200\r\n");
    Started first = start_saver(box, "first", kLongRun);
    ASSERT_TRUE(wait_for_trace(box, first, kWindowMade)) << trace_of(box, first);

    RunResult refused = box.run_script("key a\n", {"/s"});
    EXPECT_EQ(refused.status, 1) << "the first saver still runs\n" << refused.describe();

    ::kill(first.pid, SIGKILL);
    EXPECT_EQ(wait_for_exit(first.pid), 128 + SIGKILL);
    expect_a_saver_runs(box, "after a SIGKILL while the saver ran");

    // Killed at any moment of its start, before or after it took the lock.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    for (int round = 0; round < 12; ++round) {
        Started victim = start_saver(box, "victim-" + std::to_string(round), kLongRun);
        const int delay = delay_us(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(victim.pid, SIGKILL);
        wait_for_exit(victim.pid);
        expect_a_saver_runs(box, "after a SIGKILL " + std::to_string(delay) + " us after start");
    }
}

TEST(SingleInstance, TwoStartsAtTheSameMomentGiveExactlyOneSaver) {
    Sandbox box;
    box.write_control_ini("[Screen Saver.Tavelo]\r\nSpeed=200\r\n");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Gate gate;
        const std::string n = std::to_string(round);
        const Started a = start_saver(box, "a" + n, kLongRun, &gate);
        const Started b = start_saver(box, "b" + n, kLongRun, &gate);
        gate.open();
        const int status_a = wait_for_exit(a.pid);
        const int status_b = wait_for_exit(b.pid);
        const bool a_ran = trace_of(box, a).find(kWindowMade) != std::string::npos;
        const bool b_ran = trace_of(box, b).find(kWindowMade) != std::string::npos;
        EXPECT_NE(a_ran, b_ran) << "exactly one of the two made the saver window";
        EXPECT_EQ(a_ran ? status_a : status_b, 0);
        EXPECT_EQ(a_ran ? status_b : status_a, 1) << "the other one ends at once with 1";
    }
}

// A runtime directory that others may write cannot hold the lock safely: the saver runs without
// it, and says so, rather than leaving the user to believe that a second start is refused.
TEST(SingleInstance, ALockThatCannotBeTakenSafelyIsReported) {
    Sandbox box;
    ASSERT_EQ(::chmod(box.runtime_dir().c_str(), 0777), 0);
    const RunResult r = box.run_script("wait 20\nkey a\n", {"/s"});
    EXPECT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(r.err.find("the runtime directory '" + box.runtime_dir().string() +
                         "' is not a directory of this user's that only this user may write; "
                         "running without the single-instance check"),
              std::string::npos)
        << r.describe();
}

// A refused start ends with 1 as before, but says why: a start that does nothing with an empty
// standard error leaves the user no clue. The line names the holder and its lock file, for the
// saver and the setup dialog alike.
TEST(SingleInstance, ARefusedStartSaysWhichInstanceHoldsTheLock) {
    Sandbox box;
    box.write_control_ini("[Screen Saver.Tavelo]\r\nSpeed=200\r\n");
    Started first = start_saver(box, "first", kLongRun);
    ASSERT_TRUE(wait_for_trace(box, first, kWindowMade)) << trace_of(box, first);
    const std::string expected = "tavelo: another instance runs for this user (process " +
                                 std::to_string(first.pid) + "), holding the lock '" +
                                 box.runtime_dir().string() + "/tavelo.lock'\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(args.empty() ? "the setup dialog" : "the saver");
        const RunResult refused = box.run_script("key a\n", args);
        EXPECT_EQ(refused.status, 1) << refused.describe();
        EXPECT_EQ(refused.err, expected) << refused.describe();
        EXPECT_FALSE(refused.trace.has(kWindowMade));
    }
    ::kill(first.pid, SIGKILL);
    wait_for_exit(first.pid);
}
