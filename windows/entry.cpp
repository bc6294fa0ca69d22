// The program's entry on 32- and 64-bit Windows. It stands between the system and the module's
// main function, which is compiled under the name TaveloModuleMain in this build, and supplies
// what the module expects of Windows 3.1 but current Windows does not give: a previous-instance
// handle that tells whether the saver already runs, the preview that the Screen Saver settings
// ask for, and the owner of the setup dialog that they name.
#include <windows.h>

#include "command_line.h"
#include "module_dialog.h"
#include "saver_window.h"
#include "user_profile.h"

// The module's main function, declared by the system header under its usual name in the
// module's own sources.
extern "C" int WINAPI TaveloModuleMain(HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                       LPSTR lpCmdLine, int nCmdShow);

namespace tav::native {
namespace {

constexpr char kInstanceMutexName[] = "Local\\Tavelo.ScreenSaver.Instance";
// The one setting that a preview reads: the speed, in the profile key of the module's settings.
constexpr char kSpeedKey[] = "Speed";

// Windows 3.1 handed a task the instance of a running copy of the same module. Every process now
// gets a null previous instance, so a named mutex tells instead: its first creator owns the name
// until the process ends, and a later start finds it there. A later start is given its own
// instance handle as the previous one, which is what the module tests: non-zero.
HINSTANCE PreviousInstance(HINSTANCE hInstance) {
    // The handle stays open for the whole run on purpose; the system closes it at exit.
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    if (hMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) return hInstance;
    return nullptr;
}

// "/p HWND": the module's saver runs inside that window until the window is destroyed. A
// preview is no instance of the saver: it takes no instance lock, so that it neither stops nor
// is stopped by a saver on the full screen. Without a window to draw in it ends at once with 1,
// as the saver does when it cannot make its window.
int RunPreview(HINSTANCE hInstance, HWND hHost, int nCmdShow) {
    if (hHost == nullptr || !IsWindow(hHost)) return 1;
    LimitProfileToKey(kSpeedKey);
    BeginPreview(hHost);
    char saverCommand[] = "/s";
    return TaveloModuleMain(hInstance, nullptr, saverCommand, nCmdShow);
}

}  // namespace
}  // namespace tav::native

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine,
                   int nCmdShow) {
    using namespace tav::native;
    SaverCommand command = ParseSaverCommand(lpCmdLine);
    switch (command.option) {
        case 'p':
        case 'P': return RunPreview(hInstance, command.window, nCmdShow);
        case 'c':
        case 'C':
            if (command.window != nullptr && IsWindow(command.window))
                SetSetupDialogOwner(command.window);
            break;
    }
    return TaveloModuleMain(hInstance, PreviousInstance(hInstance), lpCmdLine, nCmdShow);
}
