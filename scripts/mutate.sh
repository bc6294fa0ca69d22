#!/usr/bin/env bash
# The mutation run: one simple fault at a time (a constant +1/-1, a comparison flipped or
# loosened, a condition negated, a logical operator swapped, a call dropped) in the named files
# or folders, each built and tested in a copy of the tree under build-mutate/, and the mutants
# that no test notices listed. Not part of CI: run it by hand after changing the module or the
# tests. `scripts/mutate.sh --help` lists the options; docs/testing.md says how to read it.
#   scripts/mutate.sh                        # module/, 4 copies side by side
#   scripts/mutate.sh -j 2 platform/user/core/timer.cpp
#   scripts/mutate.sh --from build-mutate/survivors.txt   # the last run's survivors again
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup.sh ninja-build python3
exec python3 tools/mutate/mutate.py "$@"
