// The command lines that the system and the Screen Saver settings give a saver: "/s" to run it,
// "/c" or "/c:HWND" or "/c HWND" for the setup dialog (owned by that window), "/p HWND" or
// "/p:HWND" for a preview inside that window, the window written as a decimal number.
#ifndef TAVELO_COMMAND_LINE_H
#define TAVELO_COMMAND_LINE_H

#include <windows.h>

namespace tav::native {

struct SaverCommand {
    char option;  // the option letter as written, or '\0' for an empty command line
    HWND window;  // the window behind the letter; null when there is none or it is no number
};

SaverCommand ParseSaverCommand(LPCSTR lpCmdLine);

}  // namespace tav::native

#endif
