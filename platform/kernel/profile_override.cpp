/*
 * Keeps a process-wide list of substitute profile values and answers lookups from it. Setting an
 * override stores the resolved file name, and a lookup resolves its own name the same way before
 * comparing, so that two spellings which resolve alike meet.
 */
#include "kernel/profile_override.h"

#include <vector>

#include "kernel/cp1252.h"
#include "kernel/profile_file.h"
#include "kernel/profile_parse.h"

namespace tav::kernel {
namespace {

struct Override {
    std::string file;  // as resolved when the override was set
    std::string section;
    std::string key;
    std::string value;
};

// Built on first use, so that it is ready even for a call made during static initialisation.
std::vector<Override>& overrides() {
    static std::vector<Override> all;
    return all;
}

}  // namespace

void override_profile_value(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& value) {
    overrides().push_back({profile_file::resolve(file.c_str()), section, key, value});
}

void clear_profile_overrides() { overrides().clear(); }

std::optional<std::string> profile_override(const char* file, const char* section,
                                            const char* key) {
    // With no overrides set, a lookup ends here and never has to resolve the file name.
    if (!file || !section || !key || overrides().empty()) return std::nullopt;
    const std::string path = profile_file::resolve(file);
    for (const Override& o : overrides()) {
        if (o.file == path && equal_ignoring_case(o.section, profile::trim_blanks(section)) &&
            equal_ignoring_case(o.key, profile::trim_blanks(key)))
            return o.value;
    }
    return std::nullopt;
}

}  // namespace tav::kernel
