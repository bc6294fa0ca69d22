#include "windows/wine_prefix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "support/temp_dir.h"
#include "x11/x11_session.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

// The environment of every Wine tool here: no Mono or Gecko (without this, booting asks whether
// to download them) and no debug output.
std::vector<std::string> boot_env(const fs::path& prefix) {
    return {"WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY"};
}

bool run(const std::vector<std::string>& argv, const fs::path& prefix, const fs::path& log,
         milliseconds limit, std::string* error) {
    Process tool(argv, boot_env(prefix), log);
    std::optional<int> status = tool.wait(limit);
    if (status == 0) return true;
    *error = argv[0] + " " + (argv.size() > 1 ? argv[1] : "") +
             (status ? " ended with " + std::to_string(*status) : " did not end in time") + ":\n" +
             read_file(log);
    return false;
}

std::string wine_version() {
    const fs::path out =
        fs::temp_directory_path() / ("tavelo-wine-version-" + std::to_string(getpid()));
    Process version({"wine", "--version"}, {}, out);
    version.wait(milliseconds(10000));
    std::string text = read_file(out);
    std::error_code ignored;
    fs::remove(out, ignored);
    return text;
}

// Boots the prefix without a display, so that no window of its own set-up is left about, and
// with unmanaged windows, which close without waiting for a window manager that is not there.
bool boot(const fs::path& prefix, std::string* error) {
    const fs::path log = prefix.parent_path() / "boot.log";
    return run({"wineboot", "-i"}, prefix, log, milliseconds(180000), error) &&
           run({"wineserver", "-w"}, prefix, log, milliseconds(60000), error) &&
           run({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d",
                "N", "/f"},
               prefix, log, milliseconds(60000), error) &&
           run({"wineserver", "-w"}, prefix, log, milliseconds(60000), error);
}

// The shared prefix, booted when it is missing or was booted by another version of Wine.
bool ensure_booted(const fs::path& cache, std::string* error) {
    std::error_code failed;
    fs::create_directories(cache, failed);
    const int lock = open((cache / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        *error = "cannot lock " + (cache / "lock").string();
        if (lock >= 0) close(lock);
        return false;
    }
    const std::string version = wine_version();
    const fs::path prefix = cache / "prefix";
    bool ok = read_file(cache / "booted") == version && fs::exists(prefix / "system.reg");
    if (!ok) {
        fs::remove(cache / "booted", failed);
        fs::remove_all(prefix, failed);
        ok = boot(prefix, error);
        if (ok) {
            std::ofstream(cache / "booted") << version;
        }
    }
    close(lock);
    return ok;
}

}  // namespace

bool copy_booted_prefix(const fs::path& copy, std::string* error) {
    const fs::path cache = TAVELO_WINE_PREFIX_CACHE;
    if (!ensure_booted(cache, error)) return false;
    const fs::path shared = cache / "prefix";
    std::error_code failed;
    fs::copy(shared, copy,
             fs::copy_options::recursive | fs::copy_options::create_hard_links |
                 fs::copy_options::copy_symlinks,
             failed);
    for (const char* registry : {"system.reg", "user.reg", "userdef.reg"}) {
        if (failed) break;
        fs::remove(copy / registry, failed);
        if (!failed) fs::copy_file(shared / registry, copy / registry, failed);
    }
    if (failed) *error = "cannot copy the booted prefix: " + failed.message();
    return !failed;
}

}  // namespace tav::testing
