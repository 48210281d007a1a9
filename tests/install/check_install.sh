#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks it as a host project would find it: every
# installed header compiles alone with only <prefix>/include on the path, the library exports
# its interface and nothing of its inside, and the example host builds through pkg-config and
# through find_package(quire) and runs on the bundled sample.
# Arguments: build dir, source dir, C++ compiler, extra compile/link flags (sanitizers).
set -euo pipefail
build=$1 source=$2 cxx=$3 extra=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name quire.pc)
export PKG_CONFIG_PATH=$(dirname "$pc")
cflags=$(pkg-config --cflags quire)
case " $cflags " in
    *"/include/quire "*) echo "pkg-config puts include/quire on the path: $cflags" >&2; exit 1 ;;
esac
# Nothing but the quire folder: no internal path becomes a global include name.
others=$(cd "$prefix/include" && ls -A | grep -vx quire || true)
[ -z "$others" ] || { echo "installed outside include/quire: $others" >&2; exit 1; }

headers=$(cd "$prefix/include" && find quire -name '*.h' | sort)
[ -n "$headers" ] || { echo "no headers installed" >&2; exit 1; }
compile_alone() {
    # shellcheck disable=SC2086
    printf '#include "%s"\n' "$1" | "$cxx" $cflags $extra -x c++ -fsyntax-only - ||
        { echo "installed header does not compile alone: $1" >&2; return 1; }
}
# What a public header declares is what the library exports (the C interfaces of plug-ins and
# engines aside, which those libraries export).
unmarked=$(cd "$prefix/include" && grep -L 'pragma GCC visibility push(default)' $headers |
           grep -vx -e quire/oec_plugin.h -e quire/recognition_engine.h || true)
[ -z "$unmarked" ] || { echo "public headers that export nothing: $unmarked" >&2; exit 1; }
export -f compile_alone
export cxx cflags extra
printf '%s\n' $headers | xargs -P "$(nproc)" -I{} bash -c 'compile_alone "$@"' _ {}
count=$(printf '%s\n' $headers | wc -l)

# The reference host and the plug-ins stand where any host stands: they include their own
# headers and the installed ones by their installed names, nothing else.
for dir in host plugins; do
    [ -d "$source/$dir" ] || continue
    while IFS= read -r line; do
        file=${line%%:*}
        inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
        case $inc in "$dir"/*) continue ;; esac
        # A header beside the including file is the folder's own.
        [ -f "$source/$(dirname "$file")/$inc" ] && continue
        [ -f "$prefix/include/$inc" ] ||
            { echo "$file includes $inc, which is not a public header" >&2; exit 1; }
    done < <(cd "$source" && grep -rnE '^#include "' "$dir" --include='*.h' --include='*.cpp' --include='*.c' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done

# The interface is exported, the inside is not.
library=$(find "$prefix" -name 'libquire.so.*.*' | head -1)
exported=$(nm -D --defined-only -C "$library")
for symbol in QVInitQuire 'quire::OpenFromFile(' 'quire::RenderPage(' 'IG_Document::LoadPage(' \
        'CCA_String::'; do
    grep -qF "$symbol" <<<"$exported" || { echo "not exported: $symbol" >&2; exit 1; }
done
for symbol in 'quire::PageRenderer' 'CCA_ZipArchive' 'g_ApiContext' 'CPB_TextPage'; do
    if grep -qF "$symbol" <<<"$exported"; then echo "exported: $symbol" >&2; exit 1; fi
done

sample=$build/samples/hello.ofd
check_host() {
    local how=$1 program=$2
    local pages
    pages=$("$program" "$sample" "$prefix/page.png")
    [ "$pages" -ge 1 ] || { echo "example host ($how) read $pages pages" >&2; exit 1; }
    [ -s "$prefix/page.png" ] || { echo "example host ($how) wrote no picture" >&2; exit 1; }
    rm -f "$prefix/page.png"
}

# shellcheck disable=SC2086
"$cxx" $cflags $extra -o "$prefix/example_host" "$source/tests/install/example_host.cpp" \
    $(pkg-config --libs quire) -Wl,-rpath,"$(dirname "$library")"
check_host pkg-config "$prefix/example_host"

mkdir -p "$prefix/cmake-host"
cmake -S "$source/tests/install" -B "$prefix/cmake-host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$extra" \
    -DCMAKE_EXE_LINKER_FLAGS="$extra" >/dev/null
cmake --build "$prefix/cmake-host" >/dev/null
check_host find_package "$prefix/cmake-host/example_host"

# The installed tool runs from its run path and protects and reopens with the installed
# plug-in, told nothing.
tool=$prefix/bin/quire
[ -f "$(dirname "$library")/quire/plugins/oec/oec.so" ] || { echo "no plug-in installed" >&2; exit 1; }
unset QUIRE_OECDIR LD_LIBRARY_PATH
"$tool" version >/dev/null
echo install-check-pass | "$tool" protect "$sample" -o "$prefix/protected.ofd" --password-stdin
echo install-check-pass | "$tool" info "$prefix/protected.ofd" --password-stdin >/dev/null
# It opens the OCR module installed beside it only when it reads text from a picture.
"$tool" render "$sample" -o "$prefix/page" -r 50 -l 1
"$tool" from-images "$prefix/scanned.ofd" "$prefix/page-1.png" --ocr eng

echo "$count headers compile alone; the example host builds both ways and reads $sample;" \
     "the installed tool protects and reopens it, and reads a picture with its OCR module"
