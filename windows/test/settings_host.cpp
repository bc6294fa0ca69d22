// Plays the Screen Saver settings for the tests under Wine: makes a window the way the settings
// page does and starts the saver in it, as a preview ("/p HWND") or as the setup dialog owned by
// it ("/c:HWND", "/c HWND"), and checks from its own side what the saver does there. Each check
// prints one line, "ok   WHAT" or "FAIL WHAT"; the exit status is 1 when any failed.
//
// Usage: settings-host preview SAVER [GO_FILE]
//          With GO_FILE, prints "holding" once the preview is checked and keeps it running until
//          that file exists, then checks that it still runs.
//        settings-host abandoned-preview SAVER
//          The settings' window in a process of their own, which ends without destroying it.
//        settings-host setup SAVER
//        settings-host foreground TITLE
//          Waits until the system's foreground window is the one of that title: exit status 0,
//          or 1 when it did not come to the foreground in time.
//        settings-host icon SAVER
//          The icon in the saver's file, as the settings and the shell find it.
//        settings-host pointer X Y [click]
//          Puts the pointer at a point of the virtual screen, and clicks there with "click", as
//          the system's own input does (for X servers that move no pointer for a test tool).
// SAVER is the saver's path as Windows writes it.
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <shellapi.h>

#include "test_host.h"

namespace {

constexpr DWORD kStartLimit = 20000;  // ms for the saver to show its preview or its dialog
constexpr DWORD kEndLimit = 1000;     // ms for a preview to end once its window is gone
constexpr DWORD kHoldLimit = 60000;   // ms to wait for GO_FILE at most
constexpr DWORD kDialogEndLimit = 10000;

struct Saver {
    PROCESS_INFORMATION process{};
    bool started = false;
};

// Starts a program; with `hOutput`, its standard output goes there.
Saver StartProgram(const std::string& path, const std::string& arguments,
                   HANDLE hOutput = nullptr) {
    Saver saver;
    std::string commandLine = "\"" + path + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (hOutput != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = hOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    saver.started =
        CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, hOutput != nullptr, 0,
                       nullptr, nullptr, &startup, &saver.process) != 0;
    return saver;
}

Saver StartSaver(const std::string& path, const std::string& arguments) {
    return StartProgram(path, arguments);
}

// Waits for the saver to end, answering this window's messages meanwhile; its exit status, or
// STILL_ACTIVE when it runs on.
DWORD WaitForExit(const Saver& saver, DWORD limit) {
    if (!saver.started || !WaitAnswering(saver.process.hProcess, limit)) return STILL_ACTIVE;
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(saver.process.hProcess, &status);
    return status;
}

void EndSaver(Saver& saver) {
    if (!saver.started) return;
    if (WaitForSingleObject(saver.process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(saver.process.hProcess, 99);
    CloseHandle(saver.process.hProcess);
    CloseHandle(saver.process.hThread);
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// ---- The preview ----

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    if (processId != search->processId || !IsWindowVisible(hWnd)) return TRUE;
    search->found = hWnd;
    return FALSE;
}

// The first visible window of the saver's process: among the children of `hParent`, or among
// the top-level windows when `hParent` is null.
HWND FindSaverWindow(const Saver& saver, HWND hParent) {
    WindowSearch search{saver.process.dwProcessId, nullptr};
    if (hParent != nullptr)
        EnumChildWindows(hParent, FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    else EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForSaverWindow(const Saver& saver, HWND hParent) {
    for (DWORD start = GetTickCount(); saver.started && GetTickCount() - start < kStartLimit;) {
        if (HWND hFound = FindSaverWindow(saver, hParent)) return hFound;
        PumpMessages(100, nullptr);
    }
    return nullptr;
}

bool FillsClientArea(HWND hChild, HWND hParent) {
    RECT child{}, client{};
    GetWindowRect(hChild, &child);
    GetClientRect(hParent, &client);
    MapWindowPoints(hParent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return EqualRect(&child, &client) != 0;
}

// Sends the preview what would end the saver: a key, clicks, a long mouse movement.
void SendInput(HWND hPreview) {
    PostMessageA(hPreview, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    PostMessageA(hPreview, WM_MOUSEMOVE, 0, MAKELPARAM(140, 100));
    PostMessageA(hPreview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 50));
    PostMessageA(hPreview, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(70, 50));
    PostMessageA(hPreview, WM_KEYDOWN, 'A', 1);
    PostMessageA(hPreview, WM_ACTIVATE, WA_INACTIVE, 0);
    PumpMessages(1000, nullptr);
}

void WaitForFile(const char* path) {
    for (DWORD start = GetTickCount(); !FileExists(path) && GetTickCount() - start < kHoldLimit;)
        PumpMessages(100, nullptr);
}

int RunPreview(const std::string& saverPath, const char* goFile) {
    HostWindow host = CreateHostWindow(152, 112);
    Saver saver = StartSaver(saverPath, "/p " + std::to_string(WindowNumber(host.hClient)));
    HWND hPreview = WaitForSaverWindow(saver, host.hClient);
    Check("the preview shows a window inside the 152x112 window", hPreview != nullptr);
    if (hPreview != nullptr) {
        Check("the preview's window fills the client area",
              FillsClientArea(hPreview, host.hClient));
        Check("the preview's window is disabled, so the settings keep the mouse",
              !IsWindowEnabled(hPreview));
        SendInput(hPreview);
        Check("input does not end the preview", WaitForExit(saver, 0) == STILL_ACTIVE);
        Check("input shows no window of the preview's own",
              FindSaverWindow(saver, nullptr) == nullptr);
    }
    if (goFile != nullptr) {
        std::printf("holding\n");
        std::fflush(stdout);
        WaitForFile(goFile);
        Check("the preview runs on", WaitForExit(saver, 0) == STILL_ACTIVE &&
                                         FindSaverWindow(saver, host.hClient) == hPreview);
    }
    DWORD destroyed = GetTickCount();
    DestroyWindow(host.hClient);
    DWORD status = WaitForExit(saver, kEndLimit);
    std::string ended = "the preview ends with 0 within a second of its window (" +
                        std::to_string(GetTickCount() - destroyed) + " ms)";
    Check(ended.c_str(), status == 0);
    EndSaver(saver);
    DestroyWindow(host.hTop);
    return CheckStatus();
}

// ---- A preview whose settings end without destroying their window ----

// "window": a window for a preview, its number on the standard output; then it waits to be ended.
int HoldWindow() {
    HostWindow host = CreateHostWindow(152, 112);
    std::printf("%llu\n", static_cast<unsigned long long>(WindowNumber(host.hClient)));
    std::fflush(stdout);
    PumpMessages(kHoldLimit, nullptr);
    return 0;
}

// The settings' window in a process of its own (this program again, "window"): its number.
std::string StartWindowProcess(Saver* settings) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!CreatePipe(&hRead, &hWrite, &inherited, 0)) return "";
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    *settings = StartProgram(self, "window", hWrite);
    CloseHandle(hWrite);
    char number[32] = {};
    DWORD got = 0;
    if (settings->started) ReadFile(hRead, number, sizeof number - 1, &got, nullptr);
    CloseHandle(hRead);
    std::string text(number, got);
    return text.substr(0, text.find_first_not_of("0123456789"));
}

int RunAbandonedPreview(const std::string& saverPath) {
    Saver settings;
    std::string number = StartWindowProcess(&settings);
    Check("the settings' window shows in a process of its own", !number.empty());
    Saver saver = StartSaver(saverPath, "/p " + number);
    auto hHost = reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(std::strtoull(number.c_str(), nullptr, 10)));
    Check("the preview shows inside it",
          !number.empty() && WaitForSaverWindow(saver, hHost) != nullptr);
    if (settings.started) TerminateProcess(settings.process.hProcess, 1);
    Check("the preview ends with 0 within a second of the settings' end",
          WaitForExit(saver, kEndLimit) == 0);
    EndSaver(saver);
    EndSaver(settings);
    return CheckStatus();
}

// ---- The setup dialog ----

bool StartsOver(HWND hDialog, HWND hOwner) {
    RECT dialog{}, owner{};
    GetWindowRect(hDialog, &dialog);
    GetWindowRect(hOwner, &owner);
    POINT topLeft = {dialog.left, dialog.top};
    return PtInRect(&owner, topLeft) != 0;
}

void CheckSetupOwnedBy(const std::string& saverPath, const char* separator) {
    HostWindow host = CreateHostWindow(400, 300);
    std::string option = std::string("/c") + separator;
    std::string arguments = option + std::to_string(WindowNumber(host.hTop));
    Saver saver = StartSaver(saverPath, arguments);
    HWND hDialog = WaitForSaverWindow(saver, nullptr);
    std::string form = option + "HWND";
    Check((form + ": the setup dialog shows").c_str(), hDialog != nullptr);
    if (hDialog != nullptr) {
        Check((form + ": its owner is the settings' window").c_str(),
              GetWindow(hDialog, GW_OWNER) == host.hTop);
        Check((form + ": the owner is disabled while it is up").c_str(),
              !IsWindowEnabled(host.hTop));
        Check((form + ": it is placed over its owner").c_str(), StartsOver(hDialog, host.hTop));
        PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    }
    Check((form + ": Cancel ends it with 0").c_str(), WaitForExit(saver, kDialogEndLimit) == 0);
    Check((form + ": the owner is enabled again").c_str(), IsWindowEnabled(host.hTop) != 0);
    EndSaver(saver);
    DestroyWindow(host.hTop);
}

int RunSetup(const std::string& saverPath) {
    CheckSetupOwnedBy(saverPath, ":");
    CheckSetupOwnedBy(saverPath, " ");
    return CheckStatus();
}

// ---- The icon ----

// The saver's icon group, "ID_APP", in the file loaded as data: a header of three words (the
// last one the number of images), then an entry an image.
WORD* IconGroup(HMODULE hFile) {
    HRSRC hGroup = FindResourceA(hFile, "ID_APP", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    HGLOBAL hData = hGroup != nullptr ? LoadResource(hFile, hGroup) : nullptr;
    return hData != nullptr ? static_cast<WORD*>(LockResource(hData)) : nullptr;
}

// The group's image for `size` must be one of exactly that size, drawn as the saver draws:
// white and black only, with both in good measure.
void CheckIconImage(HMODULE hFile, WORD* group, int size) {
    std::string what = "the icon has a " + std::to_string(size) + "x" + std::to_string(size);
    int id = LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(group), TRUE, size, size,
                                         LR_DEFAULTCOLOR);
    HRSRC hImage =
        id != 0 ? FindResourceA(hFile, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)) : nullptr;
    HGLOBAL hData = hImage != nullptr ? LoadResource(hFile, hImage) : nullptr;
    auto* header = hData != nullptr ? static_cast<BITMAPINFOHEADER*>(LockResource(hData)) : nullptr;
    Check((what + " image of 32-bit pixels").c_str(),
          header != nullptr && header->biWidth == size && header->biHeight == 2 * size &&
              header->biBitCount == 32);
    if (header == nullptr) return;
    HICON hIcon =
        CreateIconFromResourceEx(reinterpret_cast<PBYTE>(header), SizeofResource(hFile, hImage),
                                 TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    Picture picture = DrawIconPicture(hIcon, size);
    int pixels = size * size;
    Check((what + " image in white and black only, both in good measure").c_str(),
          hIcon != nullptr && picture.other == 0 && picture.white > pixels / 5 &&
              picture.black > pixels / 5);
    if (hIcon != nullptr) DestroyIcon(hIcon);
}

int CheckIcon(const std::string& saverPath) {
    HMODULE hFile = LoadLibraryExA(saverPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    WORD* group = hFile != nullptr ? IconGroup(hFile) : nullptr;
    Check("the file holds the icon ID_APP", group != nullptr);
    if (group != nullptr) {
        Check("the icon has four images", group[2] == 4);
        for (int size : {256, 48, 32, 16}) CheckIconImage(hFile, group, size);
    }
    // The shell shows a program's first icon: the file's only one.
    UINT icons = ExtractIconExA(saverPath.c_str(), -1, nullptr, nullptr, 0);
    Check("the icon is the file's only one, the program's icon", icons == 1);
    if (hFile != nullptr) FreeLibrary(hFile);
    return CheckStatus();
}

// ---- The foreground ----

int WaitForForeground(const std::string& title) {
    char text[256] = {};
    for (DWORD start = GetTickCount(); GetTickCount() - start < kStartLimit; Sleep(50)) {
        HWND hForeground = GetForegroundWindow();
        text[0] = '\0';
        if (hForeground != nullptr) GetWindowTextA(hForeground, text, sizeof text);
        if (title == text) return 0;
    }
    std::printf("the foreground window is \"%s\"\n", text);
    return 1;
}

// ---- The pointer ----

// Under Wine, reading the position first makes the system learn where the pointer really is;
// a move to where it wrongly believes the pointer to be would be dropped as no move. The move then
// reaches the X server on its own time, before the program ends.
int MovePointer(int x, int y, bool click) {
    POINT now{};
    GetCursorPos(&now);
    if (!SetCursorPos(x, y)) return 1;
    Sleep(300);
    if (!click) return 0;
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, inputs, sizeof inputs[0]) == 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc >= 2 ? argv[1] : "";
    if (command == "preview" && argc >= 3 && argc <= 4)
        return RunPreview(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "setup" && argc == 3) return RunSetup(argv[2]);
    if (command == "abandoned-preview" && argc == 3) return RunAbandonedPreview(argv[2]);
    if (command == "window" && argc == 2) return HoldWindow();
    if (command == "icon" && argc == 3) return CheckIcon(argv[2]);
    if (command == "foreground" && argc == 3) return WaitForForeground(argv[2]);
    if (command == "pointer" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "click")))
        return MovePointer(std::atoi(argv[2]), std::atoi(argv[3]), argc == 5);
    std::fprintf(stderr,
                 "usage: settings-host preview SAVER [GO_FILE] | abandoned-preview SAVER | "
                 "setup SAVER | icon SAVER | foreground TITLE | pointer X Y [click]\n");
    return 2;
}
