// The program's entry on 32- and 64-bit Windows. It stands between the system and the module's
// main function, which is compiled under the name TaveloModuleMain in this build, and supplies
// what the module expects of Windows 3.1 but current Windows does not give: a previous-instance
// handle that tells whether the saver already runs, and an answer to the preview request of the
// Screen Saver settings.
#include <windows.h>

// The module's main function, declared by the system header under its usual name in the
// module's own sources.
extern "C" int WINAPI TaveloModuleMain(HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                       LPSTR lpCmdLine, int nCmdShow);

namespace tav::native {
namespace {

constexpr char kInstanceMutexName[] = "Local\\Tavelo.ScreenSaver.Instance";

// The option letter as the module reads it: the first character of the command line, or the
// second behind "/" or "-". The module's OptionCharacter (module/shell/winmain.cpp) is the rule;
// this copy must agree with it, since the entry answers the requests the module does not know
// (the preview) and hands it every other command line unchanged.
char OptionCharacter(LPCSTR lpCmdLine) {
    if (lpCmdLine[0] == '/' || lpCmdLine[0] == '-') return lpCmdLine[1];
    return lpCmdLine[0];
}

// "/p HWND": the settings ask for a preview inside their own window each time the saver is
// selected in the list. There is no preview yet, and the setup dialog must not open instead.
bool IsPreviewRequest(LPCSTR lpCmdLine) {
    char option = OptionCharacter(lpCmdLine);
    return option == 'p' || option == 'P';
}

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

}  // namespace
}  // namespace tav::native

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine,
                   int nCmdShow) {
    using namespace tav::native;
    if (IsPreviewRequest(lpCmdLine)) return 0;
    return TaveloModuleMain(hInstance, PreviousInstance(hInstance), lpCmdLine, nCmdShow);
}
