// The Wine prefix that every Windows test starts from. Booting a prefix takes Wine some fifteen
// seconds and makes over a gigabyte of files, so it is booted once, into a folder of the test
// build's own, and each test takes a copy: hard links to its files, except for the registry,
// which Wine rewrites and which each copy gets as its own files. Tests that run side by side
// take turns at booting it through a lock, so that only the first one boots.
#pragma once

#include <filesystem>
#include <string>

namespace tav::testing {

// Makes `copy` a prefix of its own, booted from the shared one; false with a reason when the
// shared one cannot be made.
bool copy_booted_prefix(const std::filesystem::path& copy, std::string* error);

}  // namespace tav::testing
