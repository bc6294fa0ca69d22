#include "display/wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tav::display::wayland {
namespace {

void buffer_release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {.release = buffer_release};

}  // namespace

uint64_t buffer_bytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<uint64_t>(width) * 4u * static_cast<uint64_t>(height);
}

std::string buffer_size_refused(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return "a size of " + size + " has no pixels to show";
    if (buffer_bytes(width, height) > kMaxBufferBytes)
        return size + " pixels are more than a Wayland buffer holds (2 GiB)";
    return {};
}

bool make_buffer(wl_shm* shm, int width, int height, ShmBuffer* out) {
    *out = ShmBuffer{};
    if (!buffer_size_refused(width, height).empty()) return false;
    const size_t bytes = buffer_bytes(width, height);
    const int fd = memfd_create("tavelo-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    wl_shm_pool* pool = nullptr;
    if (memory != MAP_FAILED) pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    close(fd);
    if (pool) {
        out->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                                WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
    }
    if (memory != MAP_FAILED) {
        out->pixels = static_cast<uint32_t*>(memory);
        out->bytes = bytes;
    }
    try {
        out->stale.resize(width, height);
    } catch (const std::bad_alloc&) {
        free_buffer(out);
    }
    if (!out->buffer || !out->pixels) {
        free_buffer(out);
        return false;
    }
    out->width = width;
    out->height = height;
    wl_buffer_add_listener(out->buffer, &kBuffer, out);
    return true;
}

void free_buffer(ShmBuffer* b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = ShmBuffer{};
}

bool size_buffer(wl_shm* shm, int width, int height, ShmBuffer* b) {
    if (b->buffer && b->width == width && b->height == height) return true;
    free_buffer(b);
    return make_buffer(shm, width, height, b);
}

ShmBuffer* writable_buffer(wl_shm* shm, ShmBuffer (&buffers)[2], int width, int height,
                           uint64_t now_us) {
    for (ShmBuffer& b : buffers)
        if (b.buffer && (b.width != width || b.height != height)) free_buffer(&b);
    for (ShmBuffer& b : buffers) {
        if (!b.buffer) make_buffer(shm, width, height, &b);
        if (b.buffer && !b.busy) return &b;
    }
    ShmBuffer* oldest =
        buffers[0].busy_since_us <= buffers[1].busy_since_us ? &buffers[0] : &buffers[1];
    if (!oldest->buffer || now_us - oldest->busy_since_us < kHeldTooLongUs) return nullptr;
    free_buffer(oldest);
    return make_buffer(shm, width, height, oldest) ? oldest : nullptr;
}

void hand_over(ShmBuffer* b, uint64_t now_us) {
    b->busy = true;
    b->busy_since_us = now_us;
}

void copy_stale(ShmBuffer* b, const uint32_t* source, int width, int height) {
    b->stale.for_each_rect([&](const Rect& r) {
        const int left = std::max(0, r.left);
        const int right = std::min({r.right, b->width, width});
        const int bottom = std::min({r.bottom, b->height, height});
        for (int y = std::max(0, r.top); y < bottom && left < right; ++y) {
            std::memcpy(b->pixels + static_cast<size_t>(y) * b->width + left,
                        source + static_cast<size_t>(y) * width + left,
                        static_cast<size_t>(right - left) * 4);
        }
    });
    b->stale.clear();
}

}  // namespace tav::display::wayland
