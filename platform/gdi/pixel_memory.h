// The memory that holds the screen's pixels. A large screen is written row after row over
// several megabytes each frame, which with ordinary 4 KiB pages means a page walk for nearly
// every row; so where the system offers them, a large buffer is placed in 2 MiB pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav::gdi {

class PixelMemory {
public:
    PixelMemory() = default;
    ~PixelMemory() { release(); }
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    // Replaces the contents with `count` pixels, all 0.
    void assign_zeroed(size_t count);
    uint32_t* data() { return pixels_; }
    const uint32_t* data() const { return pixels_; }

private:
    void release();

    uint32_t* pixels_ = nullptr;
    void* mapping_ = nullptr;  // what was mapped, when the pixels lie in a mapping of their own
    size_t mapped_bytes_ = 0;
};

}  // namespace tav::gdi
