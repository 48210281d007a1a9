#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs one of them.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]
#
# TARGET is fuzz_package, fuzz_page_content, fuzz_page_view, fuzz_path_data, fuzz_zip,
# fuzz_image, fuzz_image_page, fuzz_seal, fuzz_options, fuzz_custom_tags, fuzz_segments,
# fuzz_forms, fuzz_merge or fuzz_page_lists. The seeds are made afresh from ../shared/corpus (when it is there;
# fuzz_forms from samples/forms, fuzz_segments from tests/fuzz/seeds) on every run; what the
# fuzzer finds worth keeping grows in build/fuzz/corpus/TARGET, and crashes, leaks, timeouts and
# out-of-memory inputs land in build/fuzz/artifacts/TARGET/. The exit status is libFuzzer's:
# non-zero only on a finding (or a failed build).
# QUIRE_JOBS and QUIRE_LOAD cap the build's parallel jobs and load average on a shared machine,
# as for scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 TARGET SECONDS [libFuzzer flags...]" >&2; exit 2; }
target=$1 seconds=$2
shift 2
case "$target" in
  fuzz_package|fuzz_page_content|fuzz_page_view|fuzz_path_data|fuzz_zip|fuzz_image|fuzz_image_page|fuzz_seal|fuzz_options|fuzz_custom_tags|fuzz_segments|fuzz_forms|fuzz_merge|fuzz_page_lists) ;;
  *) echo "$0: unknown target $target" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
build=${QUIRE_FUZZ_BUILD_DIR:-$root/build/fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIRE_FUZZ=ON -DQUIRE_TESTS=OFF >/dev/null
cmake --build "$build" -j "${QUIRE_JOBS:-$(nproc)}" --target "$target" ${QUIRE_LOAD:+-- -l "$QUIRE_LOAD"}

# Seeds: the corpus packages (small enough to mutate quickly), their page parts, the path
# data in those parts, their signed values and their custom tags' files, and the target's kept
# reproducers.
seeds=$build/seeds/$target
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus/$target" "$build/artifacts/$target"
corpus=$root/../shared/corpus
if [ -d "$corpus" ]; then
  mapfile -t packages < <(find "$corpus" -name '*.ofd' -size -256k | sort)
  n=0
  for f in "${packages[@]}"; do
    case "$target" in
      fuzz_package|fuzz_zip|fuzz_merge) cp "$f" "$seeds/$(basename "$f")" ;;
      fuzz_image|fuzz_image_page)
        # For fuzz_image_page two bytes of options follow the picture.
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.img" 2>/dev/null || rm -f "$seeds/$n.img"
          if [ "$target" = fuzz_image_page ] && [ -f "$seeds/$n.img" ]; then
            printf '\x21\x03' >> "$seeds/$n.img"
          fi
        done < <(unzip -Z1 "$f" 2>/dev/null | grep -iE '\.(png|jpe?g|bmp|gif|tiff?|jb2|jp2|webp)$' || true) ;;
      fuzz_seal)
        # The signed values the signature parts name (by the file names writers use).
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.sig" 2>/dev/null || rm -f "$seeds/$n.sig"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep -iE 'Sign[^/]*/.*(SignedValue[^/]*|\.dat)$' || true) ;;
      fuzz_custom_tags)
        while IFS= read -r entry; do
          n=$((n + 1))
          unzip -p "$f" "$entry" > "$seeds/$n.xml" 2>/dev/null || rm -f "$seeds/$n.xml"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep -E '/Tags/.*\.xml$' | grep -v 'CustomTags\.xml$' || true) ;;
      fuzz_page_lists)
        # The root parts, after the byte that picks the slice size.
        while IFS= read -r entry; do
          n=$((n + 1))
          { printf '\x04'; unzip -p "$f" "$entry" 2>/dev/null; } > "$seeds/$n.xml"
        done < <(unzip -Z1 "$f" 2>/dev/null | grep 'Document\.xml$' || true) ;;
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
# The reproducers kept for the target seed it too, so that mutations start from past faults.
if [ -d "$root/tests/fuzz/regressions/$target" ]; then
  cp "$root/tests/fuzz/regressions/$target/"* "$seeds/" 2>/dev/null || true
fi
if [ "$target" = fuzz_segments ]; then  # no file of the corpus holds segments
  cp "$root"/tests/fuzz/seeds/fuzz_segments/* "$seeds"/
fi

if [ "$target" = fuzz_options ]; then  # the options of each call, and JSON of each kind
  printf '%s' '{"Version": "1.2", "WMInfo": {"WMCode": "c", "Password": "p"}, "IsMerge": true, "IsRightToLeft": false, "ForceCharDirection": 1, "ForceReparse": true, "SelectMode": 1, "IsHtml": true, "SkipPageHeaderFooter": true}' > "$seeds/open-text.json"
  printf '%s' '{"RenderParams": [{"IsRender": true, "RenderType": 1, "ID": [12, 13]}, {"RenderType": 0, "ID": []}], "IgnoreIDs": [2]}' > "$seeds/render.json"
  printf '%s' '{"Type": 4, "Mode": 18, "Password": "p", "MBlockData": "{"_curMBData": {"_status": 3}}", "ExtendData": {"Permission": {"Printable": false, "PrintCopies": 2, "StartDate": "2024-01-01"}, "Watermark": [{"Type": "text", "Parameter": [{"Name": "content", "Type": "string", "Value": "x"}]}], "Parameter": {"a": "b"}}}' > "$seeds/protect.json"
  printf '%s' '{"PageObjects": [{"Type": 1, "Boundary": {"Left": 0, "Top": 0, "Right": 10, "Bottom": 10}, "CTM": {"A": 1, "B": 0, "C": 0, "D": 1, "E": 0, "F": 0}, "LineWidth": 0.5, "FillColor": {"ColorValue": 255, "Alpha": 255}}], "LineSpace": 1.5, "HorizontalAlign": 1, "AdaptiveRule": {"MaxRow": 2}, "Event": 2, "URI": "https://example.org", "TextCodeArray": [{"X": 0, "Y": 5, "Text": "a"}]}' > "$seeds/objects.json"
fi
if [ "$target" = fuzz_merge ]; then  # the corpus holds no forms: our own sample, zipped
  (cd "$root/samples/forms" && zip -qrX "$seeds/sample-forms.ofd" .)
fi
if [ "$target" = fuzz_forms ]; then  # the corpus holds no forms: our own sample's parts
  forms=$root/samples/forms/Doc_0/Forms
  cp "$forms/Form_0.xml" "$seeds/form-file.xml"
  { cat "$forms/Forms.xml"; printf '\0'; cat "$forms/Form_0.xml"; } > "$seeds/forms-part-and-file"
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
