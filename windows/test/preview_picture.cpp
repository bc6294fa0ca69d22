// The preview's picture, read back from the screen. It runs the saver code of tavelo.scr, the
// same objects, with "/p HWND" in a thread of its own beside a 152x112 window of this program's,
// made the way the Screen Saver settings make theirs. The settings start tavelo.scr in a process
// of its own instead (settings_host.cpp starts it so), but Wine shows no drawing of one process
// in another's window, and this is where the pixels can be seen.
// Usage: preview-picture   (prints one line a check; exit status 1 when any failed)
#include <windows.h>

#include <string>

#include "test_host.h"

// The program entry of tavelo.scr, linked in from its own objects.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace {

constexpr DWORD kStartLimit = 10000;  // ms for the first picture
constexpr DWORD kEndLimit = 1000;     // ms for the preview to end once its window is gone

struct SaverRun {
    std::string commandLine;
    int status = -1;
};

DWORD WINAPI RunSaver(LPVOID parameter) {
    auto* run = static_cast<SaverRun*>(parameter);
    run->status = WinMain(GetModuleHandleA(nullptr), nullptr, run->commandLine.data(), SW_SHOW);
    return 0;
}

bool WaitForPicture(HWND hPreview, Picture* picture) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < kStartLimit;) {
        PumpMessages(100, nullptr);
        *picture = ReadPicture(hPreview);
        if (picture->white > 0 && picture->black > 0) return true;
    }
    return false;
}

}  // namespace

int main() {
    HostWindow host = CreateHostWindow(152, 112);
    SaverRun run;
    run.commandLine = "/p " + std::to_string(WindowNumber(host.hClient));
    HANDLE hThread = CreateThread(nullptr, 0, RunSaver, &run, 0, nullptr);
    PumpMessages(1000, nullptr);
    Picture first;
    Check("the preview draws white and black in the 152x112 window",
          WaitForPicture(host.hClient, &first));
    Check("the preview draws nothing but white and black", first.other == 0);
    HWND hPreview = GetWindow(host.hClient, GW_CHILD);
    HICON hIcon = LoadIconA(GetModuleHandleA(nullptr), "ID_APP");
    Check("the saver's window class carries the program's icon",
          hIcon != nullptr && hPreview != nullptr &&
              reinterpret_cast<HICON>(GetClassLongPtrA(hPreview, GCLP_HICON)) == hIcon);
    PumpMessages(1000, nullptr);
    Picture second = ReadPicture(host.hClient);
    Check("the preview's picture changes a second later", second.pixels != first.pixels);
    Check("it is still nothing but white and black", second.other == 0);
    DestroyWindow(host.hClient);
    Check("the preview ends within a second of its window", WaitAnswering(hThread, kEndLimit));
    Check("the preview ends with 0", run.status == 0);
    DestroyWindow(host.hTop);
    return CheckStatus();
}
