#!/usr/bin/env bash
# Installs what building, running and testing Orvane needs on Debian 12, skipping what is there.
set -euo pipefail
# libqt6svg6 draws the tool bar and workspace tab pictures; qt6-translations-l10n gives Qt's own
# dialogs and buttons the interface language; libmeshoptimizer-dev serves only the simplification
# benchmark's side-by-side figures; libjpeg62-turbo-dev reads and writes the engine's JPEG files.
packages=(cmake ninja-build g++ python3 qt6-base-dev libqt6svg6 libgl-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev clang
          libclang-rt-14-dev libmeshoptimizer-dev qt6-translations-l10n libjpeg62-turbo-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
