#!/usr/bin/env bash
# Installs the dependencies, builds the tool and its crypto plug-in in Release and runs it on
# the bundled sample: information, a rendering, and a protected copy opened again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build=${QUIRE_BUILD_DIR:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIRE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quire_tool oec quire_samples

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
echo
# The tool finds the plug-in built beside the library; no setting is needed.
echo "\$ echo demo-password | quire protect hello.ofd -o hello-protected.ofd --password-stdin"
echo demo-password | "$quire" protect "$sample" -o "$out/hello-protected.ofd" --password-stdin
echo
echo "\$ echo demo-password | quire info hello-protected.ofd --password-stdin"
echo demo-password | "$quire" info "$out/hello-protected.ofd" --password-stdin
