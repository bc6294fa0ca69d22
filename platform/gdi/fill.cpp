// Filling runs of pixels with one value: the rasteriser's hot loop. Compilers do not turn a
// fill with a 32-bit pattern into wide stores at the usual optimisation levels, so it is
// written out with vector stores: AVX2 where the processor has it (asked once), SSE2
// otherwise. Span lengths change from row to row and from frame to frame, so the loops avoid
// data-dependent branches, which would be mispredicted: two overlapping unaligned stores cover
// the ends, one aligned loop the middle, and a span shorter than one vector takes two
// overlapping narrower stores.
#include <algorithm>
#include <cstdint>

#include "gdi/fill.h"

#ifdef TAVELO_WIDE_FILL
#include <immintrin.h>
#endif

namespace tav::gdi {

namespace {

#ifdef TAVELO_WIDE_FILL
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

#endif

}  // namespace

#ifdef TAVELO_WIDE_FILL
__attribute__((target("avx2"))) void fill_pixels_avx2(uint32_t* p, size_t n, uint32_t value) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    if (n < 8) return fill_few_pixels(p, n, value);
    uint32_t* const end = p + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
    // The first 32-byte boundary past p lies within p's first vector. Four vectors a turn while
    // all four end at or before `end`; then the up to three that remain before the last
    // vector, each clamped so as not to pass it. The number of turns, whose end is the branch
    // that prediction misses, varies four times less from span to span.
    auto* a = reinterpret_cast<__m256i*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
    auto* const last = reinterpret_cast<__m256i*>(end - 8);
    for (; a + 3 <= last; a += 4) {
        _mm256_store_si256(a, v);
        _mm256_store_si256(a + 1, v);
        _mm256_store_si256(a + 2, v);
        _mm256_store_si256(a + 3, v);
    }
    _mm256_storeu_si256(std::min(a, last), v);
    _mm256_storeu_si256(std::min(a + 1, last), v);
    _mm256_storeu_si256(std::min(a + 2, last), v);
}

void fill_pixels_sse2(uint32_t* p, size_t n, uint32_t value) {
    if (n < 4) {
        for (; n > 0; --n) *p++ = value;
        return;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    uint32_t* const end = p + n;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), v);
    auto* a = reinterpret_cast<__m128i*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t{15});
    for (; reinterpret_cast<uint32_t*>(a) < end - 4; ++a) _mm_store_si128(a, v);
}

// The whole 64-byte lines inside the run by non-temporal stores, the partial lines at its ends
// by ordinary ones. Non-temporal stores send a whole line to memory without reading it into
// the cache first, which halves the memory traffic of a run that is not in the cache anyway.
__attribute__((target("avx2"))) void stream_pixels_avx2(uint32_t* p, size_t n, uint32_t value) {
    uint32_t* const end = p + n;
    auto* a = reinterpret_cast<__m256i*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t{63});
    auto* const z = reinterpret_cast<__m256i*>(reinterpret_cast<uintptr_t>(end) & ~uintptr_t{63});
    if (a >= z) return fill_pixels_avx2(p, n, value);
    fill_pixels_avx2(p, static_cast<size_t>(reinterpret_cast<uint32_t*>(a) - p), value);
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    for (; a < z; a += 2) {
        _mm256_stream_si256(a, v);
        _mm256_stream_si256(a + 1, v);
    }
    uint32_t* const tail = reinterpret_cast<uint32_t*>(z);
    fill_pixels_avx2(tail, static_cast<size_t>(end - tail), value);
}

void stream_pixels_sse2(uint32_t* p, size_t n, uint32_t value) {
    uint32_t* const end = p + n;
    auto* a = reinterpret_cast<__m128i*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t{63});
    auto* const z = reinterpret_cast<__m128i*>(reinterpret_cast<uintptr_t>(end) & ~uintptr_t{63});
    if (a >= z) return fill_pixels_sse2(p, n, value);
    fill_pixels_sse2(p, static_cast<size_t>(reinterpret_cast<uint32_t*>(a) - p), value);
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; a < z; a += 4) {
        _mm_stream_si128(a, v);
        _mm_stream_si128(a + 1, v);
        _mm_stream_si128(a + 2, v);
        _mm_stream_si128(a + 3, v);
    }
    uint32_t* const tail = reinterpret_cast<uint32_t*>(z);
    fill_pixels_sse2(tail, static_cast<size_t>(end - tail), value);
}

bool have_avx2() { return kHaveAvx2; }
#endif

void stream_pixels(uint32_t* p, size_t n, uint32_t value) {
#ifdef TAVELO_WIDE_FILL
    if (kHaveAvx2) return stream_pixels_avx2(p, n, value);
    return stream_pixels_sse2(p, n, value);
#else
    for (; n > 0; --n) *p++ = value;
#endif
}

void stream_fence() {
#ifdef TAVELO_WIDE_FILL
    _mm_sfence();
#endif
}

void fill_pixels(uint32_t* p, size_t n, uint32_t value) {
#ifdef TAVELO_WIDE_FILL
    if (kHaveAvx2) return fill_pixels_avx2(p, n, value);
    return fill_pixels_sse2(p, n, value);
#else
    for (; n > 0; --n) *p++ = value;
#endif
}

}  // namespace tav::gdi
