/*
 * Answers help requests by looking up a topic for the help file, the first one or the one with the
 * given number, and showing it in a message box that blocks until closed.
 */
#include "help_viewer.h"

#include <string>

#include "base/help_topics.h"

namespace tav::native {

BOOL ShowHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    // The message box closes before WinHelp returns, so there is nothing left to quit.
    if (uCommand == HELP_QUIT) return TRUE;
    if (uCommand != HELP_CONTEXT && uCommand != HELP_INDEX) return FALSE;
    // HELP_INDEX does not use this number for its lookup, but the failure message below still
    // prints it.
    const unsigned long context = static_cast<unsigned long>(dwData);
    const help::Topic* topic =
        uCommand == HELP_INDEX ? help::first_topic(lpszHelp) : help::find_topic(lpszHelp, context);
    if (!topic) {
        const std::string text = "No help is available for topic " + std::to_string(context) +
                                 " of " + (lpszHelp && *lpszHelp ? lpszHelp : "this help file") +
                                 ".";
        MessageBoxA(hWndMain, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    MessageBoxA(hWndMain, topic->text, topic->title, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

}  // namespace tav::native
