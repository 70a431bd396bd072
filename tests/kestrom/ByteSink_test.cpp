// The world file's write buffer: one sink writes a whole file, so a chunk's checksum must cover
// exactly its own bytes wherever the buffer happens to be passed on.
#include "base/ByteSink.h"
#include "base/Crc32.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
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
    sink.Bytes(nullptr, 0); // an empty container's run: no bytes, no pointer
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
    // Compared byte by byte: memcmp may not be given the null data of an empty run.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), written.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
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

// Parts made and summed elsewhere are passed on whole and their checksums joined to the run's,
// between bytes the sink buffers and sums itself; the last part is shorter than the others.
TEST(ByteSink, BlocksJoinTheRunsChecksumAndKeepTheirPlace) {
    constexpr size_t kPart = 3 * kBuf / 2;
    const kestrom::Crc32Shift shift(kPart);
    const std::vector<uint8_t> head = Pattern(100, 1), a = Pattern(kPart, 2), b = Pattern(kPart, 3),
                               c = Pattern(777, 4), tail = Pattern(50, 5);
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    kestrom::ByteSink sink(&device), counter;
    for (kestrom::ByteSink* s : {&sink, &counter}) {
        s->U32(9); // before the run
        s->StartCrc();
        s->Bytes(head.data(), head.size());
        for (const std::vector<uint8_t>* part : {&a, &b, &c})
            s->Block(part->data(), part->size(), kestrom::Crc32::Of(part->data(), part->size()), shift);
        s->Bytes(tail.data(), tail.size());
    }
    const uint32_t crc = sink.Crc();
    ASSERT_TRUE(sink.Flush());

    std::vector<uint8_t> run = head;
    for (const std::vector<uint8_t>* part : {&a, &b, &c, &tail})
        run.insert(run.end(), part->begin(), part->end());
    EXPECT_EQ(kestrom::Crc32::Of(run.data(), run.size()), crc);
    EXPECT_EQ(4 + run.size(), sink.Count());
    EXPECT_EQ(sink.Count(), counter.Count());
    const QByteArray& written = device.data();
    ASSERT_EQ(static_cast<qsizetype>(4 + run.size()), written.size());
    EXPECT_EQ(0, std::memcmp(run.data(), written.constData() + 4, run.size()));
}

// A file of several writeback steps: the pages already written go to the disk from another
// thread while the sink goes on, and none of that may change what the file holds.
TEST(ByteSink, AFileOfManyWritebackStepsHoldsEveryByteInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.bin");
    const size_t size = 2 * kestrom::ByteSink::kWritebackStep + kBuf / 3 + 5;
    const std::vector<uint8_t> data = Pattern(size, 7);
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    uint32_t crc = 0;
    {
        kestrom::ByteSink sink(&file);
        sink.StartCrc();
        for (size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 5 % 150001 + 1)
            sink.Bytes(data.data() + at, std::min(piece, size - at));
        crc = sink.Crc();
        ASSERT_TRUE(sink.Flush());
        EXPECT_EQ(size, sink.Count());
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(kestrom::Crc32::Of(data.data(), size), crc);
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QByteArray written = back.readAll();
    ASSERT_EQ(static_cast<qsizetype>(size), written.size());
    EXPECT_EQ(0, std::memcmp(data.data(), written.constData(), size));
}

} // namespace
