#!/usr/bin/env bash
# Installs the dependencies, builds the tool in Release and runs it on the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build=${QUIRE_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIRE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quire_tool quire_samples

quire="$build/host/quire"
sample="$build/samples/hello.ofd"
echo "\$ quire version"
"$quire" version
echo
echo "\$ quire info hello.ofd"
"$quire" info "$sample"
echo
echo "\$ quire info --json hello.ofd"
"$quire" info "$sample" --json
echo
echo "\$ quire render hello.ofd -o hello -r 96"
out=$(mktemp -d)
"$quire" render "$sample" -o "$out/hello" -r 96
echo "wrote the picture of page 1 to $out/hello-1.png"
