#include "display/wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tav::display::wayland {
namespace {

void buffer_release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer = {.release = buffer_release};

}  // namespace

bool make_buffer(wl_shm* shm, int width, int height, ShmBuffer* out) {
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    const int fd = memfd_create("tavelo-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    out->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                            WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    out->pixels = static_cast<uint32_t*>(memory);
    out->bytes = bytes;
    out->width = width;
    out->height = height;
    out->busy = false;
    out->stale.resize(width, height);
    wl_buffer_add_listener(out->buffer, &kBuffer, out);
    return true;
}

void free_buffer(ShmBuffer* b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = ShmBuffer{};
}

void size_buffer(wl_shm* shm, int width, int height, ShmBuffer* b) {
    if (b->buffer && b->width == width && b->height == height) return;
    free_buffer(b);
    make_buffer(shm, width, height, b);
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
