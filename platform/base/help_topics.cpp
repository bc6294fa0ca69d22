/*
 * Looks up help text in a constant table by linear search: both lookups pass the caller's file
 * name through one comparison and return a pointer into the table, which stays valid for the whole
 * run and is not the caller's to free.
 */
#include "help_topics.h"

#include <cctype>
#include <cstring>

namespace tav::help {
namespace {

// File names here must be in capitals, because same_file raises only the caller's letters. Among
// topics of one file, the first listed is the one first_topic returns.
constexpr Topic kTopics[] = {
    {"CONTROL.HLP", 9000, "Changing the Screen Saver Password",
     "A password keeps the screen saver running until someone types it, so that a passer-by "
     "cannot clear the screen with a key or the mouse.\n"
     "\n"
     "To set or change the password:\n"
     "1. In the screen saver's Setup dialog, check Password Protected, and then choose Set "
     "Password.\n"
     "2. If a password is already set, type it in the Old Password box.\n"
     "3. Type the new password in the New Password box, and type it once more in the Retype "
     "New Password box.\n"
     "4. Choose OK. The new password is saved at once, even if you then cancel the Setup "
     "dialog.\n"
     "\n"
     "A password can be up to 20 characters long. Capital and small letters count as the same: "
     "Secret, SECRET and secret are one password. A single space cannot be a password.\n"
     "\n"
     "To remove the password, type the old one and leave both new password boxes empty. To "
     "stop asking for the password without removing it, clear Password Protected in the Setup "
     "dialog and choose OK.\n"
     "\n"
     "While the screen saver runs with protection on, any key or mouse movement brings up a "
     "box that asks for the password. Type it and choose OK to return to your work; choose "
     "Cancel to leave the screen saver running.\n"
     "\n"
     "The password is no lock: anyone who can read CONTROL.INI, or end the program, can get "
     "past it. Do not use a password that you use anywhere else."},
};

// The name without a directory, compared without regard to letter case.
bool same_file(const char* wanted, const char* name) {
    if (!wanted) return false;
    // Each separator moves the start just past it, so the last one wins: "C:\WINDOWS\control.hlp"
    // leaves "control.hlp". A path that ends in a separator leaves an empty name.
    for (const char* p = wanted; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') wanted = p + 1;
    size_t n = std::strlen(name);
    // Equal lengths keep the loop below inside both strings and stop a mere prefix from matching.
    if (std::strlen(wanted) != n) return false;
    // The cast matters where char is signed: toupper is undefined for negative values other than
    // EOF.
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(wanted[i])) != name[i]) return false;
    return true;
}

}  // namespace

const Topic* find_topic(const char* file, unsigned long context) {
    for (const Topic& t : kTopics)
        if (t.context == context && same_file(file, t.file)) return &t;
    return nullptr;
}

const Topic* first_topic(const char* file) {
    // The context number plays no part here, so table order decides.
    for (const Topic& t : kTopics)
        if (same_file(file, t.file)) return &t;
    return nullptr;
}

}  // namespace tav::help
