#!/usr/bin/env bash
# The Debian packages (gridlock and gridlock-tools) built twice from one
# build tree give the same bytes: every date inside is SOURCE_DATE_EPOCH,
# whatever the clock or the binaries' file times say. The umask is
# scripts/package's (the folders CPack stages take it).
#   reproducible_deb.sh CPACK BUILD_DIR SCRATCH
set -euo pipefail
cpack=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
export SOURCE_DATE_EPOCH=1767225600  # 2026-01-01 00:00:00 UTC

# Packs into $scratch/$1, which must then hold the two packages and no more.
pack() {
  (cd "$build" && "$cpack" -G DEB -B "$scratch/$1" >"$scratch/$1.log" 2>&1) ||
    { cat "$scratch/$1.log" >&2; echo "reproducible_deb: cpack failed" >&2; exit 1; }
  local names
  names=$(cd "$scratch/$1" && ls ./*.deb | sed 's|^\./||; s|_.*||' | sort | tr '\n' ' ')
  if [ "$names" != "gridlock gridlock-tools " ]; then
    echo "reproducible_deb: cpack made the packages: $names(want gridlock gridlock-tools)" >&2
    exit 1
  fi
}
umask 022
pack one
# Another second, the binaries touched anew: neither may show.
sleep 1.1
touch "$build/app/gridlock" "$build/tools/gridlock-levels" "$build/tools/gridlock-logserver"
pack two
for first in "$scratch"/one/*.deb; do
  second=$scratch/two/$(basename "$first")
  if ! cmp "$first" "$second"; then
    echo "reproducible_deb: two builds of $(basename "$first") differ" >&2
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
    exit 1
  fi
  # The dates themselves: the archive members' and every file's.
  if TZ=UTC ar tv "$first" | grep -v " Jan  1 00:00 2026 " >&2; then
    echo "reproducible_deb: an archive member's date in $(basename "$first") is not SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
  if dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time --utc | grep -v " 2026-01-01 00:00:00 " >&2; then
    echo "reproducible_deb: a file's date in $(basename "$first") is not SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
  echo "reproducible_deb: $(basename "$first") is the same twice ($(stat -c %s "$first") bytes)"
done
rm -rf "$scratch"
