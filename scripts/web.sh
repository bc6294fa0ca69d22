#!/usr/bin/env bash
# Builds the web page: the saver and its dialogs in a browser, from the same module and platform
# with the web display. Installs what it needs (Debian's emscripten and node), builds zlib,
# libpng and FreeType from Debian's source packages once (scripts/web-libs.sh), then the page
# into build-web/site/: index.html, page.js, page.css, tavelo-web.js and .wasm, the fonts and the
# icon; and the same page as one file that carries them all, build-web/tavelo.html, which runs
# from file:// and from any static host.
# The build also makes build-web/cmake/launcher/tavelo.js, the headless launcher for node.
#
#   scripts/web.sh           build, and say how to serve the page
#   scripts/web.sh --serve   build, then serve build-web/site on 127.0.0.1 (TAVELO_WEB_PORT,
#                            default 8016) until interrupted
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
case "${1:-}" in
    "") ;;
    --serve) serve=1 ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
esac

scripts/setup.sh --web
# Debian's emscripten needs its own node modules (acorn) on the path.
export NODE_PATH=/usr/share/nodejs
scripts/web-libs.sh

jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
# The "web" preset: emscripten's tool chain, the libraries above, and node to run the build's
# own tools (with --no-experimental-fetch, which Node 20 needs to run this emscripten's output).
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"

site=build-web/site
rm -rf "$site"
mkdir -p "$site/fonts"
cp launcher/web/index.html launcher/web/page.js launcher/web/page.css "$site/"
cp build-web/cmake/launcher/tavelo-web.js build-web/cmake/launcher/tavelo-web.wasm "$site/"
cp /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
   /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf "$site/fonts/"
# The page's icon is the saver's own, drawn by the program that draws it for the Windows build.
c++ -std=c++20 -O1 -o build-web/make_icon windows/make_icon.cpp
build-web/make_icon "$site/tavelo.ico"
node launcher/web/one-file.mjs "$site" build-web/tavelo.html

port="${TAVELO_WEB_PORT:-8016}"
if [ "$serve" = 0 ]; then
    echo "web: the page is in $site; serve it with: scripts/web.sh --serve"
    echo "web: the page as one file, to open as it is: build-web/tavelo.html"
    exit 0
fi
echo "web: serving the page at http://127.0.0.1:$port/ (Ctrl+C ends it)"
exec node launcher/web/serve.mjs "$site" "$port"
