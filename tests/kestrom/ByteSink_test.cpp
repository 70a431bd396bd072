// The world file's write buffer: one sink writes a whole file, so a chunk's checksum must cover
// exactly its own bytes wherever the buffer happens to be passed on.
#include "ByteSink.h"
#include "Crc32.h"

#include <QBuffer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

// Bytes before the checksummed run, the run, and bytes after it.
struct Case {
    size_t before, run, after;
};

class ByteSinkRuns : public ::testing::TestWithParam<Case> {};

TEST_P(ByteSinkRuns, TheChecksumCoversTheRunAloneAndEveryByteReachesTheDevice) {
    const Case c = GetParam();
    const std::vector<uint8_t> head = Pattern(c.before, 1), run = Pattern(c.run, 2),
                               tail = Pattern(c.after, 3);
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    kestrom::ByteSink sink(&device);
    sink.Bytes(head.data(), head.size());
    sink.StartCrc();
    // The run in uneven pieces, as records and texts arrive.
    for (size_t at = 0, piece = 1; at < run.size(); at += piece, piece = piece * 3 % 7919 + 1)
        sink.Bytes(run.data() + at, std::min(piece, run.size() - at));
    const uint32_t crc = sink.Crc();
    sink.Bytes(tail.data(), tail.size());
    ASSERT_TRUE(sink.Flush());

    EXPECT_EQ(kestrom::Crc32::Of(run.data(), run.size()), crc);
    EXPECT_EQ(c.before + c.run + c.after, sink.Count());
    std::vector<uint8_t> all = head;
    all.insert(all.end(), run.begin(), run.end());
    all.insert(all.end(), tail.begin(), tail.end());
    const QByteArray& written = device.data();
    ASSERT_EQ(static_cast<qsizetype>(all.size()), written.size());
    EXPECT_EQ(0, std::memcmp(all.data(), written.constData(), all.size()));
}

constexpr size_t kBuf = kestrom::ByteSink::kBufferBytes;
constexpr size_t kMiB = size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(Boundaries, ByteSinkRuns,
                         ::testing::Values(Case{0, 0, 0}, Case{16, 100, 4}, Case{kBuf - 8, 8, 4},
                                           Case{kBuf - 3, 10, 0}, Case{kBuf, 5, 5}, Case{5, kBuf, 0},
                                           Case{100, 3 * kBuf + 17, 20}, Case{kBuf + 1, 2 * kBuf - 1, kBuf},
                                           Case{kMiB - 3, 10, 0}, Case{100, 3 * kMiB + 17, 20}));

TEST(ByteSink, WithoutADeviceItOnlyCounts) {
    kestrom::ByteSink measure;
    measure.U32(7);
    measure.Text("name");
    measure.Bytes(nullptr, 0);
    EXPECT_EQ(4u + 4u + 4u, measure.Count());
    EXPECT_TRUE(measure.Flush());
}

} // namespace
