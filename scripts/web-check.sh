#!/usr/bin/env bash
# The web build's tests: builds the page (scripts/web.sh), then
#  - the headless launcher built for node runs the README's picture scripts, and its traces and
#    pictures must equal the native build's byte for byte (tests/web/headless_same.sh);
#  - the page's server on a scratch site of its own, with links out of it (serve.test.mjs);
#  - the page as one file, from file://, in Debian's headless Chromium driven by puppeteer-core:
#    the saver, and the screen laid out at two window sizes and two device pixel ratios
#    (one_file.test.mjs);
#  - the settings in the browser's storage: a save over the quota, a tab killed while it
#    saves, two tabs saving at once (storage.test.mjs);
#  - the page on a phone's screen, with touch and no mouse: a swipe, a thumb drag, a password
#    from the on-screen keyboard (phone.test.mjs);
#  - the page, served on 127.0.0.1, in the same browser (page.test.mjs), which also prints the
#    page's load time, size and tick rate.
# The files run one after the other, so that the tick rate is measured on a quiet machine.
# Usage: scripts/web-check.sh [NATIVE_BUILD_DIR]   (default build; built here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
native_build="${1:-build}"
# The page's build and its tests' browser, checked once (TAVELO_SET_UP: scripts/setup.sh).
scripts/setup.sh --web-tests
export TAVELO_SET_UP=1

scripts/web.sh
if [ ! -x "$native_build/launcher/tavelo" ]; then
    cmake --preset release -B "$native_build" >/dev/null
    jobs="$(nproc)"
    [ "$jobs" -gt 8 ] && jobs=8
    cmake --build "$native_build" -j"$jobs" --target tavelo
fi
tests/web/headless_same.sh "$native_build/launcher/tavelo" build-web/cmake/launcher/tavelo.js

tests/web/install.sh
node --test --test-concurrency=1 tests/web/serve.test.mjs tests/web/one_file.test.mjs \
    tests/web/storage.test.mjs tests/web/phone.test.mjs tests/web/page.test.mjs
