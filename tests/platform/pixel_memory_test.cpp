// The screen's pixels placed in a file of shared memory for a display that hands the file to
// its server (a Wayland compositor maps it): zeroed, its size sealed, and the same memory that
// the pixels are written to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gdi/pixel_memory.h"

namespace tav::gdi {
namespace {

class SharedPixels : public ::testing::Test {
protected:
    void SetUp() override { share_pixel_memory(PixelSharing::File); }
    void TearDown() override { share_pixel_memory(PixelSharing::None); }
};

TEST_F(SharedPixels, LieInASealedFileThatAnotherMappingSees) {
    // A small screen, and one large enough for the huge-page advice.
    for (const size_t count : {size_t{640 * 480}, size_t{1920 * 1080}}) {
        SCOPED_TRACE(count);
        PixelMemory m;
        m.assign_zeroed(count);
        const int fd = m.shared_fd();
        ASSERT_GE(fd, 0);
        EXPECT_EQ(m.shared_id(), -1);
        struct stat file {};
        ASSERT_EQ(fstat(fd, &file), 0);
        EXPECT_EQ(static_cast<size_t>(file.st_size), count * 4);
        EXPECT_EQ(m.data()[0], 0u);
        EXPECT_EQ(m.data()[count - 1], 0u);
        EXPECT_NE(fcntl(fd, F_GET_SEALS) & F_SEAL_SHRINK, 0);
        EXPECT_NE(ftruncate(fd, 0), 0) << "the file could shrink under its reader";
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a child would inherit the screen";

        void* other = mmap(nullptr, count * 4, PROT_READ, MAP_SHARED, fd, 0);
        ASSERT_NE(other, MAP_FAILED);
        m.data()[count - 1] = 0x00123456;
        EXPECT_EQ(static_cast<const uint32_t*>(other)[count - 1], 0x00123456u);
        munmap(other, count * 4);
    }
}

TEST_F(SharedPixels, OnlyTheShareableAreShared) {
    PixelMemory own;
    own.assign_zeroed(100, /*shareable=*/false);
    EXPECT_EQ(own.shared_fd(), -1);
    share_pixel_memory(PixelSharing::None);
    PixelMemory plain;
    plain.assign_zeroed(100);
    EXPECT_EQ(plain.shared_fd(), -1);
    EXPECT_EQ(plain.data()[99], 0u);
}

}  // namespace
}  // namespace tav::gdi
