#include "gdi/pixel_memory.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#endif

namespace tav::gdi {
namespace {

#ifdef __linux__
constexpr size_t kHugePage = 2 * 1024 * 1024;
// Below this, a buffer fits the processor's page cache of addresses well enough.
constexpr size_t kHugeFrom = 2 * kHugePage;
#endif

PixelSharing g_sharing = PixelSharing::None;

}  // namespace

void share_pixel_memory(PixelSharing sharing) { g_sharing = sharing; }

// A new segment comes zeroed. It is marked for removal at once: it goes when the last process
// that has it attached (this one, the X server) lets go, whatever way this process ends.
bool PixelMemory::assign_shared(size_t bytes) {
#ifdef __linux__
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1)) return false;
    pixels_ = static_cast<uint32_t*>(at);
    shared_id_ = id;
    return true;
#else
    (void)bytes;
    return false;
#endif
}

// A new file comes zeroed too. Its size is sealed, so that a compositor that maps it knows it
// cannot shrink under it (which would fault its reads).
bool PixelMemory::assign_file(size_t bytes) {
#ifdef __linux__
    const int fd = memfd_create("tavelo-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    void* at = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        close(fd);
        return false;
    }
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);  // where sealing is offered
    if (bytes >= kHugeFrom) madvise(at, bytes, MADV_HUGEPAGE);          // advice only
    pixels_ = static_cast<uint32_t*>(at);
    shared_fd_ = fd;
    mapping_ = at;
    mapped_bytes_ = bytes;
    return true;
#else
    (void)bytes;
    return false;
#endif
}

void PixelMemory::assign_zeroed(size_t count, bool shareable) {
    release();
    if (count == 0) return;
    const size_t bytes = count * sizeof(uint32_t);
    if (shareable && g_sharing == PixelSharing::SystemV && assign_shared(bytes)) return;
    if (shareable && g_sharing == PixelSharing::File && assign_file(bytes)) return;
#ifdef __linux__
    if (bytes >= kHugeFrom) {
        // An anonymous mapping comes zeroed. One huge page more than needed leaves room to
        // start on a huge-page boundary, so that every 2 MiB of pixels can be one page.
        const size_t length = bytes + kHugePage;
        void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            const uintptr_t start =
                (reinterpret_cast<uintptr_t>(m) + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
            madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);  // advice only
            mapping_ = m;
            mapped_bytes_ = length;
            pixels_ = reinterpret_cast<uint32_t*>(start);
            return;
        }
    }
#endif
    pixels_ = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!pixels_) throw std::bad_alloc();
}

void PixelMemory::release() {
#ifdef __linux__
    if (shared_id_ >= 0) shmdt(pixels_);
    else if (mapping_) munmap(mapping_, mapped_bytes_);
    if (shared_fd_ >= 0) close(shared_fd_);
#endif
    if (shared_id_ < 0 && !mapping_) std::free(pixels_);
    pixels_ = nullptr;
    shared_id_ = -1;
    shared_fd_ = -1;
    mapping_ = nullptr;
    mapped_bytes_ = 0;
}

}  // namespace tav::gdi
