// The profile functions on a real file: any bytes as CONTROL.INI, any edit. Reads into buffers
// of every small size stay inside them and end with a zero; a write gives exactly the bytes of
// the edit's splice, or refuses and leaves the file as it was; a file in UTF-16 is never
// written; the value written reads back; and nothing is left beside the file.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "kernel/cp1252.h"
#include "kernel/profile_file.h"
#include "kernel/profile_parse.h"
#include "winapi.h"

namespace {

namespace profile = tav::kernel::profile;

constexpr const char* kFuzzTarget = "profile api";

const std::string& work_dir() {
    static const std::string dir = tav::fuzz::make_work_dir(kFuzzTarget, "profile");
    return dir;
}

const std::string& profile_path() {
    static const std::string path = work_dir() + "/CONTROL.INI";
    return path;
}

std::string read_whole(const std::string& path) {
    std::string bytes;
    CHECK(tav::kernel::profile_file::read(path, &bytes) ==
          tav::kernel::profile_file::ReadStatus::Read);
    return bytes;
}

int entries_in_work_dir() {
    DIR* dir = ::opendir(work_dir().c_str());
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    }
    ::closedir(dir);
    return count;
}

// What a C string can carry of a field: the bytes before its first zero.
std::string c_string(std::string_view field) {
    return std::string(field.substr(0, field.find('\0')));
}

// Reads into a buffer of exactly `size` bytes, so that the sanitizer sees any byte past it.
void read_with_size(const char* section, const char* key, int size) {
    const std::size_t room = size > 0 ? static_cast<std::size_t>(size) : 1;
    const std::unique_ptr<char[]> buffer(new char[room]);
    std::memset(buffer.get(), 'X', room);
    const char* file = profile_path().c_str();
    const int count = GetPrivateProfileString(section, key, "fallback", buffer.get(), size, file);
    if (size <= 0) {
        CHECK(count == 0);
        return;
    }
    CHECK(count >= 0 && count < size);
    CHECK(buffer[static_cast<std::size_t>(count)] == '\0');
    if (section && key) CHECK(std::strlen(buffer.get()) == static_cast<std::size_t>(count));
}

void read_everything(const char* section, const char* key) {
    for (const int size : {-1, 0, 1, 2, 3, 7, 21, 300}) {
        read_with_size(section, key, size);
        read_with_size(section, nullptr, size);
        read_with_size(nullptr, nullptr, size);
    }
    GetPrivateProfileInt(section, key, 7, profile_path().c_str());
}

// A file that starts with a UTF-16 byte-order mark, which the profile functions refuse.
bool is_utf16(std::string_view text) {
    return text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF";
}

bool carried(std::string_view section, std::string_view key) {
    section = profile::trim_blanks(section);
    key = profile::trim_blanks(key);
    return section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
           (key.empty() || (key.front() != ';' && key.front() != '['));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const tav::fuzz::ProfileInput input = tav::fuzz::split_profile_input(data, size);
    const std::string& path = profile_path();
    tav::fuzz::write_whole_file(kFuzzTarget, path, input.text);
    const std::string section = c_string(input.section);
    const std::string key = input.key ? c_string(*input.key) : std::string();
    const std::string value = input.value ? c_string(*input.value) : std::string();
    read_everything(section.c_str(), key.c_str());

    profile::Edit edit{section, std::nullopt, std::nullopt};
    if (input.key) edit.key = key;
    if (input.key && input.value) edit.value = value;
    const profile::EditResult expected = profile::apply_edit(input.text, edit);
    const BOOL written =
        WritePrivateProfileString(section.c_str(), input.key ? key.c_str() : nullptr,
                                  input.key && input.value ? value.c_str() : nullptr, path.c_str());
    const std::string after = read_whole(path);
    if (is_utf16(input.text)) {
        CHECK(!written && after == input.text);
        return 0;
    }
    CHECK(written == (expected.status == profile::EditStatus::Invalid ? FALSE : TRUE));
    if (expected.status == profile::EditStatus::Changed) {
        CHECK(after == expected.text);
    } else {
        CHECK(after == input.text);
    }
    CHECK(entries_in_work_dir() == 1);

    if (written && input.key && input.value && carried(section, key)) {
        char back[4096];
        GetPrivateProfileString(section.c_str(), key.c_str(), "", back, sizeof back, path.c_str());
        const std::string_view wanted = profile::trim_blanks(value).substr(0, sizeof back - 1);
        CHECK(wanted == back);
    }
    read_everything(section.c_str(), key.c_str());
    return 0;
}
