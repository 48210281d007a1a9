#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs one of them.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]
#
# TARGET is fuzz_package, fuzz_page_content, fuzz_page_view, fuzz_path_data, fuzz_zip,
# fuzz_image, fuzz_seal or fuzz_segments. The seeds are made
# afresh from ../shared/corpus (when it is there) on every run; what the fuzzer finds worth
# keeping grows in build/fuzz/corpus/TARGET, and crashes, leaks, timeouts and out-of-memory
# inputs land in build/fuzz/artifacts/TARGET/. The exit status is libFuzzer's: non-zero only
# on a finding (or a failed build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 TARGET SECONDS [libFuzzer flags...]" >&2; exit 2; }
target=$1 seconds=$2
shift 2
case "$target" in
  fuzz_package|fuzz_page_content|fuzz_page_view|fuzz_path_data|fuzz_zip|fuzz_image|fuzz_seal|fuzz_segments) ;;
  *) echo "$0: unknown target $target" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
build=${QUIRE_FUZZ_BUILD_DIR:-$root/build/fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIRE_FUZZ=ON -DQUIRE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "$target"

# Seeds: the corpus packages (small enough to mutate quickly), their page parts, the path
# data in those parts and their signed values.
seeds=$build/seeds/$target
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus/$target" "$build/artifacts/$target"
corpus=$root/../shared/corpus
if [ -d "$corpus" ]; then
  mapfile -t packages < <(find "$corpus" -name '*.ofd' -size -256k | sort)
  n=0
  for f in "${packages[@]}"; do
    case "$target" in
      fuzz_package|fuzz_zip) cp "$f" "$seeds/$(basename "$f")" ;;
      fuzz_image)
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.img" 2>/dev/null || rm -f "$seeds/$n.img"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep -iE '\.(png|jpe?g|bmp|gif|tiff?|jb2|jp2|webp)$' || true) ;;
      fuzz_seal)
        # The signed values the signature parts name (by the file names writers use).
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.sig" 2>/dev/null || rm -f "$seeds/$n.sig"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep -iE 'Sign[^/]*/.*(SignedValue[^/]*|\.dat)$' || true) ;;
      fuzz_page_content|fuzz_page_view|fuzz_path_data)
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.xml" 2>/dev/null || rm -f "$seeds/$n.xml"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep 'Content\.xml$' || true) ;;
    esac
  done
  if [ "$target" = fuzz_image ]; then  # the corpus holds no SVG file
    printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><g opacity=".5"><rect width="5" height="10" fill="red"/><circle cx="7" cy="5" r="2" stroke="blue"/></g><text x="1" y="9">A</text></svg>' > "$seeds/shape.svg"
  fi
  if [ "$target" = fuzz_path_data ]; then
    cat "$seeds"/*.xml 2>/dev/null | grep -o '<ofd:AbbreviatedData>[^<]*' |
      sed 's/<ofd:AbbreviatedData>//' | sort -u | head -500 > "$build/seeds/paths.txt" || true
    rm -f "$seeds"/*.xml
    split -l 1 -a 4 "$build/seeds/paths.txt" "$seeds/path-"
  fi
else
  echo "$0: $corpus is missing; fuzzing without seeds" >&2
fi
if [ "$target" = fuzz_segments ]; then  # no file of the corpus holds segments
  cp "$root"/tests/fuzz/seeds/fuzz_segments/* "$seeds"/
fi

cd "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
if [ -f "$root/tests/fuzz/$target.lsan" ]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/$target.lsan}
fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TZ=${TZ:-UTC}  # spares libzip's mktime a look at /etc/localtime per entry
exec "./tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
    -dict="$root/tests/fuzz/ofd.dict" -artifact_prefix="$build/artifacts/$target/" \
    -print_final_stats=1 "$@" "$build/corpus/$target" "$seeds"
