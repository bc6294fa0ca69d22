// tavelo-rc: compiles a resource script into a C++ source that defines the module's resource
// table. Usage: tavelo-rc --windows-header PATH --table NAME -o OUT.cpp INPUT.rc
// Every error is printed as FILE:LINE: error: message, and leaves no output file behind.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler.h"

namespace {

struct Arguments {
    std::string windows_header;
    std::string table;
    std::string output;
    std::string input;
};

constexpr const char* kUsage =
    "usage: tavelo-rc --windows-header PATH --table NAME -o OUT.cpp INPUT.rc\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tavelo-rc: error: %s\n%s", message.c_str(), kUsage);
    return 1;
}

// Returns an empty text when the arguments are complete, else what is wrong with them.
std::string parse_arguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string* value = arg == "--windows-header" ? &args.windows_header
                             : arg == "--table"        ? &args.table
                             : arg == "-o"             ? &args.output
                                                       : nullptr;
        if (value != nullptr) {
            if (i + 1 >= argc) return arg + " needs a value";
            *value = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option '" + arg + "'";
        } else if (args.input.empty()) {
            args.input = arg;
        } else {
            return "more than one input file";
        }
    }
    if (args.input.empty()) return "no input file";
    if (args.output.empty()) return "no output file (-o)";
    if (args.table.empty()) return "no table name (--table)";
    if (!tav::rc::is_cpp_identifier(args.table)) return "'" + args.table + "' is no C++ name";
    return {};
}

// Writes through a temporary file, so that an interrupted run leaves no half-written source.
bool write_atomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string problem = parse_arguments(argc, argv, args);
    if (!problem.empty()) return fail(problem);

    std::error_code ignored;
    try {
        tav::rc::CompileOptions options{args.windows_header};
        tav::rc::ResourceScript script = tav::rc::compile_file(args.input, options);
        std::string source_name = std::filesystem::path(args.input).filename().string();
        std::string text = tav::rc::generate_table(script, args.table, source_name);
        if (write_atomically(args.output, text)) return 0;
        std::fprintf(stderr, "%s: error: cannot write the output file\n", args.output.c_str());
    } catch (const tav::rc::RcError& error) {
        std::fprintf(stderr, "%s\n", error.formatted().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavelo-rc: error: %s\n", error.what());
    }
    // A stale output from an earlier run must not pass for the result of this one.
    std::filesystem::remove(args.output, ignored);
    return 1;
}
