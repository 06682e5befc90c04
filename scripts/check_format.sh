#!/usr/bin/env bash
# check_format.sh: every tracked C++ source is as clang-format-14 (.clang-format) writes it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.h' '*.cpp' | xargs -0 -r -P "$(nproc)" -n 40 clang-format-14 --dry-run -Werror
echo "check_format: $(git ls-files '*.h' '*.cpp' | wc -l) files formatted"
