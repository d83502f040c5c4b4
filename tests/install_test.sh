#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands where; then
# checks that every manual page renders without a warning.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR   (exit 77: man or mandoc missing, except under CI)
set -euo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/kolvane bin/kolvanex bin/kolview \
            share/man/man1/kolvane.1.gz share/man/man1/kolvanex.1.gz share/man/man1/kolview.1.gz \
            share/doc/kolvane/copyright share/doc/kolvane/changelog.gz share/kolvane/kolvane-editor.html; do
  [[ -e $prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done
[[ -x $prefix/bin/kolvane && -x $prefix/bin/kolview ]]
"$prefix/bin/kolview" --version | grep -qx "kolview [0-9.]*"

if ! command -v man >/dev/null; then
  echo "install_test: man is not installed (Debian: man-db)"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi
for page in "$source_dir"/man/*.1; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "$page: $warnings"; exit 1; }
done
if ! command -v mandoc >/dev/null; then
  echo "install_test: mandoc is not installed (Debian: mandoc)"
  [[ ${CI:-} == true ]] && exit 1
  exit 77
fi
for page in "$source_dir"/man/*.1; do
  mandoc -T lint -W warning "$page"
done
echo "install and manual pages: ok"
