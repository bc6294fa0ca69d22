// Plain integer geometry shared by the platform's subsystems: screen rectangles and the small,
// fixed-capacity clip lists that display contexts carry, so that drawing never allocates.
#pragma once

#include <algorithm>

namespace tav {

struct Point {
    int x = 0;
    int y = 0;
};

// A half-open rectangle: it covers columns left..right-1 and rows top..bottom-1.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

inline Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty()) return {};
    return r;
}

// True when `outer` covers all of `inner` (an empty `inner` is covered by anything).
inline bool covers(const Rect& outer, const Rect& inner) {
    return inner.empty() || (inner.left >= outer.left && inner.top >= outer.top &&
                             inner.right <= outer.right && inner.bottom <= outer.bottom);
}

inline Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The parts of the screen that one display context may write: disjoint rectangles in screen
// pixels. The capacity is fixed; a region that would need more rectangles keeps the first ones,
// which can only ever draw less, never outside what is allowed.
struct ClipList {
    static constexpr int kCapacity = 64;
    int count = 0;
    Rect rects[kCapacity];

    void clear() { count = 0; }
    void set(const Rect& r) {
        count = 0;
        add(r);
    }
    void add(const Rect& r) {
        if (!r.empty() && count < kCapacity) rects[count++] = r;
    }
    // Removes `hole` from every rectangle, splitting each into at most four pieces.
    void subtract(const Rect& hole);
    // Keeps only what lies inside `limit`.
    void restrict_to(const Rect& limit);
    Rect bounds() const;
};

inline void ClipList::subtract(const Rect& hole) {
    if (hole.empty()) return;
    ClipList out;
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        Rect cut = intersect(r, hole);
        if (cut.empty()) {
            out.add(r);
            continue;
        }
        out.add({r.left, r.top, r.right, cut.top});
        out.add({r.left, cut.top, cut.left, cut.bottom});
        out.add({cut.right, cut.top, r.right, cut.bottom});
        out.add({r.left, cut.bottom, r.right, r.bottom});
    }
    *this = out;
}

inline void ClipList::restrict_to(const Rect& limit) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        Rect r = intersect(rects[i], limit);
        if (!r.empty()) rects[kept++] = r;
    }
    count = kept;
}

inline Rect ClipList::bounds() const {
    Rect b;
    for (int i = 0; i < count; ++i) b = unite(b, rects[i]);
    return b;
}

}  // namespace tav
