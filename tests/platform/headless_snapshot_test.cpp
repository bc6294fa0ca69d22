// Snapshots: the PNG file holds exactly the framebuffer's pixels.
#include <gtest/gtest.h>

#include "display/headless/headless_snapshot.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::display::headless {
namespace {

TEST(HeadlessSnapshot, EveryPixelReadsBackAsWritten) {
    gdi::Framebuffer screen;
    screen.resize(67, 41);  // odd sizes, so that rows are not a multiple of any alignment
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            // The largest values are 66 * 3 = 198 and 40 * 5 = 200, and x ^ y stays below 128, so
            // no part spills into the next byte. Swapped colours, shifted rows or exchanged axes
            // all show.
            screen.row(y)[x] = static_cast<uint32_t>((x * 3) << 16 | (y * 5) << 8 | (x ^ y));
        }
    }
    testing::TempDir dir;
    std::string error;
    ASSERT_TRUE(write_snapshot(dir.file("s.png").string(), screen, &error)) << error;

    testing::Image image;
    ASSERT_TRUE(testing::read_png(dir.file("s.png"), &image, &error)) << error;
    // The sizes have to be right before the loops below index the image with them.
    ASSERT_EQ(image.width, 67);
    ASSERT_EQ(image.height, 41);
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 67; ++x) ASSERT_EQ(image.at(x, y), screen.at(x, y)) << x << "," << y;
    }
}

TEST(HeadlessSnapshot, NamesTheFileWhenItCannotWrite) {
    gdi::Framebuffer screen;
    screen.resize(2, 2);
    std::string error;
    EXPECT_FALSE(write_snapshot("/nonexistent-dir/s.png", screen, &error));
    // A match at position 0 means the message starts so. The system's own reason follows and is
    // left open.
    EXPECT_EQ(error.rfind("cannot write snapshot '/nonexistent-dir/s.png': ", 0), 0u) << error;

    // Without a resize the framebuffer has no pixels, which is refused with a reason of its own.
    gdi::Framebuffer empty;
    EXPECT_FALSE(write_snapshot("x.png", empty, &error));
    EXPECT_EQ(error, "cannot write snapshot 'x.png': the screen has no pixels");
}

}  // namespace
}  // namespace tav::display::headless
