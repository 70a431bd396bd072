// Picture files: a JPEG that claims 8192 x 8192 pixels over a few hundred bytes is refused as
// fast as its bytes are read, by conversion and by loading alike (goal: under a millisecond, not
// the seconds a whole picture of that size takes); a whole photograph's conversion and loading
// (its colours quantised to 256) beside them for scale; and a picture of a million pixels with noise
// over every colour, too many colours to gather even at 64 levels a channel, loaded.
#include "kestrom/kestrom.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> gDir;

QString PathOf(const char* name) {
    if (!gDir) {
        gDir = std::make_unique<QTemporaryDir>();
        // A photograph-like picture: smooth light over a sky and a field, with grain.
        QImage photo(2048, 2048, QImage::Format_RGB32);
        uint32_t grain = 1;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                grain = grain * 1664525u + 1013904223u;
                const int n = static_cast<int>(grain >> 28) - 8;
                photo.setPixel(x, y,
                               y < 900 ? qRgb(120 + y / 12 + n, 170 + y / 20 + n, 230 + n / 2)
                                       : qRgb(60 + x / 12 + n, 90 + (y - 900) / 10 + n, 40 + n));
            }
        photo.save(QDir(gDir->path()).filePath(QStringLiteral("photo.jpg")), "JPEG", 90);
        QFile whole(QDir(gDir->path()).filePath(QStringLiteral("photo.jpg")));
        whole.open(QIODevice::ReadOnly);
        QByteArray claims = whole.readAll();
        const qsizetype frame = claims.indexOf(QByteArray("\xFF\xC0", 2));
        claims[frame + 5] = '\x20';
        claims[frame + 6] = '\x00';
        claims[frame + 7] = '\x20';
        claims[frame + 8] = '\x00';
        QFile cut(QDir(gDir->path()).filePath(QStringLiteral("claims.jpg")));
        cut.open(QIODevice::WriteOnly);
        cut.write(claims.left(frame + 600));
        QImage noisy(1000, 1000, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x) {
                grain = grain * 1664525u + 1013904223u;
                const int r = static_cast<int>(grain >> 27) - 16,
                          g = static_cast<int>((grain >> 22) & 31) - 16,
                          b = static_cast<int>((grain >> 17) & 31) - 16;
                noisy.setPixel(x, y, qRgb((x / 4 + r) & 255, (y / 4 + g) & 255, ((x ^ y) + b) & 255));
            }
        noisy.save(QDir(gDir->path()).filePath(QStringLiteral("noisy.bmp")), "BMP");
    }
    return QDir(gDir->path()).filePath(QString::fromLatin1(name));
}

void BM_ConvertJpegClaimingMoreThanItHolds(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(PathOf("claims.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_utilities_jpg2bmp(file.constData()));
}
BENCHMARK(BM_ConvertJpegClaimingMoreThanItHolds)->Unit(benchmark::kMicrosecond);

void BM_LoadJpegClaimingMoreThanItHolds(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(PathOf("claims.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_bitmap_load(file.constData(), -1));
}
BENCHMARK(BM_LoadJpegClaimingMoreThanItHolds)->Unit(benchmark::kMicrosecond);

void BM_ConvertWholePhoto(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(PathOf("photo.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_utilities_jpg2bmp(file.constData()));
}
BENCHMARK(BM_ConvertWholePhoto)->Unit(benchmark::kMillisecond);

void BM_LoadWholePhoto(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(PathOf("photo.jpg"));
    for (auto _ : state) {
        QOR_engine_close();
        benchmark::DoNotOptimize(QOR_bitmap_load(file.constData(), -1));
    }
}
BENCHMARK(BM_LoadWholePhoto)->Unit(benchmark::kMillisecond);

void BM_LoadNoisyMillionPixels(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(PathOf("noisy.bmp"));
    for (auto _ : state) {
        QOR_engine_close();
        benchmark::DoNotOptimize(QOR_bitmap_load(file.constData(), -1));
    }
}
BENCHMARK(BM_LoadNoisyMillionPixels)->Unit(benchmark::kMillisecond);

} // namespace
