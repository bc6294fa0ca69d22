#include "message_names.h"

#include "winapi.h"

namespace tav::trace {
namespace {

struct Named {
    unsigned msg;
    const char* name;
};

// The system's messages below WM_USER. Numbers from WM_USER up belong to a window class of its
// own (BM_GETCHECK, EM_GETSEL and DM_GETDEFID all are WM_USER+0), so they are shown as offsets.
#define NAMED(m) \
    { m, #m }
constexpr Named kMessages[] = {
    NAMED(WM_NULL),          NAMED(WM_CREATE),        NAMED(WM_DESTROY),
    NAMED(WM_MOVE),          NAMED(WM_SIZE),          NAMED(WM_ACTIVATE),
    NAMED(WM_SETFOCUS),      NAMED(WM_KILLFOCUS),     NAMED(WM_ENABLE),
    NAMED(WM_SETREDRAW),     NAMED(WM_SETTEXT),       NAMED(WM_GETTEXT),
    NAMED(WM_GETTEXTLENGTH), NAMED(WM_PAINT),         NAMED(WM_CLOSE),
    NAMED(WM_QUIT),          NAMED(WM_ERASEBKGND),    NAMED(WM_SHOWWINDOW),
    NAMED(WM_CTLCOLOR),      NAMED(WM_ACTIVATEAPP),   NAMED(WM_CANCELMODE),
    NAMED(WM_SETCURSOR),     NAMED(WM_MOUSEACTIVATE), NAMED(WM_NEXTDLGCTL),
    NAMED(WM_SETFONT),       NAMED(WM_GETFONT),       NAMED(WM_NCCREATE),
    NAMED(WM_NCDESTROY),     NAMED(WM_NCACTIVATE),    NAMED(WM_GETDLGCODE),
    NAMED(WM_KEYDOWN),       NAMED(WM_KEYUP),         NAMED(WM_CHAR),
    NAMED(WM_DEADCHAR),      NAMED(WM_SYSKEYDOWN),    NAMED(WM_SYSKEYUP),
    NAMED(WM_SYSCHAR),       NAMED(WM_SYSDEADCHAR),   NAMED(WM_INITDIALOG),
    NAMED(WM_COMMAND),       NAMED(WM_SYSCOMMAND),    NAMED(WM_TIMER),
    NAMED(WM_HSCROLL),       NAMED(WM_VSCROLL),       NAMED(WM_MOUSEMOVE),
    NAMED(WM_LBUTTONDOWN),   NAMED(WM_LBUTTONUP),     NAMED(WM_LBUTTONDBLCLK),
    NAMED(WM_RBUTTONDOWN),   NAMED(WM_RBUTTONUP),     NAMED(WM_RBUTTONDBLCLK),
    NAMED(WM_MBUTTONDOWN),   NAMED(WM_MBUTTONUP),     NAMED(WM_MBUTTONDBLCLK),
};
constexpr Named kFilterBounds[] = {
    NAMED(WM_KEYFIRST),
    NAMED(WM_KEYLAST),
    NAMED(WM_MOUSEFIRST),
    NAMED(WM_MOUSELAST),
};
#undef NAMED

// Private messages of a class (WM_USER up to 0x7FFF); above them lie the registered ones.
constexpr unsigned kLastPrivate = 0x7FFF;

}  // namespace

std::string message_name(unsigned msg) {
    for (const Named& m : kMessages)
        if (m.msg == msg) return m.name;
    if (msg >= WM_USER && msg <= kLastPrivate) {
        return msg == WM_USER ? "WM_USER" : "WM_USER+" + std::to_string(msg - WM_USER);
    }
    return std::to_string(msg);
}

std::string message_filter_name(unsigned bound) {
    if (bound == 0) return "0";
    for (const Named& m : kFilterBounds)
        if (m.msg == bound) return m.name;
    return message_name(bound);
}

}  // namespace tav::trace
