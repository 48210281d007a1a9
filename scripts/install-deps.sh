#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests, the benchmarks, the fuzz targets
# and the tool need.
# Idempotent: does nothing when every package is present, and refreshes the package lists
# only once, when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libjsoncpp-dev libssl-dev libzip-dev libpugixml-dev
  libfontconfig-dev libfreetype-dev libcairo2-dev
  libpng-dev libjpeg-dev libtiff-dev libdeflate-dev zlib1g-dev libwebp-dev
  libopenjp2-7-dev liblcms2-dev libjbig2dec0-dev librsvg2-dev
  libpcre2-dev libxml2-utils libxml2-dev zip unzip
  libleptonica-dev libtesseract-dev tesseract-ocr-chi-sim tesseract-ocr-eng
  clang libclang-rt-14-dev llvm clang-format-14
  fonts-wqy-microhei fonts-arphic-uming fonts-arphic-ukai
  fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
