#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes a seed corpus with the engine itself (through the build's
# fuzz_seeds program), and runs each target briefly.
# Usage: run-fuzzers.sh <build folder> <fuzz_seeds program> [runs per target]. Builds are kept in
# <build folder>/fuzz and redone only when a source is newer.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seeder=$2
runs=${3:-2000}
out="$build/fuzz"
mkdir -p "$out"
src="$root/kestrom/src"
qt=$(pkg-config --cflags --libs Qt6Gui)
common=(-std=c++20 -g -O1 -fPIC -I"$src" -I"$root/kestrom/include")
sanitize=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

build_target() { # name, sources...
    local name=$1
    shift
    local bin="$out/$name"
    # The newest input found without a pipe into head: under pipefail, ls stopped by the pipe
    # closing early would fail the script at random.
    local newest=$0 file
    for file in "$@" "$src"/*/*.h; do
        if [ "$file" -nt "$newest" ]; then newest=$file; fi
    done
    if [ ! -x "$bin" ] || [ "$newest" -nt "$bin" ]; then
        # shellcheck disable=SC2086
        clang++ "${common[@]}" "${sanitize[@]}" "$@" $qt -lz -ljpeg -o "$bin"
    fi
}

reader=("$src/formats/WorldFileReader.cpp" "$src/formats/PatchFileRead.cpp" "$src/base/ByteReader.cpp" "$src/base/Crc32.cpp" "$src/base/FileNames.cpp" "$src/base/HugePages.cpp" "$src/base/PageAllocator.cpp"
    "$src/base/FreeBlocks.cpp" "$src/base/ThreadPool.cpp")
build_target world_fuzz "$root/tests/fuzz/WorldFileFuzz.cpp" "${reader[@]}"
build_target xfile_fuzz "$root/tests/fuzz/XFileFuzz.cpp" "$src/formats/XFileReader.cpp" "$src/formats/XTextureNames.cpp" "$src/formats/XTextTokens.cpp" \
    "$src/formats/XBinaryTokens.cpp" "$src/formats/XSceneBuilder.cpp" "$src/formats/MsZip.cpp" "$src/base/HugePages.cpp" "$src/base/FileNames.cpp" \
    "$src/base/PageAllocator.cpp" "$src/base/FreeBlocks.cpp"
build_target bitmap_fuzz "$root/tests/fuzz/BitmapFuzz.cpp" "$src/pictures/BitmapFiles.cpp" "$src/pictures/PictureTools.cpp" "$src/pictures/BmpLayout.cpp" \
    "$src/pictures/BmpEncoder.cpp" "$src/pictures/JpegCodec.cpp" "$src/pictures/ColourQuantiser.cpp" "$src/base/FileNames.cpp" "$src/base/ByteSink.cpp" \
    "$src/base/Crc32.cpp" "$src/base/EngineLog.cpp"

# The seeds come from the engine as built, so they always match the current format.
seeds="$out/seeds"
rm -rf "$seeds"
QT_QPA_PLATFORM=offscreen "$seeder" "$seeds" >/dev/null

for target in world xfile bitmap; do
    corpus="$out/corpus-$target"
    mkdir -p "$corpus"
    cp "$seeds/$target"/* "$corpus"/ 2>/dev/null || true
    echo "== $target: $runs runs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$out/${target}_fuzz" -runs="$runs" -max_len=65536 -max_total_time=60 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" 2>&1 | tail -n 8
    test "${PIPESTATUS[0]}" -eq 0
done
