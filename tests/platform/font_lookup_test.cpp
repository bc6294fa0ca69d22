// Faces found by name through fontconfig, under a configuration of the test's own: one font
// folder in the scratch directory that no system uses, holding copies of installed faces under
// file names that say nothing. The dialog font draws the same pixels as from the system's own
// file when its face is there; without it, one line on stderr names the missing face and the
// stand-in, and the stand-in draws the text.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gdi/font_face.h"
#include "gdi/font_lookup.h"
#include "gdi_fixture.h"
#include "support/temp_dir.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kLiberation[] = "/usr/share/fonts/truetype/liberation";
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu";

class FontLookup : public GdiTest {
protected:
    void TearDown() override {
        unsetenv("FONTCONFIG_FILE");
        FcInitReinitialize();
        tav::gdi::set_font_directories({});
        GdiTest::TearDown();
    }

    // A fontconfig configuration whose only font folder is `folder`, holding these copies
    // (source file, name in the folder); the faces found so far are forgotten.
    void use_only(const std::string& folder,
                  const std::vector<std::pair<fs::path, std::string>>& copies) {
        const fs::path fonts = dir.file(folder);
        fs::create_directories(fonts);
        for (const auto& [source, name] : copies) {
            ASSERT_TRUE(fs::exists(source)) << source << " is not installed (scripts/setup.sh)";
            fs::copy_file(source, fonts / name);
        }
        dir.write(folder + ".conf",
                  "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts.string() +
                      "</dir>\n  <cachedir>" + dir.file("cache").string() +
                      "</cachedir>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", dir.file(folder + ".conf").c_str(), 1);
        ASSERT_TRUE(FcInitReinitialize());
        tav::gdi::set_font_directories({});
    }

    // The dialog font's and the system font's text on a fresh screen, and what was said.
    std::pair<std::vector<uint32_t>, std::string> draw_dialog_text() {
        ::testing::internal::CaptureStderr();
        fill_screen(kCanary);
        {
            WindowDc dc;
            HFONT font =
                CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
            SetTextColor(dc, kRedRef);
            SetBkMode(dc, TRANSPARENT);
            SelectObject(dc, font);
            TextOut(dc, 4, 4, "Password Options", 16);
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            TextOut(dc, 4, 30, "Screen Saver Setup", 18);
            DeleteObject(font);
        }
        const tav::gdi::Framebuffer& fb = tav::gdi::screen();
        std::vector<uint32_t> pixels(fb.data(), fb.data() + size_t{kWidth} * kHeight);
        return {pixels, ::testing::internal::GetCapturedStderr()};
    }

    // The same text drawn from the files in one system folder, searched by file name.
    std::vector<uint32_t> drawn_from(const char* folder) {
        tav::gdi::set_font_directories({folder});
        auto [pixels, said] = draw_dialog_text();
        EXPECT_EQ(said, "");
        return pixels;
    }

    tav::testing::TempDir dir;
};

TEST_F(FontLookup, FindsTheFaceByNameInAFolderOfItsOwn) {
    use_only("odd place", {{fs::path(kLiberation) / "LiberationSans-Regular.ttf", "a.ttf"},
                           {fs::path(kLiberation) / "LiberationSans-Bold.ttf", "b.ttf"}});
    tav::gdi::FoundFace regular, bold;
    ASSERT_TRUE(tav::gdi::find_face_by_name("Liberation Sans", false, false, &regular));
    ASSERT_TRUE(tav::gdi::find_face_by_name("Liberation Sans", true, false, &bold));
    EXPECT_EQ(regular.path, dir.file("odd place/a.ttf").string());
    EXPECT_EQ(bold.path, dir.file("odd place/b.ttf").string());
    EXPECT_EQ(regular.family, "Liberation Sans");

    auto [pixels, said] = draw_dialog_text();
    EXPECT_EQ(said, "");
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), kRed), 100) << "the text is drawn";
    EXPECT_TRUE(pixels == drawn_from(kLiberation)) << "the same pixels as from the system's files";
}

TEST_F(FontLookup, WithoutTheFaceSaysSoOnceAndDrawsTheNearest) {
    use_only("fonts", {{fs::path(kDejaVu) / "DejaVuSans.ttf", "c.ttf"},
                       {fs::path(kDejaVu) / "DejaVuSans-Bold.ttf", "d.ttf"}});
    auto [pixels, said] = draw_dialog_text();
    EXPECT_EQ(said,
              "tavelo: the font 'Liberation Sans' is not installed (Debian: fonts-liberation); "
              "drawing with 'DejaVu Sans' from '" + dir.file("fonts/c.ttf").string() +
                  "' instead, whose widths differ, so text may not fit\n")
        << "one line for the family, though two of its styles were drawn";
    EXPECT_TRUE(pixels == drawn_from(kDejaVu)) << "the stand-in draws the text";
}

TEST_F(FontLookup, WithoutAnyFaceTextIsMeasuredButNotDrawn) {
    use_only("empty", {});
    auto [pixels, said] = draw_dialog_text();
    EXPECT_EQ(said, "tavelo: no font file could be opened; text is measured but not drawn\n");
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kCanary), kWidth * kHeight);
}

}  // namespace
}  // namespace tav::testing
