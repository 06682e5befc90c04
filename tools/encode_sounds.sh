#!/usr/bin/env bash
# encode_sounds.sh: turns the sounds that tools/assetgen writes as WAV into Ogg Vorbis (Debian's
# vorbis-tools), keeping the WAV only where it is the smaller file. Run after assetgen.
set -euo pipefail
dir=${1:-"$(dirname "$0")/../assets/sounds"}
command -v oggenc >/dev/null || { echo "encode_sounds: install vorbis-tools" >&2; exit 1; }
for wav in "$dir"/*.wav; do
  [ -e "$wav" ] || continue
  ogg=${wav%.wav}.ogg
  oggenc -Q -q 3 -o "$ogg" "$wav"
  if [ "$(stat -c %s "$ogg")" -lt "$(stat -c %s "$wav")" ]; then
    rm "$wav"
  else
    rm "$ogg"
  fi
done
