#!/usr/bin/env bash
# Lays out the example distribution: Setup.exe, the definition and the payload.
#   make_distribution.sh WIN_BUILD_DIR FOLDER
# WIN_BUILD_DIR is the Windows build (Setup.exe and examples/*.exe, *.dll);
# FOLDER is emptied first. bp-kvxsetflag.dat lets the bare engine take the
# loose KVXset.dat, as the builder's test runs do.
set -euo pipefail

EXAMPLES="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1" folder="$2"

for file in "$build/Setup.exe" "$build/examples/hello.exe" "$build/examples/kvxexample.dll"; do
  [ -f "$file" ] || { echo "make_distribution.sh: $file is missing; build the Windows programs first" >&2; exit 1; }
done
rm -rf "$folder"
mkdir -p "$folder"
cp "$build/Setup.exe" "$build/examples/hello.exe" "$build/examples/kvxexample.dll" "$folder/"
cp -r "$EXAMPLES/payload/." "$folder/"
cp "$EXAMPLES/demo/KVXset.dat" "$folder/KVXset.dat"
: >"$folder/bp-kvxsetflag.dat"
