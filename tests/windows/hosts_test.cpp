// The checks that the test programs beside tavelo.scr make from the Windows side, one row a
// program and its command: the command lines of the Screen Saver settings as the entry reads
// them, the preview in the settings' window (its picture, its window, its end with that window
// or with the settings' process), the setup dialog owned by the settings' window, and the icon.
#include "windows/wine_session.h"

namespace tav::testing {
namespace {

struct HostCase {
    const char* name;
    const char* program;  // beside tavelo.scr
    const char* command;  // its first argument, then tavelo.scr's Windows path; none for ""
    bool protect;         // the profile of a protected saver, else none
};

const HostCase kHosts[] = {
    {"CommandLines", "command-line-test.exe", "", false},
    {"PreviewPicture", "preview-picture.exe", "", false},
    {"Preview", "settings-host.exe", "preview", false},
    {"AbandonedPreview", "settings-host.exe", "abandoned-preview", false},
    {"SetupOwnedBySettings", "settings-host.exe", "setup", false},
    // No input reaches a preview, so a protected saver's preview asks for no password either.
    {"ProtectedPreview", "settings-host.exe", "preview", true},
    {"Icon", "settings-host.exe", "icon", false},
};

class Host : public WineTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(Host, ChecksPass) {
    const HostCase& host = GetParam();
    if (host.protect) write_profile(protected_profile());
    std::vector<std::string> args;
    if (*host.command != '\0') args = {host.command, windows_path(scr_under_test().scr)};
    expect_host_checks(host.name, beside_scr(host.program), args);
}

INSTANTIATE_TEST_SUITE_P(Wine, Host, ::testing::ValuesIn(kHosts),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tav::testing
