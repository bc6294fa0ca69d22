// The Windows declarations that the module is written against: types, constants, messages,
// styles, virtual-key codes and calls, with the widths of 16-bit Windows (16-bit handles, a WORD
// wParam, a LONG lParam). The module includes this header and nothing else of the platform; a
// native build replaces it with one that includes the system's own headers.
#ifndef TAVELO_WINAPI_H
#define TAVELO_WINAPI_H

#include <cstdint>

// ---- Calling conventions and pointer qualifiers: meaningful on 16-bit Windows only ----
#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define EXPORT

// ---- Basic types ----
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// int32_t rather than long, which is 64 bits wide on many 64-bit systems; message packing below
// counts on exactly 32.
typedef int32_t LONG;
typedef uint16_t UINT;
// Sixteen bits wide, so a wider flag test can lose its answer on the way in: 0x10000 becomes 0,
// which reads as FALSE. Convert with != 0 first, and test a BOOL against zero rather than against
// TRUE.
typedef int16_t BOOL;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef uint32_t COLORREF;

typedef WORD WPARAM;
// Too narrow for a pointer on a 64-bit host: a plain cast to LPARAM drops the upper half of the
// address.
typedef LONG LPARAM;
typedef LONG LRESULT;

// Every handle is a 16-bit value; 0 is the null handle.
typedef WORD HANDLE;
// The handle types are aliases of one integer type, so the compiler neither notices a window
// passed as a device context nor can overload on the kind of handle.
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;

#ifndef NULL
// Plain 0 converts both to a pointer and to an integer handle; nullptr would not convert to the
// latter.
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Returns a 16-bit BOOL saying whether the message was handled, unlike a window procedure, which
// returns the 32-bit result itself.
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);
// A procedure instance: any exported procedure, cast back to its own type where it is used.
typedef void(CALLBACK* FARPROC)(void);

struct POINT {
    int16_t x;
    int16_t y;
};
typedef POINT* LPPOINT;

// The right and bottom edges lie just outside the rectangle, so a size is a plain difference: {10,
// 20, 110, 70} is 100 wide and 50 high, and its last column is 109.
struct RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};
typedef RECT* LPRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Milliseconds in 32 bits, which wrap after about 49.7 days. Unsigned subtraction still gives
    // the right interval across the wrap: 5 - 0xFFFFFFFB is 10.
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// tmHeight is ascent plus descent and already contains the internal leading; the external leading
// does not count in it. With a height of 16 and an external leading of 1, lines are set 17 apart.
struct TEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
};

// Filled by BeginPaint and handed back to EndPaint. A nonzero fErase means that the background
// still has to be erased by the painter.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// ---- Word packing ----
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
// The cast to DWORD comes before the shift so that a negative LONG brings in zeros, not copies of
// its sign.
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
// The WORD casts keep a negative low half out of the high one: MAKELONG(-1, 2) is 0x0002FFFF,
// where a sign-extended -1 would set all 32 bits. The high half becomes a DWORD before the shift,
// since a WORD would be promoted to a signed int and could overflow.
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) MAKELONG(lo, hi)
// A resource number in a name's place. It points into a block of the platform's that holds no
// text, so that the platform tells numbers from names by more than a pointer's value.
extern "C" char tav_resource_numbers[];
// The WORD cast keeps the offset within 0 to 65535, and the number is the distance from the start
// of the block. The result is a marker, not text to be read.
#define MAKEINTRESOURCE(i) ((LPCSTR)(tav_resource_numbers + (WORD)(i)))
// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each part is cut to a byte, so 256
// counts as 0.
#define RGB(r, g, b) ((COLORREF)((BYTE)(r) | ((WORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))

// ---- Message crackers for the fields whose packing differs between 16- and 32-bit Windows ----
#define GET_WM_COMMAND_ID(wp, lp) ((void)(lp), (int)(wp))
#define GET_WM_COMMAND_HWND(wp, lp) ((void)(wp), (HWND)LOWORD(lp))
#define GET_WM_COMMAND_CMD(wp, lp) ((void)(wp), (int)HIWORD(lp))
// Expands to two arguments, wParam and lParam, and so stands in the place of both in a SendMessage
// or PostMessage call. Parentheses around the whole would turn it into one comma expression.
#define GET_WM_COMMAND_MPS(id, hwnd, cmd) (WPARAM)(id), MAKELPARAM(hwnd, cmd)
#define GET_WM_HSCROLL_CODE(wp, lp) ((void)(lp), (int)(wp))
// The int16_t cast restores the sign of the position: a low word of 0xFFF6 is -10, not 65526.
#define GET_WM_HSCROLL_POS(wp, lp) ((void)(wp), (int)(int16_t)LOWORD(lp))
// The scroll bar's handle is in the high word, whereas WM_COMMAND and WM_ACTIVATE carry theirs in
// the low one.
#define GET_WM_HSCROLL_HWND(wp, lp) ((void)(wp), (HWND)HIWORD(lp))
#define GET_WM_HSCROLL_MPS(code, pos, hwnd) (WPARAM)(code), MAKELPARAM(pos, hwnd)
#define GET_WM_ACTIVATE_STATE(wp, lp) ((void)(lp), (int)(wp))
#define GET_WM_ACTIVATE_HWND(wp, lp) ((void)(wp), (HWND)LOWORD(lp))
#define GET_WM_ACTIVATE_MPS(state, hwnd, minimized) (WPARAM)(state), MAKELPARAM(hwnd, minimized)

// ---- Window messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Makes GetMessage return 0, which ends the usual message loop; it is not dispatched to a window
// procedure.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_USER 0x0400

// ---- Control messages (16-bit numbering: WM_USER-based) ----
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
// Control messages are numbered per class, so BM_GETCHECK, EM_GETSEL and DM_GETDEFID are the same
// 0x0400. The receiving window's class decides the meaning, and sending one to the wrong kind of
// control asks for something else.
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Found in the high word of the DM_GETDEFID answer when the low word holds a default button's
// identifier; it tells that apart from having no default button.
#define DC_HASDEFID 0x534B

// Notification codes carried by WM_COMMAND.
#define BN_CLICKED 0
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- Window styles ----
#define WS_OVERLAPPED 0x00000000L
// The top bit of a DWORD, too large for a LONG as a positive value; hold styles in a DWORD.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER and WS_DLGFRAME together. A caption is present only if (style & WS_CAPTION)
// == WS_CAPTION; a nonzero test also accepts a window with just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The group and tab stop
// meanings belong to controls, the box meanings to windows with a caption.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// 32768 where int has 32 bits, but -32768 once stored in an int16_t, which then no longer compares
// equal to this constant. Compare before narrowing.
#define CW_USEDEFAULT ((int)0x8000)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

// The button kinds are numbers in the low four bits, not flags: BS_AUTORADIOBUTTON (9) contains
// the bits of BS_USERBUTTON (8) and BS_DEFPUSHBUTTON (1). Mask with 0x0F and compare; BS_LEFTTEXT
// is a separate flag above them.
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L

#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

// ---- ShowWindow ----
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

// ---- PeekMessage ----
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ---- GetSystemMetrics ----
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXHSCROLL 21

// ---- Scroll bars ----
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
// This code and SB_THUMBTRACK are the ones whose message carries a thumb position; with the others
// the position field has no meaning.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

// ---- Activation ----
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// ---- System commands ----
// The low four bits of a command are the system's own; SC_MOVE with HTCAPTION in them is a
// drag of the caption with the mouse.
#define SC_SIZE 0xF000
// Mask a received command with 0xFFF0 before comparing: a caption drag arrives as 0xF012, which
// gives 0xF010.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
// What a point of a window is part of, for WM_SETCURSOR.
#define HTERROR (-2)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18

// ---- Message boxes and dialog results ----
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
// The icons are values of one four-bit field, not flags: 0x0030 is also MB_ICONHAND |
// MB_ICONQUESTION. Mask with 0x00F0 and compare.
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_SYSTEMMODAL 0x1000
#define IDOK 1
#define IDCANCEL 2

// ---- Help ----
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003

// ---- Virtual keys ----
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key.
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// Mouse-message key state flags in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- GDI ----
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

// ALTERNATE fills where a ray outwards crosses an odd number of edges, WINDING where the crossings
// counted by direction do not cancel out. They differ only for outlines that overlap themselves.
#define ALTERNATE 1
#define WINDING 2

// A mode is one more than a four-bit truth table, with pen as 1100 and screen as 1010. R2_XORPEN
// is 1100 xor 1010 = 0110, that is 6, plus 1 gives 7; R2_COPYPEN is 1100, 12 plus 1. Zero is
// therefore no mode.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
// Drawing the same shape twice in this mode restores what was on the screen.
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define PS_SOLID 0
#define PS_DOT 2
#define PS_NULL 5

#define FW_NORMAL 400
#define FW_BOLD 700

#define TRANSPARENT 1
#define OPAQUE 2

// ---- KERNEL ----
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// The result is unsigned although the default is an int: a setting of -1 reads as 65535 until it
// is cast to int16_t.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nDefault, LPCSTR lpFileName);
int GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                            LPSTR lpReturnedString, int nSize, LPCSTR lpFileName);
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);
int lstrlen(LPCSTR lpString);
LPSTR lstrcpy(LPSTR lpDest, LPCSTR lpSrc);
// iMaxLength counts the closing NUL, so 8 copies at most 7 characters.
LPSTR lstrcpyn(LPSTR lpDest, LPCSTR lpSrc, int iMaxLength);
int lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

// ---- USER ----
LPSTR AnsiUpper(LPSTR lpString);
LPSTR AnsiLower(LPSTR lpString);
int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...);

BOOL RegisterClass(const WNDCLASS* lpWndClass);
// For a WS_CHILD window hMenu is not a menu but the control's identifier, the number that
// GetDlgItem looks for and WM_COMMAND reports.
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
void UpdateWindow(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hWnd);
void GetClientRect(HWND hWnd, LPRECT lpRect);
void GetWindowRect(HWND hWnd, LPRECT lpRect);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
void InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
void ValidateRect(HWND hWnd, const RECT* lpRect);
// Pair it with EndPaint in the WM_PAINT handler. It also marks the invalid area as valid; a
// handler that does neither this nor ValidateRect is sent WM_PAINT over and over.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage(void);
// Returns before the message is handled, unlike SendMessage, so whatever the parameters refer to
// must outlive the caller.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Comes before DispatchMessage in a loop: it posts the WM_CHAR that belongs to a WM_KEYDOWN, and
// without it windows see keys but no characters.
BOOL TranslateMessage(const MSG* lpMsg);
LONG DispatchMessage(const MSG* lpMsg);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The interval is in milliseconds and ends at 65535, about 65 seconds; 90000 would be cut to
// 24464. Longer waits need counted ticks.
UINT SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT uIDEvent);

void GetCursorPos(LPPOINT lpPoint);
HCURSOR SetCursor(HCURSOR hCursor);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
int GetSystemMetrics(int nIndex);
HWND SetCapture(HWND hWnd);
void ReleaseCapture(void);
// Bit 0x8000 says that the key is down, bit 0x0001 that a toggle key is on. Test the bits, not the
// whole value.
int GetKeyState(int nVirtKey);
void MessageBeep(UINT uType);

// Runs its own message loop and returns only after EndDialog, whose nResult becomes the return
// value.
int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc);
void EndDialog(HWND hDlg, int nResult);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam);
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
void CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD dwData);

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
void GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);

// Each context obtained here goes back through ReleaseDC, while one from BeginPaint goes back
// through EndPaint.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

// ---- GDI ----
HGDIOBJ GetStockObject(int fnObject);
// Returns the object that was selected before. Keep it and select it again before DeleteObject, as
// a pen or brush must not be deleted while a context still uses it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj);
BOOL DeleteObject(HGDIOBJ hObject);
HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor);
HBRUSH CreateSolidBrush(COLORREF crColor);
BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount);
DWORD MoveTo(HDC hdc, int x, int y);
// Draws from the current position up to but not including (x, y), then makes that point the
// current position, so joined segments do not draw a shared corner twice.
BOOL LineTo(HDC hdc, int x, int y);
int SetPolyFillMode(HDC hdc, int iPolyFillMode);
int GetPolyFillMode(HDC hdc);
int SetROP2(HDC hdc, int fnDrawMode);
int GetROP2(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
int SetBkMode(HDC hdc, int iBkMode);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int cbString);
// Width in the low word and height in the high word, to be taken apart with LOWORD and HIWORD.
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int cbString);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
// A positive nHeight asks for the height of the character cell, a negative one for that of the
// characters without internal leading.
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fdwItalic, BYTE fdwUnderline, BYTE fdwStrikeOut, BYTE fdwCharSet,
                 BYTE fdwOutputPrecision, BYTE fdwClipPrecision, BYTE fdwQuality,
                 BYTE fdwPitchAndFamily, LPCSTR lpszFace);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor);
COLORREF GetPixel(HDC hdc, int x, int y);

#endif
