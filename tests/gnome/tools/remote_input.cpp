// Keys and pointer moves for the tests on GNOME's shell, which takes no input from programs
// but through its remote-desktop service on the session bus: one session of it that lives as
// long as the process (the shell ends a session whose caller leaves the bus). It reads one
// command a line from standard input and answers each with "ok" once the shell has taken it,
// "error ..." otherwise:
//
//   by DX DY      a movement of the pointer by (DX, DY)
//   key KEYSYM    press and release the key of this X keysym (decimal or 0x hexadecimal)
//   desktop       leave the shell's overview (where a session starts) for the desktop, and
//                 wait until the shell says it has left it
//
// The shell drops the first key of a session; the tool sends a harmless one (Shift) as it
// starts, so that the test's own keys all arrive.
#include <gio/gio.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kShell[] = "org.gnome.Shell";
constexpr char kSession[] = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr unsigned kShift = 0xffe1;

struct Remote {
    GDBusConnection* bus = nullptr;
    std::string session;
};

bool call(Remote& r, const char* path, const char* interface, const char* method, GVariant* args,
          GVariant** reply, std::string* error, const char* service = kService) {
    GError* e = nullptr;
    GVariant* result =
        g_dbus_connection_call_sync(r.bus, service, path, interface, method, args, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
    if (!result) {
        *error = e ? e->message : "no answer";
        if (e) g_error_free(e);
        return false;
    }
    if (reply) *reply = result;
    else g_variant_unref(result);
    return true;
}

bool session_call(Remote& r, const char* method, GVariant* args, std::string* error) {
    return call(r, r.session.c_str(), kSession, method, args, nullptr, error);
}

bool key(Remote& r, unsigned keysym, std::string* error) {
    return session_call(r, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE), error) &&
           session_call(r, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE), error);
}

bool start(Remote& r, std::string* error) {
    GError* e = nullptr;
    r.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!r.bus) {
        *error = e ? e->message : "no session bus";
        if (e) g_error_free(e);
        return false;
    }
    // The shell offers the service a moment after it has taken the bus: 20 s at most.
    GVariant* reply = nullptr;
    for (int tries = 0;
         !call(r, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
               "CreateSession", nullptr, &reply, error);
         ++tries) {
        if (tries == 200) return false;
        g_usleep(100000);
    }
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    r.session = path;
    g_variant_unref(reply);
    return session_call(r, "Start", nullptr, error) && key(r, kShift, error);
}

bool overview_active(Remote& r, bool* active, std::string* error) {
    GVariant* reply = nullptr;
    if (!call(r, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
              g_variant_new("(ss)", "org.gnome.Shell", "OverviewActive"), &reply, error, kShell))
        return false;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    *active = g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return true;
}

// The shell shows its overview once its start is over, which may be after the tool has
// started: the tool waits for it (10 s at most) before it leaves it.
bool leave_overview(Remote& r, std::string* error) {
    for (int tries = 0; tries < 500; ++tries) {
        bool active = false;
        if (!overview_active(r, &active, error)) return false;
        if (active) break;
        g_usleep(20000);
    }
    if (!call(r, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
              g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive",
                            g_variant_new_boolean(FALSE)),
              nullptr, error, kShell))
        return false;
    for (int tries = 0; tries < 250; ++tries) {
        bool active = true;
        if (!overview_active(r, &active, error)) return false;
        if (!active) return true;
        g_usleep(20000);
    }
    *error = "the overview is still shown after 5 s";
    return false;
}

bool run_command(Remote& r, const std::string& line, std::string* error) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "by") {
        double dx = 0;
        double dy = 0;
        if (!(in >> dx >> dy)) return *error = "by wants DX DY", false;
        return session_call(r, "NotifyPointerMotionRelative", g_variant_new("(dd)", dx, dy), error);
    }
    if (verb == "key") {
        std::string name;
        in >> name;
        char* end = nullptr;
        const unsigned long keysym = std::strtoul(name.c_str(), &end, 0);
        if (name.empty() || *end) return *error = "key wants a keysym", false;
        return key(r, static_cast<unsigned>(keysym), error);
    }
    if (verb == "desktop") return leave_overview(r, error);
    *error = "unknown command: " + line;
    return false;
}

}  // namespace

int main() {
    Remote remote;
    std::string error;
    if (!start(remote, &error)) {
        std::cout << "error " << error << std::endl;
        return 1;
    }
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        if (run_command(remote, line, &error)) std::cout << "ok" << std::endl;
        else std::cout << "error " << error << std::endl;
    }
    std::string ignored;
    session_call(remote, "Stop", nullptr, &ignored);
    g_object_unref(remote.bus);
    return 0;
}
