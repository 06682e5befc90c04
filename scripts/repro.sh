#!/usr/bin/env bash
# repro.sh: checks that the .deb builds reproducibly. Clones HEAD twice, at two paths of
# different lengths, builds each with scripts/deb.sh (SOURCE_DATE_EPOCH from the last commit)
# and compares the unstripped binary and the .deb byte for byte. Exit 1 on any difference.
# WORK (default: a new temporary folder) holds the clones; JOBS is passed on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${WORK:-$(mktemp -d)}
commit=$(git -C "$root" rev-parse HEAD)
export SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
a=$work/a
b=$work/a-second-clone/at/a/longer/path
for dir in "$a" "$b"; do
  rm -rf "$dir"
  git clone -q --no-local "$root" "$dir"
  git -C "$dir" checkout -q "$commit"
  start=$(date +%s)
  (cd "$dir" && ./scripts/deb.sh >"$dir.log" 2>&1) || { tail -n 30 "$dir.log" >&2; exit 1; }
  echo "repro: built $dir in $(( $(date +%s) - start )) s"
done
status=0
for f in app/deskpick 'deskpick_*.deb'; do
  # shellcheck disable=SC2086
  fa=$(ls "$a"/build/deb/$f) fb=$(ls "$b"/build/deb/$f)
  sha256sum "$fa" "$fb"
  if ! cmp -s "$fa" "$fb"; then
    echo "repro: $f differs" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "repro: identical (commit $commit, SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH)"
exit $status
