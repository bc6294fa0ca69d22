// What tavelo.scr carries, read from the file with the MinGW binutils, without running it: the
// name that the Screen Saver settings list, the dialogs, the manifest, the icon, the version
// information, and the file's kind (a GUI program of the build's machine, without symbols or a
// link time).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "support/temp_dir.h"
#include "windows/wine_session.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

// The output of a MinGW binutils tool run on tavelo.scr; the 64-bit tools read both builds.
std::string binutils(const std::string& tool, const std::vector<std::string>& args) {
    static TempDir box;
    const fs::path out = box.file(tool + ".out");
    std::vector<std::string> argv = {"x86_64-w64-mingw32-" + tool};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(scr_under_test().scr.string());
    Process run(argv, {}, out);
    if (run.wait(milliseconds(30000)) != 0) return "";
    return read_file(out);
}

const std::string& resources() {
    static const std::string text = binutils("windres", {"-O", "rc", "-i"});
    return text;
}

// The name that the Screen Saver settings list: the module description behind "SCRNSAVE : ".
std::string description_name() {
    std::smatch found;
    const std::string def = read_file(TAVELO_SOURCE_DIR "/module/resources/tavelo.def");
    std::regex_search(def, found, std::regex("DESCRIPTION *'SCRNSAVE : ([^']*)'"));
    return found.size() > 1 ? found[1].str() : "";
}

std::string string_one() {
    std::smatch found;
    std::regex_search(resources(), found, std::regex("STRINGTABLE[^]*?\\n *1, *\"([^\"]*)\""));
    return found.size() > 1 ? found[1].str() : "";
}

struct ResourceCase {
    std::string name;
    std::string pattern;  // a regular expression that the resource script matches
};

// FileVersion and ProductVersion are the one version that every build reads.
std::string version_pattern(const char* key) {
    return std::string("\"") + key + "\", \"" +
           std::regex_replace(TAVELO_VERSION, std::regex("\\."), "\\.") + "\"";
}

const std::vector<ResourceCase> kResources = {
    {"ConfigurationDialog", "\n\"DLG_SCRNSAVECONFIGURE\" DIALOG"},
    {"ChangePasswordDialog", "\n\"DLG_CHANGEPASSWORD\" DIALOG"},
    {"PasswordPromptDialog", "\n\"DLG_ENTERPASSWORD\" DIALOG"},
    {"ManifestAsksForNoElevation", "requestedExecutionLevel level=\"\"asInvoker\"\""},
    {"ManifestDeclaresDpiAwareness", "<dpiAware[^>]*>true"},
    {"IconForTheWindowClass", "\n\"ID_APP\" 14 /\\* RT_GROUP_ICON \\*/"},
    {"CompanyName", "\"CompanyName\", \"The Tavelo developers\""},
    {"LegalCopyright",
     "\"LegalCopyright\", \"Copyright \\(c\\) The Tavelo developers, MIT licence\""},
    {"FileVersionIsTheVersion", version_pattern("FileVersion")},
    {"ProductVersionIsTheVersion", version_pattern("ProductVersion")},
};

class Resource : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(Resource, IsInTheFile) {
    ASSERT_FALSE(resources().empty()) << "the resources cannot be read from the file";
    const std::string& pattern = GetParam().pattern;
    EXPECT_TRUE(std::regex_search(resources(), std::regex(pattern))) << "no /" << pattern << "/";
}

INSTANTIATE_TEST_SUITE_P(Scr, Resource, ::testing::ValuesIn(kResources),
                         [](const auto& row) { return row.param.name; });

TEST(Scr, StringOneIsTheNameFromTheModuleDescription) {
    const std::string want = description_name();
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(string_one(), want);
}

TEST(Scr, IsAGuiProgramSoThatNoConsoleOpens) {
    EXPECT_TRUE(std::regex_search(binutils("objdump", {"-p"}),
                                  std::regex("\nSubsystem[[:space:]]+0+2[[:space:]]")));
}

// The file is built for the machine that its build names, and ships without its symbols.
TEST(Scr, IsForItsMachineAndStripped) {
    const std::string format = scr_under_test().build == "x86" ? "pei-i386" : "pei-x86-64";
    const std::string headers = binutils("objdump", {"-f"});
    EXPECT_NE(headers.find("file format " + format), std::string::npos) << headers;
    EXPECT_NE(binutils("objdump", {"-t"}).find("no symbols"), std::string::npos);
}

// Windows refuses to start a program whose manifest names another processor than its own.
TEST(Scr, ManifestNamesTheBuildsProcessor) {
    const std::string want = scr_under_test().build == "x86" ? "x86" : "amd64";
    std::smatch found;
    ASSERT_TRUE(
        std::regex_search(resources(), found, std::regex("processorArchitecture=\"\"([^\"]*)\"\"")))
        << "the manifest names no processor";
    EXPECT_EQ(found[1].str(), want);
}

// The icon group lists each size that the system asks for, from the smallest list view to the
// largest icon view, every one in 32-bit colour (a width of 256 is written as 0).
TEST(Scr, IconHasEverySizeInTrueColour) {
    const std::regex element("\"\\\\([0-7]{3})\\\\([0-7]{3})\\\\000\\\\000\", 1, ([0-9]+),");
    std::set<int> sizes;
    const std::string& text = resources();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element);
         it != std::sregex_iterator(); ++it) {
        const int width = std::stoi((*it)[1].str(), nullptr, 8);
        EXPECT_EQ((*it)[2].str(), (*it)[1].str()) << "an icon image is not square";
        EXPECT_EQ((*it)[3].str(), "32") << "the " << width << " px image is not in 32-bit colour";
        sizes.insert(width == 0 ? 256 : width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));
}

// The PE header's time stamp is zero, so that two builds of the same sources give the same
// file: the COFF header follows the "PE\0\0" signature that the DOS header points to at 0x3C,
// and the stamp lies 4 bytes into it.
TEST(Scr, CarriesNoLinkTime) {
    std::ifstream file(scr_under_test().scr, std::ios::binary);
    auto read32 = [&](std::streamoff at) {
        unsigned char b[4] = {};
        file.seekg(at);
        file.read(reinterpret_cast<char*>(b), 4);
        return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
    };
    const std::uint32_t pe = read32(0x3C);
    ASSERT_EQ(read32(pe), 0x00004550u) << "no PE signature";
    EXPECT_EQ(read32(pe + 8), 0u) << "the PE header carries a link time";
}

}  // namespace
}  // namespace tav::testing
