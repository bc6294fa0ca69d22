// Files that are not what a profile, a picture or a trace should be: pipes, devices, files of
// gigabytes, another encoding. The program neither hangs nor runs out of memory on them, tells
// the user, and never removes or bends what it did not make.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tavelo_run.h"

using tav::testing::find_window;
using tav::testing::RunOptions;
using tav::testing::RunResult;
using tav::testing::Sandbox;

namespace {

namespace fs = std::filesystem;

// A run that a hang would keep for ever: it must end long before this.
constexpr int kTimeoutSeconds = 20;

RunResult run(const Sandbox& box, const std::string& script,
              const std::vector<std::string>& module_args,
              const std::vector<std::string>& options = {}) {
    RunOptions o;
    o.script = script;
    o.module_args = module_args;
    o.options = options;
    o.timeout_seconds = kTimeoutSeconds;
    o.trace = options.empty();  // the options may name a trace of their own
    return box.run(o);
}

// The kind and size of what a path names, without following a link.
std::string identity(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/" +
           std::to_string(st.st_rdev);
}

struct HostileProfile {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* message;  // what standard error says about it
};

const std::vector<HostileProfile>& hostile_profiles() {
    static const std::vector<HostileProfile> cases = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); },
         "is not a regular file"},
        {"an 8 GB sparse file",
         [](const fs::path& p) {
             std::ofstream(p).close();
             ASSERT_EQ(::truncate(p.c_str(), 8LL << 30), 0);
         },
         "is larger than 128 MB"},
        {"UTF-16, little-endian",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12);
         },
         "is UTF-16 text"},
        {"UTF-16, big-endian",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string("\xFE\xFF\0[\0S\0]\0\r\0\n", 12);
         },
         "is UTF-16 text"},
    };
    return cases;
}

}  // namespace

// Each runs the saver and the setup dialog, where OK tries to write: neither hangs, the saver
// runs on the defaults, OK says that nothing was saved, and the thing is left as it was.
TEST(HostileFiles, AProfileThatIsNoTextFileIsNeitherReadNorWritten) {
    for (const HostileProfile& c : hostile_profiles()) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        fs::create_directories(box.windows_dir());
        const fs::path ini = box.windows_dir() / "CONTROL.INI";
        c.make(ini);
        const std::string before = identity(ini);
        const std::string bytes = fs::is_regular_file(ini) && fs::file_size(ini) < 100
                                      ? tav::testing::read_file(ini)
                                      : std::string();

        const RunResult saver = run(box, "wait 200\nkey Escape\n", {"/s"});
        EXPECT_EQ(saver.status, 0) << saver.describe();
        EXPECT_NE(saver.err.find(c.message), std::string::npos) << saver.describe();
        const RunResult setup =
            run(box, "click #202\nkey Enter\ndump ok.json\nkey Enter\nkey Escape\n", {});
        EXPECT_EQ(setup.status, 0) << setup.describe();
        EXPECT_NE(find_window(setup.json("ok.json"), "Settings Not Saved"), nullptr);
        // Said once a run, however often the file is read.
        const std::size_t said = setup.err.find(c.message);
        EXPECT_NE(said, std::string::npos) << setup.describe();
        EXPECT_EQ(setup.err.find(c.message, said + 1), std::string::npos) << setup.describe();

        EXPECT_EQ(identity(ini), before);
        if (!bytes.empty()) {
            EXPECT_EQ(tav::testing::read_file(ini), bytes);
        }
        if (fs::is_symlink(ini)) {
            EXPECT_EQ(fs::read_symlink(ini), "/dev/zero");
        }
    }
}

// A profile of many megabytes, far beyond any real one, still works.
TEST(HostileFiles, AProfileOfManyMegabytesStillWorks) {
    Sandbox box;
    const std::string filler = "[Filler]\r\n" + std::string(40 << 20, 'f') + "\r\n";
    box.write_control_ini(filler + "[Screen Saver.Tavelo]\r\nSpeed=150\r\n");
    const RunResult setup = run(box, "key Enter\n", {});
    EXPECT_EQ(setup.status, 0) << setup.describe();
    EXPECT_EQ(setup.err, "");
    EXPECT_EQ(box.control_ini(),
              filler + "[Screen Saver.Tavelo]\r\nSpeed=150\r\nPWProtected=0\r\n");
}

// A device that refuses every write, such as /dev/full. As root, a node of our own stands in for
// it, as a removed /dev/full would break the machine; without root nothing could remove it.
fs::path full_device(const Sandbox& box) {
    if (::geteuid() != 0) return "/dev/full";
    const fs::path node = box.dir().file("full");
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) return "/dev/full";
    return node;
}

// A picture or a dump that cannot be written ends the run with status 2 and says why; the
// device or pipe that was named stays, and no temporary file is left.
TEST(HostileFiles, AnOutputThatCannotBeWrittenRemovesNothing) {
    Sandbox box;
    const fs::path full = full_device(box);
    const fs::path pipe = box.dir().file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& target : {full, pipe}) {
        for (const char* command : {"snapshot", "dump"}) {
            SCOPED_TRACE(std::string(command) + " " + target.string());
            const std::string before = identity(target);
            const RunResult r =
                run(box, "wait 50\n" + std::string(command) + " " + target.string() + "\n", {"/s"});
            EXPECT_EQ(r.status, 2) << r.describe();
            EXPECT_NE(r.err.find("script line 2: cannot write"), std::string::npos) << r.describe();
            EXPECT_EQ(identity(target), before);
        }
    }
    for (const auto& entry : fs::directory_iterator(box.dir().path())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

// A trace that cannot be written is no silent success.
TEST(HostileFiles, ATraceThatCannotBeWrittenIsReported) {
    Sandbox box;
    const fs::path full = full_device(box);
    const std::string before = identity(full);
    const RunResult r = run(box, "wait 200\nkey Escape\n", {"/s"}, {"--trace=" + full.string()});
    EXPECT_EQ(r.status, 2) << r.describe();
    EXPECT_NE(
        r.err.find("cannot write trace file '" + full.string() + "': No space left on device"),
        std::string::npos)
        << r.describe();
    EXPECT_EQ(identity(full), before);
}

// The latest start time that --time accepts runs on for a long while without overflowing the
// calendar clock (the sanitizer build would stop at an overflow).
TEST(HostileFiles, TheLatestStartTimeRunsWithoutOverflow) {
    Sandbox box;
    const RunResult r = run(box, "wait 5000\nkey Escape\n", {"/s"}, {"--time=253402300799"});
    EXPECT_EQ(r.status, 0) << r.describe();
}
