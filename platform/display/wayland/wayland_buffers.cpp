/*
 * Makes pixel buffers in shared memory and passes them back and forth with the compositor.
 * writable_buffer picks or makes one of a pair, copy_stale brings its pixels up to date, and
 * hand_over marks it busy until the compositor's release event clears the mark. The listener keeps
 * the ShmBuffer's own address, so the struct must stay in place while its wl_buffer lives.
 */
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

// Even INT32_MAX both ways stays just below 2^64, so the product cannot wrap.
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

// Overwrites `out` without freeing it, so a live buffer goes through free_buffer first, as the
// callers here do.
bool make_buffer(wl_shm* shm, int width, int height, ShmBuffer* out, int scale) {
    *out = ShmBuffer{};
    scale = std::clamp(scale, 1, kMaxScale);
    // At scale 2 a 1920x1080 source gives 3840x2160 device pixels: a stride of 3840 pixels (15360
    // bytes) and 33177600 bytes in all.
    const int64_t device_width = static_cast<int64_t>(width) * scale;
    const int64_t device_height = static_cast<int64_t>(height) * scale;
    if (device_width > INT32_MAX || device_height > INT32_MAX) return false;
    const int stride = static_cast<int>(device_width);
    if (!buffer_size_refused(stride, static_cast<int>(device_height)).empty()) return false;
    const size_t bytes = buffer_bytes(stride, static_cast<int>(device_height));
    const int fd = memfd_create("tavelo-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    wl_shm_pool* pool = nullptr;
    if (memory != MAP_FAILED) pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    // The mapping outlives the descriptor, and libwayland duplicates it for the queued request, so
    // it is closed on every path.
    close(fd);
    if (pool) {
        out->buffer = wl_shm_pool_create_buffer(pool, 0, stride, static_cast<int>(device_height),
                                                stride * 4, WL_SHM_FORMAT_XRGB8888);
        // The protocol keeps the pool's memory until the buffers made from it are gone too.
        wl_shm_pool_destroy(pool);
    }
    // Recorded before the success check, so that free_buffer can unmap it when another step
    // failed.
    if (memory != MAP_FAILED) {
        out->pixels = static_cast<uint32_t*>(memory);
        out->bytes = bytes;
    }
    try {
        out->stale.resize(width, height);
    } catch (const std::bad_alloc&) {
        // This empties both pointers, so the check below returns false; its second free_buffer
        // then finds nothing to do.
        free_buffer(out);
    }
    if (!out->buffer || !out->pixels) {
        free_buffer(out);
        return false;
    }
    out->width = width;
    out->height = height;
    out->scale = scale;
    wl_buffer_add_listener(out->buffer, &kBuffer, out);
    return true;
}

// Takes an empty or half-made buffer too. Once the proxy is destroyed no late release event is
// delivered, so the struct can be reused at once.
void free_buffer(ShmBuffer* b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = ShmBuffer{};
}

bool size_buffer(wl_shm* shm, int width, int height, ShmBuffer* b, int scale) {
    // The stored scale is a clamped one; comparing a raw 20 with the stored 16 would remake the
    // buffer on every call.
    scale = std::clamp(scale, 1, kMaxScale);
    if (b->buffer && b->width == width && b->height == height && b->scale == scale) return true;
    free_buffer(b);
    return make_buffer(shm, width, height, b, scale);
}

ShmBuffer* writable_buffer(wl_shm* shm, ShmBuffer (&buffers)[2], int width, int height,
                           uint64_t now_us, int scale) {
    scale = std::clamp(scale, 1, kMaxScale);
    for (ShmBuffer& b : buffers)
        if (b.buffer && (b.width != width || b.height != height || b.scale != scale))
            free_buffer(&b);
    // The second buffer is made only when the first is busy or could not be made.
    for (ShmBuffer& b : buffers) {
        if (!b.buffer) make_buffer(shm, width, height, &b, scale);
        if (b.buffer && !b.busy) return &b;
    }
    // Here each buffer is busy or unmade. An unmade one has time 0, so it counts as oldest and
    // leads to nullptr. One handed over at 1000000 is still refused at 1400000 and replaced from
    // 1500000 on.
    ShmBuffer* oldest =
        buffers[0].busy_since_us <= buffers[1].busy_since_us ? &buffers[0] : &buffers[1];
    if (!oldest->buffer || now_us - oldest->busy_since_us < kHeldTooLongUs) return nullptr;
    free_buffer(oldest);
    return make_buffer(shm, width, height, oldest, scale) ? oldest : nullptr;
}

void hand_over(ShmBuffer* b, uint64_t now_us) {
    b->busy = true;
    b->busy_since_us = now_us;
}

namespace {

// One row of source pixels into the `scale` rows of the buffer that show it, each pixel
// `scale` times over.
void copy_enlarged(uint32_t* to, const uint32_t* from, int count, int scale, size_t stride) {
    uint32_t* out = to;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < scale; ++k) *out++ = from[i];
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(scale) * 4;
    // Row 0 is already enlarged and serves as the pattern: pixels A B at scale 2 become A A B B,
    // then 16 bytes are copied one stride down.
    for (int k = 1; k < scale; ++k) std::memcpy(to + stride * static_cast<size_t>(k), to, bytes);
}

}  // namespace

void copy_stale(ShmBuffer* b, const uint32_t* source, int width, int height, Point at) {
    b->stale.for_each_rect([&](const Rect& r) {
        // Clips the band to the buffer and to the source placed at `at`, all in unscaled buffer
        // coordinates; an empty result skips the loop.
        const int left = std::max({0, r.left, at.x});
        const int right = std::min({r.right, b->width, at.x + width});
        const int bottom = std::min({r.bottom, b->height, at.y + height});
        const size_t scale = static_cast<size_t>(b->scale);
        const size_t stride = static_cast<size_t>(b->width) * scale;
        for (int y = std::max({0, r.top, at.y}); y < bottom && left < right; ++y) {
            const uint32_t* from = source + static_cast<size_t>(y - at.y) * width + (left - at.x);
            // With width 100 and scale 2 the stride is 200, so y 3 and left 5 start at pixel 3 * 2
            // * 200 + 10 = 1210.
            uint32_t* to = b->pixels + static_cast<size_t>(y) * scale * stride + left * scale;
            if (scale == 1) std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
            else copy_enlarged(to, from, right - left, b->scale, stride);
        }
    });
    b->stale.clear();
}

}  // namespace tav::display::wayland
