#!/usr/bin/env bash
# Installs the build into a fresh prefix, compiles every installed header alone from that
# tree, then builds the example host through pkg-config and runs it on the bundled sample.
# Arguments: build dir, source dir, C++ compiler, extra compile/link flags (sanitizers).
set -euo pipefail
build=$1 source=$2 cxx=$3 extra=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name quire.pc)
export PKG_CONFIG_PATH=$(dirname "$pc")
cflags=$(pkg-config --cflags quire)

headers=$(cd "$prefix/include" && find quire -name '*.h' | sort)
[ -n "$headers" ] || { echo "no headers installed" >&2; exit 1; }
compile_alone() {
    # shellcheck disable=SC2086
    printf '#include "%s"\n' "$1" | "$cxx" $cflags $extra -x c++ -fsyntax-only - ||
        { echo "installed header does not compile alone: $1" >&2; return 1; }
}
export -f compile_alone
export cxx cflags extra
printf '%s\n' $headers | xargs -P "$(nproc)" -I{} bash -c 'compile_alone "$@"' _ {}
count=$(printf '%s\n' $headers | wc -l)

# The reference host and the plug-ins stand where any host stands: they include their own
# headers and the installed ones, nothing else.
for dir in host plugins; do
    [ -d "$source/$dir" ] || continue
    while IFS= read -r line; do
        file=${line%%:*}
        inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
        case $inc in "$dir"/*) continue ;; esac
        # A header beside the including file is the folder's own.
        [ -f "$source/$(dirname "$file")/$inc" ] && continue
        [ -f "$prefix/include/$inc" ] || [ -f "$prefix/include/quire/$inc" ] ||
            { echo "$file includes $inc, which is not a public header" >&2; exit 1; }
    done < <(cd "$source" && grep -rnE '^#include "' "$dir" --include='*.h' --include='*.cpp' --include='*.c' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done

# shellcheck disable=SC2086
"$cxx" $cflags $extra -o "$prefix/example_host" "$source/tests/install/example_host.cpp" \
    $(pkg-config --libs quire) -Wl,-rpath,"$(dirname "$(dirname "$pc")")"
pages=$("$prefix/example_host" "$build/samples/hello.ofd")
[ "$pages" -ge 1 ] || { echo "example host read $pages pages" >&2; exit 1; }
echo "$count headers compile alone; the example host reads $pages page(s)"
