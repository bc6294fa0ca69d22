// Text: where TextOut puts its pixels and how the background mode fills the cell, extents and
// metrics against each other, fonts by face and size, ANSI characters, mnemonic prefixes, word
// wrap, and the fallback when no font file can be opened.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/trace.h"
#include "gdi/font_layout.h"
#include "gdi/font_face.h"
#include "gdi_fixture.h"

namespace tav::testing {
namespace {

// Draws text through the GDI calls into the one shared framebuffer, then reads the pixels back and
// compares them with a computed box or a second drawing. Each test first calls prepare(), which
// wipes the screen to a canary colour and sets the font and colours, so a later pixel shows
// whether it is ink, cell background or untouched. The screen keeps what was drawn, so a test that
// draws twice must refill it in between. WrapTest widens the screen and checks wrapped drawing
// against lines placed one by one with TextOut.
constexpr const char* kPromptText =
    "This screen saver is password protected. You must type in the screen saver password to "
    "turn off the screen saver.";

// The sign of the height chooses its meaning: negative asks for a character height, positive for a
// whole cell including internal leading, and 0 for a default size. With the Liberation faces, -11
// and 13 come out as the same font. The caller owns the handle, and it can be deleted only once no
// DC has it selected.
HFONT make_font(int height, const char* face = "MS Sans Serif", int weight = FW_NORMAL,
                BYTE italic = 0) {
    return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, face);
}

int len(const char* s) { return static_cast<int>(std::strlen(s)); }

// GetTextExtent packs the width into the low word and the height into the high word, so this sees
// 16 bits of width. The string must end in a NUL because its length is counted here.
int width_of(HDC dc, const char* s) { return LOWORD(GetTextExtent(dc, s, len(s))); }

TEXTMETRIC metrics_of(HDC dc) {
    // Zeroed first, so that a failed call gives zeros rather than stray values; the EXPECT records
    // the failure and lets the test go on.
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    return tm;
}

// The screen's pixels, to compare two drawings.
std::vector<uint32_t> snapshot() {
    const tav::gdi::Framebuffer& fb = tav::gdi::screen();
    // Rows follow each other without gaps, so the pixel at x, y is element y * width + x. Callers
    // that index the copy must use the width the screen had when it was taken.
    return {fb.data(), fb.data() + static_cast<size_t>(fb.width()) * fb.height()};
}

int count_pixels(uint32_t pixel) {
    int n = 0;
    // The comparison yields 0 or 1, which is added directly. The temporary copy lives until the
    // loop ends.
    for (uint32_t p : snapshot()) n += p == pixel;
    return n;
}

// The smallest rectangle holding every pixel of this colour; empty when there is none.
Rect bounds_of(uint32_t pixel) {
    const tav::gdi::Framebuffer& fb = tav::gdi::screen();
    Rect b;
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            // Each match is united as a one-pixel rectangle with exclusive right and bottom edges:
            // pixels at 3,4 and 7,5 give {3, 4, 8, 6}. This relies on unite ignoring an empty
            // rectangle, or every result would stretch to the corner at 0,0.
            if (fb.at(x, y) == pixel) b = tav::unite(b, {x, y, x + 1, y + 1});
        }
    }
    return b;
}

// Fixture for the text tests. Ink, cell background and canary have three different colours, which
// lets a test tell from a single pixel what wrote it.
class TextTest : public GdiTest {
protected:
    // Red text in this font with a transparent background (blue when opaque), on a canary
    // screen.
    void prepare(HDC dc, HFONT font) {
        fill_screen(kCanary);
        SelectObject(dc, font);
        SetTextColor(dc, kRedRef);
        SetBkColor(dc, kBlueRef);
        // Puts the mode back on every call, so a test that wants the cell filled must set OPAQUE
        // after prepare(), not before.
        SetBkMode(dc, TRANSPARENT);
    }

    void SetUp() override {
        // The base set-up goes first, so the font is created in the state that it leaves behind.
        GdiTest::SetUp();
        dialog_font_ = make_font(-11);
    }

    void TearDown() override {
        // Runs after failed tests too, and keeps the directories that one test sets from reaching
        // the next one.
        tav::gdi::set_font_directories({});
        GdiTest::TearDown();
    }

    // Asks for character height 11, which gives a cell of 13 with the Liberation faces. It is made
    // anew for each test.
    HFONT dialog_font_ = 0;
};

TEST_F(TextTest, TextStaysInsideItsCellBoxAndTheClip) {
    struct Case {
        const char* name;
        Point origin;
        int x, y;
        bool hole;
    };
    // Text positions are relative to the window, so the second case starts at 3 + 7, 9 + 5 = 10,14
    // on the screen. The last two cases start beyond an edge or run over it, where only part of
    // the text can show.
    const Case cases[] = {
        {"plain", {0, 0}, 10, 20, false},
        {"window origin", {7, 5}, 3, 9, false},
        {"clip hole", {0, 0}, 10, 20, true},
        {"off the left and top", {0, 0}, -25, -6, false},
        {"off the right and bottom", {0, 0}, 120, 112, false},
    };
    const char* text = "Password: Wgjy";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place_window(c.origin, {{0, 0, kWidth, kHeight}});
        // The text starts at 10,20, so with a cell of 13 it covers rows 20 to 32, and the hole
        // takes rows 22 to 27 out of its middle.
        if (c.hole) cut_hole({30, 22, 50, 28});
        WindowDc dc;
        prepare(dc, dialog_font_);
        // Throws away the dirty area left by filling the screen. Without this the check at the end
        // would pass even if TextOut reported nothing.
        tav::gdi::screen().take_dirty();
        EXPECT_TRUE(TextOut(dc, c.x, c.y, text, len(text)));
        const int sx = c.x + c.origin.x, sy = c.y + c.origin.y;
        const Rect box{sx, sy, sx + width_of(dc, text), sy + metrics_of(dc).tmHeight};
        // Canary pixels pass anywhere, so the box and clip rules bind only the ink. Any third
        // colour fails, which also rules out blended edges and a filled background.
        expect_every_pixel([&](int x, int y, uint32_t p) -> std::string {
            if (p == kCanary) return "";
            if (p != kRed) return "neither text nor untouched";
            if (!box.contains(x, y)) return "outside the cell box";
            return in_clip(x, y) ? "" : "outside the clip";
        });
        const Rect ink = bounds_of(kRed);
        // A TextOut that drew nothing would satisfy the pixel check above, so some ink must be
        // present in every case, the cut-off ones included.
        EXPECT_FALSE(ink.empty());
        // The dirty area may be larger than the ink but must not leave any of it out.
        EXPECT_TRUE(tav::covers(tav::gdi::screen().take_dirty(), ink)) << "dirty area misses ink";
    }
}

TEST_F(TextTest, OpaqueFillsTheCellAndTransparentLeavesTheBackground) {
    WindowDc dc;
    prepare(dc, dialog_font_);
    const char* text = "Cancel";
    TextOut(dc, 20, 30, text, len(text));
    // This first picture serves as the mask of glyph pixels for the opaque drawing below.
    const std::vector<uint32_t> transparent = snapshot();
    const int ink = count_pixels(kRed);
    ASSERT_GT(ink, 0);

    // Wiped because ink left from the first drawing would hide a glyph pixel that the second one
    // lost.
    fill_screen(kCanary);
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 20, 30, text, len(text));
    const Rect box{20, 30, 20 + width_of(dc, text), 30 + metrics_of(dc).tmHeight};
    EXPECT_EQ(count_pixels(kRed), ink) << "the glyphs are the same in both modes";
    // Outside the box nothing may change. Inside it each pixel is red where the mask is red and
    // blue elsewhere, so no canary survives in the cell.
    expect_every_pixel([&](int x, int y, uint32_t p) -> std::string {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        if (!box.contains(x, y)) return p == kCanary ? "" : "outside the cell box";
        if (transparent[i] == kRed) return p == kRed ? "" : "glyph pixel lost";
        return p == kBlue ? "" : "cell not filled with the background colour";
    });
}

TEST_F(TextTest, TextIgnoresTheDrawingModeAndDrawsNothingForEmptyText) {
    WindowDc dc;
    prepare(dc, dialog_font_);
    TextOut(dc, 5, 5, "Ok", 2);
    // Drawn before SetROP2, this is the reference. Text that honoured R2_XORPEN would mix its
    // colour with the canary and differ.
    const std::vector<uint32_t> copy = snapshot();
    fill_screen(kCanary);
    SetROP2(dc, R2_XORPEN);
    TextOut(dc, 5, 5, "Ok", 2);
    EXPECT_EQ(snapshot(), copy);

    fill_screen(kCanary);
    // In opaque mode even a stray cell fill without glyphs would leave blue pixels, so the single
    // count at the end covers all four calls.
    SetBkMode(dc, OPAQUE);
    // A count of 0 succeeds without drawing, while a negative count, a null string and a null DC
    // are refused.
    EXPECT_TRUE(TextOut(dc, 5, 5, "Ok", 0));
    EXPECT_FALSE(TextOut(dc, 5, 5, "Ok", -1));
    EXPECT_FALSE(TextOut(dc, 5, 5, nullptr, 2));
    EXPECT_FALSE(TextOut(0, 5, 5, "Ok", 2));
    EXPECT_EQ(count_pixels(kCanary), kWidth * kHeight);
}

TEST_F(TextTest, ExtentsGrowWithTheTextAndTheFontSize) {
    WindowDc dc;
    SelectObject(dc, dialog_font_);
    const int cell = metrics_of(dc).tmHeight;
    // Empty text has no width but still reports the height of a full cell.
    EXPECT_EQ(GetTextExtent(dc, "", 0), static_cast<DWORD>(MAKELONG(0, cell)));
    EXPECT_LT(width_of(dc, "a"), width_of(dc, "ab"));
    EXPECT_LT(width_of(dc, "ab"), width_of(dc, "abc"));
    // Widths add up exactly, so there is no kerning between letters; code that sums pieces of a
    // line can depend on it.
    EXPECT_EQ(width_of(dc, "abc"), width_of(dc, "a") + width_of(dc, "b") + width_of(dc, "c"));
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "abcdef", 3)), width_of(dc, "abc")) << "only the count";
    const DWORD small = GetTextExtent(dc, "abc", 3);
    EXPECT_EQ(HIWORD(small), cell);

    HFONT big = make_font(-20);
    SelectObject(dc, big);
    const DWORD large = GetTextExtent(dc, "abc", 3);
    EXPECT_GT(LOWORD(large), LOWORD(small));
    EXPECT_GT(HIWORD(large), HIWORD(small));
    // Without a DC the whole result is 0, height included, unlike the result for empty text.
    EXPECT_EQ(GetTextExtent(0, "abc", 3), 0u);
    // The big font has to leave the DC first, because DeleteObject refuses a font that is still
    // selected.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(big));
}

TEST_F(TextTest, MetricsAgreeWithExtentsForEveryKindOfFont) {
    struct Case {
        const char* name;
        HFONT font;
    };
    // Stock fonts, both signs of the height, and styles all go through the same checks. The
    // extremes -1 and -32000 must satisfy them too, although their widths are read through a
    // 16-bit word.
    const Case cases[] = {
        {"system", static_cast<HFONT>(GetStockObject(SYSTEM_FONT))},
        {"ansi var", static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT))},
        {"ansi fixed", static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT))},
        {"oem fixed", static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT))},
        {"system fixed", static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT))},
        {"device default", static_cast<HFONT>(GetStockObject(DEVICE_DEFAULT_FONT))},
        {"dialog", make_font(-11)},
        {"cell 13", make_font(13)},
        {"cell 30", make_font(30)},
        {"default size", make_font(0)},
        {"bold", make_font(-11, "Arial", FW_BOLD)},
        {"italic serif", make_font(-16, "Times New Roman", FW_NORMAL, 1)},
        {"courier", make_font(-12, "Courier New")},
        {"tiny", make_font(-1)},
        {"huge", make_font(-32000)},
    };
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.font, 0);
        WindowDc dc;
        SelectObject(dc, c.font);
        const TEXTMETRIC tm = metrics_of(dc);
        EXPECT_GT(tm.tmAscent, 0);
        EXPECT_GT(tm.tmDescent, 0);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GE(tm.tmInternalLeading, 0);
        EXPECT_LT(tm.tmInternalLeading, tm.tmHeight);
        EXPECT_GE(tm.tmExternalLeading, 0);
        EXPECT_EQ(tm.tmHeight, tav::gdi::font_height(c.font));
        EXPECT_EQ(HIWORD(GetTextExtent(dc, "x", 1)), tm.tmHeight);
        // The mean width of the 52 letters, rounded to nearest by halving a value already divided
        // by 26. A total of 300 gives 11, then 12 / 2 = 6; a total of 280 gives 10, then 11 / 2 =
        // 5.
        const int average = (width_of(dc, letters.c_str()) / 26 + 1) / 2;
        EXPECT_EQ(tm.tmAveCharWidth, average);
        EXPECT_EQ(tav::gdi::dialog_base_width(c.font), average);
        int widest = 0;
        // Counts in an int because a char could not reach the 0x100 that ends the loop. Bytes
        // below 0x20 are left out, so the widest character is sought from the blank up to 0xFF.
        for (int b = 0x20; b < 0x100; ++b) {
            const char ch = static_cast<char>(b);
            widest = std::max<int>(widest, LOWORD(GetTextExtent(dc, &ch, 1)));
        }
        EXPECT_EQ(tm.tmMaxCharWidth, widest);
        // Takes the case's font out of the DC before the DC goes out of scope.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }
}

// The sizes that dialogs are laid out with, from the metric-compatible faces.
TEST_F(TextTest, TheDialogAndSystemFontsHaveTheClassicCells) {
    // Stops the test here, since the exact numbers below hold for these font files and would only
    // give confusing failures with others.
    ASSERT_TRUE(
        std::filesystem::exists("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"))
        << "the Liberation fonts (Debian fonts-liberation) are not installed";
    WindowDc dc;
    SelectObject(dc, dialog_font_);
    TEXTMETRIC tm = metrics_of(dc);
    EXPECT_EQ(tm.tmHeight, 13);
    // The cell of 13 is made of the character height 11 and 2 rows of internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << "the character height asked for";
    EXPECT_EQ(tav::gdi::dialog_base_width(dialog_font_), 6);
    const int dialog_width = width_of(dc, kPromptText);

    // A positive height names the cell, so this must arrive at the same font as -11. Equal widths
    // over the whole prompt would expose even a small difference in scale.
    SelectObject(dc, make_font(13));
    EXPECT_EQ(metrics_of(dc).tmHeight, 13);
    EXPECT_EQ(width_of(dc, kPromptText), dialog_width) << "cell 13 holds character height 11";

    // A plain sans font of character height 13, measured first to have a width that the system
    // font must exceed.
    SelectObject(dc, make_font(-13));
    const int plain_width = width_of(dc, "Screen Saver");
    const HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SelectObject(dc, system);
    tm = metrics_of(dc);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tav::gdi::dialog_base_width(system), 8);
    EXPECT_GT(width_of(dc, "Screen Saver"), plain_width) << "the system font is bold";
}

TEST_F(TextTest, FaceNamesPickTheFamily) {
    WindowDc dc;
    // Refills the screen before each drawing, so two pictures differ only if the fonts do. Narrow
    // and wide letters together make a change of family show in the spacing as well as in the
    // shapes.
    auto picture = [&](HFONT f) {
        prepare(dc, f);
        TextOut(dc, 2, 2, "iiii WWWW", 9);
        return snapshot();
    };
    const std::vector<uint32_t> sans = picture(make_font(-12, "Arial"));
    EXPECT_EQ(picture(make_font(-12, "Helv")), sans);
    EXPECT_EQ(picture(make_font(-12, "ms sans serif")), sans) << "names match in any case";
    // An empty, null or unknown face is no error and falls back to the same sans family as Arial.
    EXPECT_EQ(picture(make_font(-12, "")), sans);
    EXPECT_EQ(picture(make_font(-12, nullptr)), sans);
    EXPECT_EQ(picture(make_font(-12, "No Such Face")), sans);
    EXPECT_NE(picture(make_font(-12, "Times New Roman")), sans);
    SelectObject(dc, make_font(-12, "Courier"));
    EXPECT_EQ(width_of(dc, "iiii"), width_of(dc, "WWWW")) << "a fixed pitch";
}

TEST_F(TextTest, CreatedFontsAreObjectsUntilDeleted) {
    WindowDc dc;
    HFONT f = make_font(-11);
    const HGDIOBJ previous = SelectObject(dc, f);
    // A fresh DC starts out with the system font, and SelectObject hands back what it replaces.
    EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
    // The refused delete must leave the font intact, since the same handle is deleted successfully
    // once the old font is back.
    EXPECT_FALSE(DeleteObject(f)) << "still selected";
    SelectObject(dc, previous);
    EXPECT_TRUE(DeleteObject(f));
    // Selecting a dead handle returns 0, while measuring one still answers, with the system font's
    // height.
    EXPECT_EQ(SelectObject(dc, f), 0) << "a deleted font is not selected";
    EXPECT_EQ(tav::gdi::font_height(f), tav::gdi::font_height(static_cast<HFONT>(previous)))
        << "a dead handle counts as the system font";
}

TEST_F(TextTest, AnsiCharactersDrawTheirOwnGlyphs) {
    WindowDc dc;
    prepare(dc, dialog_font_);
    struct Ink {
        std::vector<uint32_t> picture;
        int pixels;
    };
    // Takes the character by value and passes its address with a count of 1, so no terminating NUL
    // is needed.
    auto ink = [&](char ansi) {
        fill_screen(kCanary);
        TextOut(dc, 10, 10, &ansi, 1);
        return Ink{snapshot(), count_pixels(kRed)};
    };
    const Ink e = ink('e'), e_acute = ink('\xE9');
    EXPECT_NE(e_acute.picture, e.picture);
    EXPECT_GT(e_acute.pixels, e.pixels) << "the accent adds ink";
    // 0x80 is the euro sign in code page 1252, not a control character.
    const Ink euro = ink('\x80');
    EXPECT_GT(euro.pixels, 0);
    // Code page 1252 assigns no character to 0x81, so a euro sign drawn as some common substitute
    // picture would be caught here.
    EXPECT_NE(euro.picture, ink('\x81').picture);
    EXPECT_NE(euro.picture, ink('C').picture);
}

TEST_F(TextTest, APrefixUnderlinesTheNextCharacterAndTakesNoRoom) {
    // The offset origin shows whether the underline follows the window as the letters do.
    place_window({5, 3}, {{0, 0, kWidth, kHeight}});
    WindowDc dc;
    prepare(dc, dialog_font_);
    const TEXTMETRIC tm = metrics_of(dc);
    TextOut(dc, 10, 20, "OK", 2);
    const std::vector<uint32_t> plain = snapshot();
    fill_screen(kCanary);
    tav::gdi::draw_prefixed_text(dc, 10, 20, "&OK", true);
    // Window top, text top, the ascent down to the baseline, then one row more: an ascent of 10
    // would give 3 + 20 + 10 + 1 = 34.
    const int underline_y = 3 + 20 + tm.tmAscent + 1;
    const int o_left = 5 + 10, o_right = o_left + width_of(dc, "O");
    // The underline must span the full advance width of the O, from column 15 on. Every other
    // pixel must equal the plain OK, so a prefix that shifted the letters or left an ampersand
    // would fail.
    expect_every_pixel([&](int x, int y, uint32_t p) -> std::string {
        if (y == underline_y && x >= o_left && x < o_right) return p == kRed ? "" : "no underline";
        return p == plain[static_cast<size_t>(y) * kWidth + x] ? "" : "differs from OK";
    });
    EXPECT_EQ(tav::gdi::prefixed_text_width(dc, "&OK", true), width_of(dc, "OK"));
}

TEST_F(TextTest, PrefixTextWithoutUnderlinesDrawsAsItsPlainText) {
    struct Case {
        const char* text;
        bool prefix;
        const char* drawn;
    };
    // With prefixes on, a doubled ampersand draws one without an underline and a trailing one
    // disappears. With prefixes off, every ampersand is drawn as it stands.
    const Case cases[] = {
        {"R&&D", true, "R&D"},   {"OK&", true, "OK"}, {"&OK", false, "&OK"},
        {"R&&D", false, "R&&D"}, {"", true, ""},
    };
    WindowDc dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prepare(dc, dialog_font_);
        // The filled cell makes the width visible too: room kept for a dropped ampersand would
        // show as extra blue.
        SetBkMode(dc, OPAQUE);
        TextOut(dc, 4, 6, c.drawn, len(c.drawn));
        const std::vector<uint32_t> want = snapshot();
        fill_screen(kCanary);
        tav::gdi::draw_prefixed_text(dc, 4, 6, c.text, c.prefix);
        EXPECT_EQ(snapshot(), want);
        EXPECT_EQ(tav::gdi::prefixed_text_width(dc, c.text, c.prefix), width_of(dc, c.drawn));
    }
}

// Wrapped text on a screen wide enough for the password prompt's text box.
class WrapTest : public TextTest {
protected:
    // In the tests of this fixture the screen has these dimensions, so kWidth and kHeight must not
    // be used for whole-screen counts.
    static constexpr int kWideWidth = 320;
    static constexpr int kWideHeight = 100;

    void SetUp() override {
        TextTest::SetUp();
        // Has to follow the base set-up and come before the window is placed, so that the window
        // covers the new size.
        tav::gdi::screen().resize(kWideWidth, kWideHeight);
        place_window({0, 0}, {{0, 0, kWideWidth, kWideHeight}});
    }

    // The lines that a box of this width holds: as many whole words as fit, or as many
    // characters as fit of a word longer than the line.
    static std::vector<std::string> reference_lines(HDC dc, const std::string& text, int width) {
        // An independent model of the wrapping, kept simple: it breaks at single blanks and knows
        // nothing of line feeds or prefixes, so it suits the prompt text and not every string.
        std::vector<std::string> lines;
        std::string line;
        size_t i = 0;
        while (i < text.size()) {
            const size_t blank = text.find(' ', i);
            // Without another blank, npos goes through as the length and the word runs to the end
            // of the text; the next line then moves i there to end the loop.
            const std::string word = text.substr(i, blank == std::string::npos ? blank : blank - i);
            i = blank == std::string::npos ? text.size() : blank + 1;
            const std::string joined = line.empty() ? word : line + " " + word;
            // Measures the joined line, blank included, so a word fits only if its separator does
            // too.
            if (width_of(dc, joined.c_str()) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            // The word that did not fit opens the next line, and is cut up only if it is too wide
            // for a line of its own.
            line = word;
            while (width_of(dc, line.c_str()) > width) {
                // Starting at 1 guarantees progress even if no character fits. The inner loop
                // needs no length check: the whole line is known to be too wide, so it stops at
                // the latest there. Twelve letters with room for five give 5 and 5, and the last 2
                // stay in line for the next word to join.
                size_t n = 1;
                while (width_of(dc, line.substr(0, n + 1).c_str()) <= width) ++n;
                lines.push_back(line.substr(0, n));
                line = line.substr(n);
            }
        }
        // The last line is still pending when the text runs out.
        if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // The picture of these lines drawn one cell apart with TextOut.
    static std::vector<uint32_t> lines_picture(HDC dc, const Rect& box,
                                               const std::vector<std::string>& lines) {
        // Nothing here clips to the box, so the picture is a fair reference only if the lines fit
        // inside it. An empty line draws nothing but still moves the next one down by a cell.
        fill_screen(kCanary);
        int top = box.top;
        for (const std::string& l : lines) {
            TextOut(dc, box.left, top, l.c_str(), len(l.c_str()));
            top += metrics_of(dc).tmHeight;
        }
        return snapshot();
    }
};

TEST_F(WrapTest, ThePromptTextBreaksIntoWholeWordLinesWithinTheBox) {
    WindowDc dc;
    prepare(dc, dialog_font_);
    // The prompt's text box: 156 x 28 dialog units at 4, 5 in the dialog font.
    const int bx = tav::gdi::dialog_base_width(dialog_font_);
    const int by = tav::gdi::font_height(dialog_font_);
    // Four horizontal units make one base width and eight vertical units one cell height. With 6
    // and 13 the box is {6, 8, 240, 53}: 234 wide and 45 high, room for three lines.
    const Rect box{4 * bx / 4, 5 * by / 8, (4 + 156) * bx / 4, (5 + 28) * by / 8};
    const std::vector<std::string> lines = reference_lines(dc, kPromptText, box.width());
    // With a single line the comparison would pass without any wrapping.
    ASSERT_GT(lines.size(), 1u);
    ASSERT_LE(static_cast<int>(lines.size()) * by, box.height()) << "the prompt's box fits it";
    const std::vector<uint32_t> want = lines_picture(dc, box, lines);

    fill_screen(kCanary);
    tav::gdi::draw_wrapped_text(dc, box, kPromptText, true);
    EXPECT_EQ(snapshot(), want);
    EXPECT_TRUE(tav::covers(box, bounds_of(kRed)));
    EXPECT_EQ(tav::gdi::wrapped_text_height(dc, box.width(), kPromptText, true),
              static_cast<int>(lines.size()) * by);
}

TEST_F(WrapTest, LongWordsBreakAtTheEdgeAndLineFeedsStartLines) {
    struct Case {
        const char* text;
        const char* box_fits;  // the box is as wide as this text
        std::vector<std::string> lines;
    };
    // The lines are spelled out by hand. A break swallows all the blanks around it, as in the
    // third case, and a carriage return before a line feed leaves no trace, while a second line
    // feed makes an empty line. In the last case the long word starts on a line of its own before
    // it is cut.
    const Case cases[] = {
        {"aaaaaaaaaaaa", "aaaaa", {"aaaaa", "aaaaa", "aa"}},
        {"one two three", "one two", {"one two", "three"}},
        {"one two  three", "one two", {"one two", "three"}},
        {"one\ntwo three", "one two three", {"one", "two three"}},
        {"one\r\n\ntwo", "one two", {"one", "", "two"}},
        {"go aaaaaaaaaaaa", "aaaaa", {"go", "aaaaa", "aaaaa", "aa"}},
    };
    WindowDc dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prepare(dc, dialog_font_);
        // Five cells are enough for the longest case, which has four lines, so the bottom edge
        // never cuts the picture.
        const Rect box{8, 4, 8 + width_of(dc, c.box_fits), 4 + 5 * metrics_of(dc).tmHeight};
        const std::vector<uint32_t> want = lines_picture(dc, box, c.lines);
        fill_screen(kCanary);
        tav::gdi::draw_wrapped_text(dc, box, c.text, false);
        EXPECT_EQ(snapshot(), want);
        EXPECT_EQ(tav::gdi::wrapped_text_height(dc, box.width(), c.text, false),
                  static_cast<int>(c.lines.size()) * metrics_of(dc).tmHeight);
    }
}

TEST_F(WrapTest, NothingIsDrawnOutsideTheBox) {
    WindowDc dc;
    prepare(dc, dialog_font_);
    const int cell = metrics_of(dc).tmHeight;
    // With a cell of 13 the box ends at 8 + 13 + 6 = 27, so the second line shows only its top 6
    // rows.
    const Rect box{6, 8, 120, 8 + cell + cell / 2};  // a line and a half
    tav::gdi::draw_wrapped_text(dc, box, kPromptText, true);
    const Rect ink = bounds_of(kRed);
    EXPECT_TRUE(tav::covers(box, ink));
    // The bottom is exclusive: with a cell of 13, at least 22 means ink in row 21 or lower, where
    // the second line begins. An implementation that dropped partly visible lines would fail.
    EXPECT_GE(ink.bottom, box.top + cell + 1) << "the second line is drawn as far as it shows";

    // A box too narrow for any character still moves on, one character a line.
    fill_screen(kCanary);
    // A box without width shows nothing, yet the call must return. The height below proves that
    // each of the three characters took a line.
    tav::gdi::draw_wrapped_text(dc, {6, 8, 6, 80}, "abc", true);
    EXPECT_EQ(count_pixels(kCanary), kWideWidth * kWideHeight);
    EXPECT_EQ(tav::gdi::wrapped_text_height(dc, 0, "abc", true), 3 * cell);
}

TEST_F(TextTest, WithoutFontFilesTextIsMeasuredButNotDrawn) {
    // The dialog font was already created in SetUp, so the change must take effect for existing
    // handles as well. Capturing starts before any text call so that the message is not missed.
    tav::gdi::set_font_directories({"/nonexistent/fonts"});
    ::testing::internal::CaptureStderr();
    WindowDc dc;
    prepare(dc, dialog_font_);
    SetBkMode(dc, OPAQUE);
    // Still reports success, and although the mode is opaque not even the cell is filled.
    EXPECT_TRUE(TextOut(dc, 10, 10, "OK", 2));
    tav::gdi::draw_prefixed_text(dc, 10, 30, "&OK", true);
    tav::gdi::draw_wrapped_text(dc, {10, 50, 60, 90}, kPromptText, true);
    const TEXTMETRIC tm = metrics_of(dc);
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GT(width_of(dc, "OK"), 0);
    EXPECT_EQ(width_of(dc, "OKOK"), 2 * width_of(dc, "OK"));
    EXPECT_GT(tav::gdi::dialog_base_width(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), 0);
    // A second font that also finds no file; it must not repeat the message.
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    EXPECT_TRUE(TextOut(dc, 10, 10, "OK", 2));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_pixels(kCanary), kWidth * kHeight);
    EXPECT_NE(said.find("tavelo:"), std::string::npos);
    // The first and last occurrence being the same means exactly one, as the line above has shown
    // that there is one.
    EXPECT_EQ(said.find("tavelo:"), said.rfind("tavelo:")) << "said once: " << said;
}

TEST_F(TextTest, TextCallsAreTracedWithTheirText) {
    std::vector<std::string> lines;
    // Starts after SetUp, so the creation of dialog_font_ is not among the lines. The vector must
    // outlive the capture, which ends with close().
    tav::trace::capture(&lines);
    // Plain GetDC and ReleaseDC put both calls at known places in the trace.
    const HDC dc = GetDC(kWindow);
    const HFONT font = make_font(-11);
    // Passes four letters with a count of 2: the trace must quote only the counted part, "OK".
    TextOut(dc, 1, 2, "OKAY", 2);
    const DWORD extent = GetTextExtent(dc, "OK", 2);
    ReleaseDC(kWindow, dc);
    tav::trace::close();
    // Handle values are not fixed, so they are read at run time and spliced into the expected
    // lines.
    const std::string h = std::to_string(dc);
    const std::vector<std::string> want = {
        "GetDC(66) = " + h,
        "CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, \"MS Sans Serif\") = " +
            std::to_string(font),
        "TextOut(" + h + ", 1, 2, \"OK\", 2) = 1",
        "GetTextExtent(" + h + ", \"OK\", 2) = " + std::to_string(extent),
        "ReleaseDC(66, " + h + ") = 1",
    };
    // Compares the whole list, so an extra, missing or reordered call fails as well as a wrong
    // argument.
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace tav::testing
