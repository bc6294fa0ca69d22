#!/usr/bin/env bash
# NEWS.md's top entry is the version in the first line of debian/changelog, the one place of the
# version, and carries the same date, so that a release never ships the notes of another.
set -euo pipefail
source="$1"
head="$(head -n 1 "$source/debian/changelog")"
version="$(sed -n 's/^tavelo (\([^)]*\)).*/\1/p' <<<"$head")"
stamp="$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n 1)"
news="$(grep -m 1 '^## ' "$source/NEWS.md")"
want="## $version ($(date -u -d "$stamp" +%F))"
if [ "$news" != "$want" ]; then
    echo "FAIL: NEWS.md's top entry is '$news'; debian/changelog wants '$want'"
    exit 1
fi
echo "ok: NEWS.md's top entry is $version, as debian/changelog says"
