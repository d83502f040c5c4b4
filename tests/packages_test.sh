#!/usr/bin/env bash
# The README's Quick start shows the apt-get lines that .ci/run runs: an
# update of the package lists, then an install, without questions (-y), of the
# required and optional packages of packaging/debian-packages.txt, in order.
# Usage: packages_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
expected="sudo apt-get install -y --no-install-recommends $("$source_dir/packaging/debian-packages" required optional)"
mapfile -t shown < <(grep '^sudo apt-get install' "$source_dir/README.md")
[[ ${#shown[@]} == 1 ]] || { echo "README: ${#shown[@]} apt-get install lines, not one"; exit 1; }
if [[ ${shown[0]} != "$expected" ]]; then
  printf 'README:   %s\nexpected: %s\n' "${shown[0]}" "$expected"
  exit 1
fi
before=$(grep -B1 '^sudo apt-get install' "$source_dir/README.md" | head -1)
[[ $before == "sudo apt-get update" ]] || { echo "README: no apt-get update before the install line"; exit 1; }
echo "README's apt-get lines: an update, then the packages of packaging/debian-packages.txt"
