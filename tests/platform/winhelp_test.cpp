// WinHelp's answers: the topics found by file and context number, whatever the directory and
// the letter case of the file's name, and a message box for a file or topic without help.
#include <gtest/gtest.h>

#include <string>

#include "base/help_topics.h"
#include "support/headless_platform.h"
#include "support/json.h"
#include "support/temp_dir.h"
#include "winapi.h"

namespace {

// Looks topics up directly, then drives WinHelp on a headless platform whose script dumps and
// closes the message boxes it raises. A lookup drops the directory and the letter case but needs
// the whole file name and the exact number, so CONTROL.HLPX and 9001 both find nothing. The boxes
// are judged only after the calls, from the JSON dumps made while they were open.
TEST(HelpTopics, AreFoundByFileAndContextNumber) {
    const struct {
        const char* file;
        unsigned long context;
        bool found;
    } cases[] = {
        {"CONTROL.HLP", 9000, true},
        {"control.hlp", 9000, true},
        {"C:\\WINDOWS\\CONTROL.HLP", 9000, true},
        {"CONTROL.HLP", 9001, false},
        {"OTHER.HLP", 9000, false},
        {"CONTROL.HLPX", 9000, false},
        {nullptr, 9000, false},
    };
    for (const auto& c : cases) {
        const tav::help::Topic* topic = tav::help::find_topic(c.file, c.context);
        EXPECT_EQ(topic != nullptr, c.found) << (c.file ? c.file : "NULL") << " " << c.context;
    }
    EXPECT_EQ(tav::help::first_topic("control.hlp"), tav::help::find_topic("CONTROL.HLP", 9000));
}

TEST(WinHelp, SaysSoWhenAFileOrTopicHasNoHelp) {
    tav::testing::TempDir dumps;
    const std::string first = dumps.file("first.json").string();
    const std::string second = dumps.file("second.json").string();
    // The script is fixed before either call: the first dump and Enter serve the box of the first
    // WinHelp, the second pair that of the next. Calls and dumps must therefore stay in the same
    // order.
    tav::testing::HeadlessPlatform platform("dump " + first + "\nkey Enter\ndump " + second +
                                            "\nkey Enter\n");
    ASSERT_TRUE(platform.started()) << platform.error();
    EXPECT_FALSE(WinHelp(0, "OTHER.HLP", HELP_CONTEXT, 7));
    EXPECT_FALSE(WinHelp(0, "CONTROL.HLP", HELP_CONTEXT, 9001));
    const struct {
        const std::string& dump;
        const char* text;
    } cases[] = {
        {first, "No help is available for topic 7 of OTHER.HLP."},
        {second, "No help is available for topic 9001 of CONTROL.HLP."},
    };
    for (const auto& c : cases) {
        const std::optional<tav::testing::Json> dump =
            tav::testing::Json::parse(tav::testing::read_file(c.dump));
        ASSERT_TRUE(dump) << c.dump;
        const tav::testing::Json* box = tav::testing::find_window(*dump, "Help");
        ASSERT_NE(box, nullptr) << c.text;
        // The control with id -1 holds the message text.
        EXPECT_EQ(tav::testing::control_in(*dump, "Help", -1)["text"].str(), c.text);
    }
    EXPECT_TRUE(WinHelp(0, "CONTROL.HLP", HELP_QUIT, 0)) << "quitting help that is not open";
}

}  // namespace
