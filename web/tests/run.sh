#!/usr/bin/env bash
# run.sh: the browser tests. Needs build/web (scripts/web.sh) and build/release (the native
# game and the end-to-end harness). Plays every end-to-end case in Chromium, then the
# browser's own cases.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Chromium and npm are asked for only when their commands are missing: a Node.js that brings
# its own npm (NodeSource's) conflicts with Debian's npm package.
# shellcheck source=../../scripts/lib/apt.sh
. scripts/lib/apt.sh
need_cmd chromium chromium
need_cmd node nodejs
need_cmd npm npm
apt_install_missing browser-tests
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  { echo "browser-tests: npm ci in web/tests failed (its messages are above)" >&2; exit 1; }
harness=build/release/tests/e2e/deskpick_e2e
work=build/web-e2e
rm -rf "$work"
passed=0; failed=0
for script in tests/e2e/*.txt; do
  name=$(basename "$script" .txt)
  [ "$name" = CMakeLists ] && continue
  # The phone's profile by default; DESKPICK_WEB_E2E_PROFILES="editor android" for both.
  for profile in ${DESKPICK_WEB_E2E_PROFILES:-android}; do
    if "$harness" --game "$PWD/web/tests/game-in-browser.js" --case "$PWD/$script" --profile "$profile" \
        --work "$PWD/$work/${name}_$profile" >"$work.log" 2>&1; then
      passed=$((passed + 1)); echo "ok   e2e ${name} ${profile} (browser)"
    else
      failed=$((failed + 1)); echo "FAIL e2e ${name} ${profile} (browser)"; cat "$work.log"
    fi
  done
done
echo "browser e2e: $passed passed, $failed failed"
node web/tests/run.js
[ "$failed" -eq 0 ]
