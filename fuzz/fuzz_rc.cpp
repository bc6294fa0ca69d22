// The resource compiler on any script: it either compiles it or reports one error with a place,
// and a compiled script always turns into the same table source. Any other exception, a crash
// or a hang is a finding. The script lies in a directory of its own beside a copy of the
// module's resource.h, so that scripts like the module's own find their header.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "rc/compiler.h"
#include "rc/diagnostics.h"

namespace {

constexpr const char* kFuzzTarget = "rc";

const std::string& work_dir() {
    static const std::string dir = [] {
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/tavelo-fuzz-rc-XXXXXX";
        if (!::mkdtemp(pattern.data())) tav::fuzz::fail(kFuzzTarget, "cannot make a directory");
        std::filesystem::copy_file(TAVELO_SOURCE_DIR "/module/resources/resource.h",
                                   pattern + "/resource.h");
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string script = work_dir() + "/input.rc";
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) tav::fuzz::fail(kFuzzTarget, "cannot write the script");
    }
    const tav::rc::CompileOptions options{TAVELO_SOURCE_DIR "/platform/include/winapi.h"};
    try {
        const tav::rc::ResourceScript compiled = tav::rc::compile_file(script, options);
        const std::string table = tav::rc::generate_table(compiled, "fuzz_table", "input.rc");
        if (table != tav::rc::generate_table(compiled, "fuzz_table", "input.rc")) {
            tav::fuzz::fail(kFuzzTarget, "the same script gave two different tables");
        }
    } catch (const tav::rc::RcError& error) {
        if (error.formatted().find(": error: ") == std::string::npos) {
            tav::fuzz::fail(kFuzzTarget, "an error without form");
        }
    }
    return 0;
}
