// The memory that holds the screen's pixels. A large screen is written row after row over
// several megabytes each frame, which with ordinary 4 KiB pages means a page walk for nearly
// every row; so where the system offers them, a large buffer is placed in 2 MiB pages. When the
// display asks for it (share_pixel_memory), the pixels are placed in memory that a display
// server can read them from without a copy instead: a System V shared memory segment for X, or
// an anonymous file (memfd) whose descriptor a Wayland compositor maps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav::gdi {

enum class PixelSharing : uint8_t {
    None,
    SystemV,  // a segment with an id (shared_id)
    File,     // an anonymous file with a descriptor (shared_fd), sealed at its size
};

class PixelMemory {
public:
    PixelMemory() = default;
    ~PixelMemory() { release(); }
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    // Replaces the contents with `count` pixels, all 0; in shared memory only when `shareable`
    // and the display asked for it.
    void assign_zeroed(size_t count, bool shareable = true);
    uint32_t* data() { return pixels_; }
    const uint32_t* data() const { return pixels_; }
    // The shared memory segment that holds the pixels, or -1.
    int shared_id() const { return shared_id_; }
    // The descriptor of the file that holds the pixels (from its first byte), or -1; it stays
    // ours: a user that keeps it longer duplicates it.
    int shared_fd() const { return shared_fd_; }

private:
    bool assign_shared(size_t bytes);
    bool assign_file(size_t bytes);
    void release();

    uint32_t* pixels_ = nullptr;
    int shared_id_ = -1;
    int shared_fd_ = -1;
    void* mapping_ = nullptr;  // what was mapped, when the pixels lie in a mapping of their own
    size_t mapped_bytes_ = 0;
};

// How pixel memory assigned from now on is to be shared (where the system offers that kind);
// set by a display that can show a shared framebuffer without copying it.
void share_pixel_memory(PixelSharing sharing);

}  // namespace tav::gdi
