#!/usr/bin/env bash
# Builds zlib, libpng and FreeType for WebAssembly from Debian's own source packages, into a
# prefix that later runs reuse: build-web/deps/prefix (or $1). Emscripten's ports of these
# libraries download their sources at build time; Debian's source packages come from the same
# archive that the system installs from, at pinned versions whose .dsc files are checked here.
#
# The sources are fetched with a private apt state (lists, cache and sources.list of its own
# under build-web/deps/apt): the system's apt configuration and lists stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
deps="$PWD/build-web/deps"
prefix="${1:-$deps/prefix}"

# The versions and the SHA-256 of their .dsc files; the .dsc in turn lists the checksums of
# every tarball, which dpkg-source checks when it unpacks them.
pins=(
    "zlib      1:1.2.13.dfsg-1         3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8"
    "libpng1.6 1.6.39-2+deb12u5        7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188"
    "freetype  2.12.1+dfsg-5+deb12u4   eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389"
)
stamp="$prefix/.tavelo-deps"
wanted="$(printf '%s\n' "${pins[@]}" | tr -s ' \n' ' ')"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    exit 0
fi

say() { echo "web-libs: $*" >&2; }

# Each step's own output goes to a log of its own, shown when the step fails.
logs="$deps/logs"
quietly() {  # quietly NAME COMMAND...
    local log="$logs/$1.log"
    shift
    mkdir -p "$logs"
    if ! "$@" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        say "failed; the whole output is in $log"
        exit 1
    fi
}

apt_dir="$deps/apt"
apt_opts=(-o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")

# The deb-src line for the Debian archive that the system's own lists come from, for this
# release's main suite.
write_sources_list() {
    # shellcheck disable=SC1091
    . /etc/os-release
    local uri
    uri="$(apt-get indextargets --format '$(REPO_URI) $(LABEL) $(RELEASE)' 'Identifier: Packages' |
           awk -v suite="$VERSION_CODENAME" '$2 == "Debian" && $3 == suite { print $1; exit }')"
    if [ -z "$uri" ]; then
        say "the system's apt sources name no Debian archive for '$VERSION_CODENAME'"
        exit 1
    fi
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "deb-src [signed-by=$keyring] $uri $VERSION_CODENAME main" >"$apt_dir/sources.list"
}

fetch_sources() {
    rm -rf "$apt_dir" "$deps/src" "$logs"
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none" \
             "$deps/src"
    write_sources_list
    say "fetching the source lists"
    apt-get "${apt_opts[@]}" -qq update
    local pin name version sum dsc
    for pin in "${pins[@]}"; do
        read -r name version sum <<<"$pin"
        dsc="${name}_${version#*:}.dsc"
        say "fetching $name $version"
        if ! (cd "$deps/src" && apt-get "${apt_opts[@]}" -qq source --download-only \
                  "$name=$version" >/dev/null 2>&1); then
            say "the archive has no $name $version; it offers:"
            apt-cache "${apt_opts[@]}" showsrc "$name" | grep '^Version:' >&2 || true
            exit 1
        fi
        if ! echo "$sum  $deps/src/$dsc" | sha256sum --check --status; then
            say "$dsc does not have the pinned SHA-256"
            exit 1
        fi
        # The .dsc's own signature needs the maintainers' keys, which apt does not have; its
        # checksum above and apt's signed source lists vouch for it instead.
        quietly "unpack-$name" dpkg-source -x "$deps/src/$dsc" "$deps/src/$name"
    done
}

jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

build_zlib() {
    # Its CMake build needs a file that the Debian tarball leaves out; its configure does not.
    say "building zlib"
    cd "$deps/src/zlib"
    quietly zlib-configure emconfigure ./configure --static --prefix="$prefix"
    quietly zlib-build emmake make -j"$jobs" libz.a
    quietly zlib-install emmake make install
    cd - >/dev/null
}

cmake_library() {  # cmake_library NAME OPTION...: configure, build and install one library
    local name="$1"
    shift
    say "building $name"
    quietly "$name-configure" emcmake cmake -S "$deps/src/$name" -B "$deps/build/$name" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
    quietly "$name-build" cmake --build "$deps/build/$name" -j"$jobs"
    quietly "$name-install" cmake --install "$deps/build/$name"
}

export NODE_PATH=/usr/share/nodejs
fetch_sources
rm -rf "$prefix" "$deps/build"
build_zlib
cmake_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_library freetype -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
echo "$wanted" >"$stamp"
say "libraries ready in $prefix"
