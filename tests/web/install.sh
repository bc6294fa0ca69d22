#!/usr/bin/env bash
# Installs what the page's tests and picture need besides the page: Debian's chromium, and
# puppeteer-core from tests/web/package-lock.json into build-web/npm (once; it downloads no
# browser).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh chromium
npm_dir=build-web/npm
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" ||
   [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
    rm -rf "$npm_dir"
    mkdir -p "$npm_dir"
    cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
    (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
