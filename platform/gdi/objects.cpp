#include "gdi/objects.h"

#include <algorithm>
#include <array>

#include "base/trace.h"
#include "gdi/framebuffer.h"

namespace tav::gdi {
namespace {

// Handle layout: the kind in the top four bits, a generation in the next four, the slot in
// the low eight. The stock objects take the first slots of their kind, with generation 0.
constexpr int kSlots = 256;
constexpr uint16_t kPenBase = 0xA000;
constexpr uint16_t kBrushBase = 0xB000;
constexpr uint16_t kFontBase = 0xC000;

// Creation requests ever made, never reset: the benchmarks compare counts.
uint64_t g_created = 0;

template <class T>
class ObjectTable {
public:
    ObjectTable(uint16_t base, int stock_count) : base_(base), stock_count_(stock_count) {
        next_ = stock_count;
    }

    HGDIOBJ set_stock(int slot, const T& value) {
        slots_[slot] = {true, 0, value};
        return handle_of(slot);
    }

    // Slots are handed out round-robin, so a freed slot is not reused at once.
    HGDIOBJ add(const T& value) {
        ++g_created;  // a request counts even when the table is full
        for (int tries = 0; tries < kSlots - stock_count_; ++tries) {
            int slot = next_;
            next_ = next_ + 1 < kSlots ? next_ + 1 : stock_count_;
            if (slots_[slot].used) continue;
            slots_[slot].used = true;
            slots_[slot].value = value;
            return handle_of(slot);
        }
        return 0;
    }

    T* find(HGDIOBJ handle) {
        int slot = slot_of(handle);
        return slot >= 0 ? &slots_[slot].value : nullptr;
    }

    // Counts a context's hold on a created object; false when the handle names none here.
    bool add_selection(HGDIOBJ handle, int step) {
        int slot = slot_of(handle);
        if (slot < stock_count_) return false;
        slots_[slot].selections = std::max(0, slots_[slot].selections + step);
        return true;
    }

    bool selected(HGDIOBJ handle) const {
        int slot = slot_of(handle);
        return slot >= 0 && slots_[slot].selections > 0;
    }

    bool is_stock(HGDIOBJ handle) const {
        int slot = slot_of(handle);
        return slot >= 0 && slot < stock_count_;
    }

    void remove(HGDIOBJ handle) {
        int slot = slot_of(handle);
        if (slot < stock_count_) return;
        slots_[slot].used = false;
        slots_[slot].selections = 0;
        slots_[slot].generation = static_cast<uint8_t>((slots_[slot].generation + 1) & 0xF);
    }

    void remove_created() {
        for (int slot = stock_count_; slot < kSlots; ++slot) {
            if (slots_[slot].used) remove(handle_of(slot));
        }
        next_ = stock_count_;
    }

private:
    struct Slot {
        bool used = false;
        uint8_t generation = 0;
        T value{};
        int selections = 0;  // how many live contexts have the object selected
    };

    HGDIOBJ handle_of(int slot) const {
        return static_cast<HGDIOBJ>(base_ | (slots_[slot].generation << 8) | slot);
    }
    // The slot that a handle names, or -1 when it names no live object of this kind.
    int slot_of(HGDIOBJ handle) const {
        if ((handle & 0xF000) != base_) return -1;
        int slot = handle & 0xFF;
        const Slot& s = slots_[slot];
        if (!s.used || s.generation != ((handle >> 8) & 0xF)) return -1;
        return slot;
    }

    uint16_t base_;
    int stock_count_;
    int next_;
    std::array<Slot, kSlots> slots_{};
};

struct Tables {
    ObjectTable<Brush> brushes{kBrushBase, 6};
    ObjectTable<Pen> pens{kPenBase, 3};
    ObjectTable<int> fonts{kFontBase, 6};
    std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> stock{};  // by GetStockObject id

    Tables() {
        const uint32_t brush_colours[] = {RGB(255, 255, 255), RGB(192, 192, 192),
                                          RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
        for (int id = WHITE_BRUSH; id <= BLACK_BRUSH; ++id) {
            stock[id] = brushes.set_stock(id, {false, pixel_from_colorref(brush_colours[id])});
        }
        stock[NULL_BRUSH] = brushes.set_stock(5, {true, 0});
        stock[WHITE_PEN] = pens.set_stock(0, {PenStyle::Solid, 1, 0xFFFFFF});
        stock[BLACK_PEN] = pens.set_stock(1, {PenStyle::Solid, 1, 0x000000});
        stock[NULL_PEN] = pens.set_stock(2, {PenStyle::Null, 1, 0});
        const int font_ids[] = {OEM_FIXED_FONT, ANSI_FIXED_FONT,     ANSI_VAR_FONT,
                                SYSTEM_FONT,    DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT};
        for (int slot = 0; slot < 6; ++slot) {
            stock[font_ids[slot]] = fonts.set_stock(slot, font_ids[slot]);
        }
    }
};

Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

const Pen* find_pen(HGDIOBJ handle) { return tables().pens.find(handle); }
const Brush* find_brush(HGDIOBJ handle) { return tables().brushes.find(handle); }
bool is_font(HGDIOBJ handle) { return tables().fonts.find(handle) != nullptr; }

HFONT create_font_object(int payload) { return tables().fonts.add(payload); }

bool font_payload(HFONT handle, int* payload) {
    const int* p = tables().fonts.find(handle);
    if (p && payload) *payload = *p;
    return p != nullptr;
}

HGDIOBJ stock_object(int id) {
    if (id < 0 || id >= static_cast<int>(tables().stock.size())) return 0;
    return tables().stock[id];
}

bool is_stock_object(HGDIOBJ handle) {
    Tables& t = tables();
    return t.pens.is_stock(handle) || t.brushes.is_stock(handle) || t.fonts.is_stock(handle);
}

uint64_t created_object_count() { return g_created; }

namespace {

void add_selection(HGDIOBJ handle, int step) {
    Tables& t = tables();
    if (!t.pens.add_selection(handle, step) && !t.brushes.add_selection(handle, step))
        t.fonts.add_selection(handle, step);
}

bool selected_anywhere(HGDIOBJ handle) {
    Tables& t = tables();
    return t.pens.selected(handle) || t.brushes.selected(handle) || t.fonts.selected(handle);
}

}  // namespace

void count_selection(HGDIOBJ handle) { add_selection(handle, 1); }
void count_release(HGDIOBJ handle) { add_selection(handle, -1); }

void reset_objects() {
    Tables& t = tables();
    t.pens.remove_created();
    t.brushes.remove_created();
    t.fonts.remove_created();
}

}  // namespace tav::gdi

HGDIOBJ GetStockObject(int fnObject) {
    tav::trace::Call t("GetStockObject");
    t.num(fnObject);
    return t.ret(tav::gdi::stock_object(fnObject));
}

HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor) {
    tav::trace::Call t("CreatePen");
    t.num(fnPenStyle).num(nWidth).num(crColor);
    using tav::gdi::PenStyle;
    PenStyle style;
    switch (fnPenStyle) {
        case PS_SOLID: style = PenStyle::Solid; break;
        case PS_DOT: style = PenStyle::Dot; break;
        case PS_NULL: style = PenStyle::Null; break;
        default: return t.ret(HPEN{0});
    }
    tav::gdi::Pen pen{style, nWidth, tav::gdi::pixel_from_colorref(crColor)};
    return t.ret(tav::gdi::tables().pens.add(pen));
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
    tav::trace::Call t("CreateSolidBrush");
    t.num(crColor);
    tav::gdi::Brush brush{false, tav::gdi::pixel_from_colorref(crColor)};
    return t.ret(tav::gdi::tables().brushes.add(brush));
}

// Stock objects are never deleted, and the call reports success as Windows does. An object
// that a live context has selected is kept and the call fails, so no context ever points at a
// deleted object.
BOOL DeleteObject(HGDIOBJ hObject) {
    tav::trace::Call t("DeleteObject");
    t.num(hObject);
    using namespace tav::gdi;
    if (is_stock_object(hObject)) return t.ret(BOOL{TRUE});
    if (selected_anywhere(hObject)) return t.ret(BOOL{FALSE});
    Tables& tb = tables();
    if (tb.pens.find(hObject)) {
        tb.pens.remove(hObject);
    } else if (tb.brushes.find(hObject)) {
        tb.brushes.remove(hObject);
    } else if (tb.fonts.find(hObject)) {
        tb.fonts.remove(hObject);
    } else {
        return t.ret(BOOL{FALSE});
    }
    return t.ret(BOOL{TRUE});
}
