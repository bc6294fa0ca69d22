// Faces found by name through fontconfig, under a configuration of the test's own: one font
// folder in the scratch directory that no system uses, holding copies of installed faces under
// file names that say nothing. The dialog font draws the same pixels as from the system's own
// file when its face is there; without it, a sans face of the same style stands in, a line on
// stderr names each missing face and its stand-in, and the stand-in draws the text.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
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
        dir.write(folder + ".conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" +
                                        fonts.string() + "</dir>\n  <cachedir>" +
                                        dir.file("cache").string() +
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

TEST_F(FontLookup, WithoutTheFaceNamesEachStandInAndDrawsIt) {
    use_only("fonts", {{fs::path(kDejaVu) / "DejaVuSans.ttf", "c.ttf"},
                       {fs::path(kDejaVu) / "DejaVuSans-Bold.ttf", "d.ttf"}});
    auto [pixels, said] = draw_dialog_text();
    const std::string missing =
        "is not installed (Debian: fonts-liberation); drawing with 'DejaVu Sans' ";
    const std::string differ = "' instead, whose widths differ, so text may not fit\n";
    EXPECT_EQ(said, "tavelo: the font 'Liberation Sans' (regular) " + missing + "(Book) from '" +
                        dir.file("fonts/c.ttf").string() + differ +
                        "tavelo: the font 'Liberation Sans' (bold) " + missing + "(Bold) from '" +
                        dir.file("fonts/d.ttf").string() + differ)
        << "a line for each face that stands in";
    EXPECT_TRUE(pixels == drawn_from(kDejaVu)) << "the stand-in draws the text";
}

// With all of DejaVu and nothing else, and a configuration without the system's rules, the
// nearest match for a missing family is whichever face comes first, the mathematical one among
// them, whose line is three times as tall; a sans face of the style stands in instead, and the
// dialog font keeps about the height that Liberation Sans gives it.
TEST_F(FontLookup, WithOnlyDejaVuASansFaceOfEachStyleStandsIn) {
    auto cell_height = [](const char* face, int weight) {
        WindowDc dc;
        HFONT font = CreateFont(-11, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        DeleteObject(font);
        return static_cast<int>(metrics.tmHeight);
    };
    use_only("liberation", {{fs::path(kLiberation) / "LiberationSans-Regular.ttf", "a.ttf"}});
    const int liberation = cell_height("MS Sans Serif", FW_NORMAL);

    std::vector<std::pair<fs::path, std::string>> dejavu;
    for (const auto& file : fs::directory_iterator(kDejaVu))
        dejavu.emplace_back(file.path(), file.path().filename().string());
    use_only("dejavu", dejavu);
    for (const auto& [bold, italic, want] : {std::tuple{false, false, "DejaVuSans.ttf"},
                                             {true, false, "DejaVuSans-Bold.ttf"},
                                             {false, true, "DejaVuSans-Oblique.ttf"},
                                             {true, true, "DejaVuSans-BoldOblique.ttf"}}) {
        tav::gdi::FoundFace face;
        ASSERT_TRUE(
            tav::gdi::find_generic_face(tav::gdi::GenericFamily::Sans, bold, italic, &face));
        EXPECT_EQ(fs::path(face.path).filename(), want) << "bold " << bold << ", italic " << italic;
    }
    tav::gdi::FoundFace mono;
    ASSERT_TRUE(tav::gdi::find_generic_face(tav::gdi::GenericFamily::Mono, false, false, &mono));
    EXPECT_EQ(fs::path(mono.path).filename(), "DejaVuSansMono.ttf");

    ::testing::internal::CaptureStderr();
    const int stand_in = cell_height("MS Sans Serif", FW_NORMAL);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("drawing with 'DejaVu Sans' (Book)"), std::string::npos) << said;
    EXPECT_LE(stand_in, liberation * 5 / 4) << "the dialog font grew from " << liberation;
}

TEST_F(FontLookup, WithoutAnyFaceTextIsMeasuredButNotDrawn) {
    use_only("empty", {});
    auto [pixels, said] = draw_dialog_text();
    EXPECT_EQ(said, "tavelo: no font file could be opened; text is measured but not drawn\n");
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kCanary), kWidth * kHeight);
}

}  // namespace
}  // namespace tav::testing
