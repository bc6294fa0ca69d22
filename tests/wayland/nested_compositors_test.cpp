// The saver and its dialogs on the compositors that people run besides sway and GNOME's shell:
// weston, KWin and cage, each nested in an Xvfb with two outputs (nested_session.h), on the
// Wayland display. Each compositor's session serves all of its cases, one after the other, as
// starting one takes seconds.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <thread>

#include "support/skip.h"
#include "support/tavelo_run.h"
#include "wayland/cage_session.h"
#include "wayland/kwin_session.h"
#include "wayland/weston_session.h"

namespace tav::testing {
namespace {

constexpr int kWidth = NestedCompositor::kOutputWidth;
constexpr int kHeight = NestedCompositor::kOutputHeight;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr milliseconds kShown{10000};

struct Desktop {
    const char* name;
    std::vector<std::string> tools;
    // A session of this many outputs in a folder.
    std::function<std::unique_ptr<NestedCompositor>(const std::filesystem::path&, int)> make;
    // The outputs of the dialogs' case: cage centres a dialog on the whole layout, where on
    // two outputs it lies across their border, and redraws the part of it on the first output
    // no more once it has changed there.
    int dialog_outputs = 2;
    // Whether the saver covers the outputs through XWayland: weston's X window manager shows
    // no X window full-screen above its panels, so there the saver takes the Wayland display.
    bool through_xwayland = true;
};

void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name; }

// The columns [left, left + width) of a picture.
Image columns(const Image& image, int left, int width) {
    Image part;
    part.width = std::min(width, image.width - left);
    part.height = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x < left + part.width; ++x) part.pixels.push_back(image.at(x, y));
    return part;
}

// Whether two colours differ by at most 8 in each channel: a compositor drawing an output
// again may round a colour another way.
bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

// The smallest rectangle (left, top, right, bottom) around the pixels of about this colour;
// empty when there are none.
std::vector<int> bounds_of(const Image& image, uint32_t rgb) {
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!near(image.at(x, y), rgb)) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    return right < 0 ? std::vector<int>{} : std::vector<int>{left, top, right, bottom};
}

class OtherDesktop : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        const std::string missing = missing_tools(GetParam().tools, true);
        if (!missing.empty())
            TAVELO_CANNOT_RUN("this test needs " << missing << " (scripts/setup.sh installs it)");
        std::filesystem::create_directories(box_.windows_dir());
        std::filesystem::create_directories(box_.runtime_dir());
    }

    // Starts the compositor with this many outputs.
    void begin(int outputs) {
        desktop_ = GetParam().make(box_.dir().path(), outputs);
        ASSERT_TRUE(desktop_->ok()) << desktop_->error();
    }

    NestedCompositor& desktop() { return *desktop_; }

    // Starts tavelo with these arguments on the Wayland display, or through XWayland.
    std::unique_ptr<Process> start(const std::vector<std::string>& args, bool wayland = true) {
        desktop().give(box_.windows_dir());
        desktop().give(box_.runtime_dir());
        std::vector<std::string> env = desktop().client_environment(wayland);
        env.push_back("TAVELO_RUNTIME_DIR=" + box_.runtime_dir().string());
        env.push_back("TAVELO_WINDOWS_DIR");
        std::vector<std::string> argv = {
            tavelo_binary(), wayland ? "--display=wayland" : "--display=sdl",
            "--windows-dir=" + box_.windows_dir().string(), "--trace=" + trace_path().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return desktop().start(argv, env, box_.dir().file("tavelo.log"));
    }

    // Waits until a screenshot meets `done`; the last one taken.
    std::optional<Image> shot_when(const std::function<bool(const Image&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kShown;
        std::optional<Image> shot;
        std::string error;
        do {
            shot = desktop().screenshot(&error);
            if (shot && done(*shot)) return shot;
            std::this_thread::sleep_for(milliseconds(100));
        } while (std::chrono::steady_clock::now() < deadline);
        if (!shot) ADD_FAILURE() << error;
        return shot;
    }

    // The saver draws on the first output and the others are black, with nothing of the
    // desktop (a panel, the pointer) on any.
    static bool covers(const Image& shot) {
        const Image first = columns(shot, 0, kWidth);
        const Image others = columns(shot, kWidth, shot.width - kWidth);
        return first.share(kWhitePixel) > 0 && first.only_black_and_white() &&
               others.share(kBlackPixel) == 1.0;
    }
    // The prompt's grey face and blue caption are the only colours but the saver's.
    static bool prompt_shows(const Image& shot) {
        return !columns(shot, 0, kWidth).only_black_and_white();
    }

    // Starts the saver with the pointer on the first output, waiting until it covers them all.
    std::unique_ptr<Process> start_saver(bool wayland = true) {
        EXPECT_TRUE(desktop().pointer_to(300, 300));
        auto saver = start({"/s"}, wayland);
        // The saver hides the pointer once it has moved over it.
        std::this_thread::sleep_for(milliseconds(300));
        EXPECT_TRUE(desktop().pointer_to(301, 300));
        const std::optional<Image> shot = shot_when(covers);
        EXPECT_TRUE(shot && covers(*shot)) << "the saver does not cover the outputs\n" << output();
        return saver;
    }

    bool runs_on(Process& saver, milliseconds time) {
        std::this_thread::sleep_for(time);
        return saver.running();
    }

    std::optional<int> finish(Process& p) { return finish_or_kill(p, kShown, output()); }
    std::string output() const { return "--- output:\n" + box_.dir().read("tavelo.log"); }
    std::filesystem::path trace_path() const { return box_.runtime_dir() / "trace.txt"; }
    bool traced(const std::string& pattern) const {
        return std::regex_search(read_file(trace_path()), std::regex(pattern));
    }

    // The active caption on the screen once it is there and no longer `unlike`.
    std::vector<int> caption_unlike(const std::vector<int>& unlike) {
        std::vector<int> caption;
        shot_when([&](const Image& shot) {
            caption = bounds_of(shot, kActiveCaption);
            return !caption.empty() && caption != unlike;
        });
        return caption;
    }

    Sandbox box_;
    std::unique_ptr<NestedCompositor> desktop_;
};

// The saver covers both outputs, runs on untouched and after a nudge, and ends on a move, a
// key (as a key: its WM_KEYDOWN) and a click; with a password, a key brings the prompt up and
// the password typed ends it.
TEST_P(OtherDesktop, TheSaverCoversEveryOutputAndEndsAsOnOtherDesktops) {
    ASSERT_NO_FATAL_FAILURE(begin(2));
    {
        SCOPED_TRACE("a move");
        auto saver = start_saver();
        EXPECT_TRUE(runs_on(*saver, milliseconds(1000))) << "untouched\n" << output();
        ASSERT_TRUE(desktop().pointer_to(306, 300));
        EXPECT_TRUE(runs_on(*saver, milliseconds(700))) << "after 5 px\n" << output();
        ASSERT_TRUE(desktop().pointer_to(366, 300));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
    {
        SCOPED_TRACE("a key");
        auto saver = start_saver();
        ASSERT_TRUE(desktop().key("b"));
        EXPECT_EQ(finish(*saver), 0) << output();
        EXPECT_TRUE(traced("GetMessage\\(\\{[0-9]+, WM_KEYDOWN, 66,")) << "no WM_KEYDOWN of B";
    }
    {
        SCOPED_TRACE("a click");
        auto saver = start_saver();
        ASSERT_TRUE(desktop().click());
        EXPECT_EQ(finish(*saver), 0) << output();
    }
    {
        SCOPED_TRACE("the password prompt");
        const RunResult set = box_.run_script(
            "click #202\nclick #201\ntype secret\nkey Tab\ntype secret\nkey Enter\nclick #1\n");
        ASSERT_EQ(set.status, 0) << set.describe();
        auto saver = start_saver();
        ASSERT_TRUE(desktop().key("x"));
        const std::optional<Image> shot = shot_when(prompt_shows);
        ASSERT_TRUE(shot && prompt_shows(*shot)) << "no prompt\n" << output();
        EXPECT_TRUE(saver->running());
        ASSERT_TRUE(desktop().type("secret"));
        ASSERT_TRUE(desktop().key("Return"));
        EXPECT_EQ(finish(*saver), 0) << output();
    }
}

// The desktops whose X window manager shows the saver full-screen over every output.
using XWaylandDesktop = OtherDesktop;

// Through XWayland the saver covers both outputs too, and a nudge leaves it running while a
// move ends it.
TEST_P(XWaylandDesktop, TheSaverCoversEveryOutput) {
    ASSERT_NO_FATAL_FAILURE(begin(2));
    auto saver = start_saver(false);
    ASSERT_TRUE(desktop().pointer_to(306, 300));
    EXPECT_TRUE(runs_on(*saver, milliseconds(700))) << "after 5 px\n" << output();
    ASSERT_TRUE(desktop().pointer_to(366, 300));
    EXPECT_EQ(finish(*saver), 0) << output();
}

// Change Password, opened from the setup dialog, stays where it is and above the setup dialog
// after a click on that one, and the keys typed then go to it.
TEST_P(OtherDesktop, ChangePasswordStaysAboveTheSetupDialogWithTheKeys) {
    ASSERT_NO_FATAL_FAILURE(begin(GetParam().dialog_outputs));
    ASSERT_TRUE(desktop().pointer_to(kWidth / 2, kHeight - 20));
    auto setup = start({});
    const std::vector<int> setup_caption = caption_unlike({});
    ASSERT_EQ(setup_caption.size(), 4u) << "no setup dialog\n" << output();
    ASSERT_TRUE(desktop().key("alt+p"));
    ASSERT_TRUE(desktop().key("alt+s"));
    const std::vector<int> owned = caption_unlike(setup_caption);
    ASSERT_EQ(owned.size(), 4u) << "no Change Password\n" << output();

    // A click on the setup dialog's caption, away from Change Password.
    const int y = (setup_caption[1] + setup_caption[3]) / 2;
    int x = setup_caption[0] + 30;
    if (x >= owned[0] && x < owned[2] && y >= owned[1] && y < owned[3]) x = setup_caption[2] - 30;
    ASSERT_TRUE(desktop().pointer_to(x, y));
    ASSERT_TRUE(desktop().click());
    std::this_thread::sleep_for(milliseconds(300));
    const std::optional<Image> after =
        shot_when([&](const Image& shot) { return bounds_of(shot, kActiveCaption) == owned; });
    EXPECT_TRUE(after && bounds_of(*after, kActiveCaption) == owned)
        << "Change Password moved or went\n"
        << output();

    ASSERT_TRUE(desktop().type("hidden"));
    ASSERT_TRUE(desktop().key("Tab"));
    ASSERT_TRUE(desktop().type("hidden"));
    ASSERT_TRUE(desktop().key("Return"));
    // While Change Password goes, a picture may show both captions active for a moment.
    const std::optional<Image> closed = shot_when(
        [&](const Image& shot) { return bounds_of(shot, kActiveCaption) == setup_caption; });
    EXPECT_TRUE(closed && bounds_of(*closed, kActiveCaption) == setup_caption)
        << "Change Password is still up\n"
        << output();
    EXPECT_NE(box_.control_ini().find("Password="), std::string::npos) << box_.control_ini();
    ASSERT_TRUE(desktop().key("Escape"));
    EXPECT_EQ(finish(*setup), 0) << output();
}

template <class Session>
std::unique_ptr<NestedCompositor> session(const std::filesystem::path& dir, int outputs) {
    return std::make_unique<Session>(dir, outputs);
}

const std::vector<std::string> kNested = {"Xvfb", "xdotool", "xwd"};

std::vector<std::string> with(std::vector<std::string> tools) {
    tools.insert(tools.end(), kNested.begin(), kNested.end());
    return tools;
}

std::vector<Desktop> desktops(bool through_xwayland_only) {
    const std::vector<Desktop> all = {
        {"weston", with({"weston"}), session<WestonSession>, 2, false},
        {"KWin", with({"kwin_wayland"}), session<KwinSession>},
        {"cage", with({"cage"}), session<CageSession>, 1},
    };
    std::vector<Desktop> chosen;
    for (const Desktop& d : all)
        if (d.through_xwayland || !through_xwayland_only) chosen.push_back(d);
    return chosen;
}

std::string desktop_name(const ::testing::TestParamInfo<Desktop>& p) { return p.param.name; }

INSTANTIATE_TEST_SUITE_P(Compositors, OtherDesktop, ::testing::ValuesIn(desktops(false)),
                         desktop_name);
INSTANTIATE_TEST_SUITE_P(Compositors, XWaylandDesktop, ::testing::ValuesIn(desktops(true)),
                         desktop_name);

}  // namespace
}  // namespace tav::testing
