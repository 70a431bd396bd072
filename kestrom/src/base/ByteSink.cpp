#include "base/ByteSink.h"

#include "base/ByteReader.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrom {

// A thread that writes a file's pages to the disk up to the mark it is given and waits for them,
// step by step behind the writer. Asking without waiting only starts background writeback, which
// the block layer holds back behind other work (it had barely begun when the final sync came);
// waiting writes as a sync does. Stopped, it finishes the step under way.
//
// It works through a file description of its own: a wait reports a write error once per
// description and then forgets it, and the writer's own final sync must still see it.
class ByteSink::Writeback {
public:
    // Null when the file cannot be opened again.
    static std::unique_ptr<Writeback> For(int fd) {
#if defined(__linux__)
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        const int own = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (own >= 0)
            return std::unique_ptr<Writeback>(new Writeback(own));
#else
        (void)fd;
#endif
        return nullptr;
    }
    ~Writeback() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
#if defined(__linux__)
        ::close(fd_);
#endif
    }
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    void WriteUpTo(uint64_t end) {
        {
            std::lock_guard lock(mutex_);
            end_ = end;
        }
        wake_.notify_one();
    }

private:
    explicit Writeback(int fd) : fd_(fd), thread_([this] { Run(); }) {}

    void Run() {
        uint64_t done = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || end_ > done; });
            if (stop_)
                return;
            const uint64_t end = end_;
            lock.unlock();
#if defined(__linux__)
            // Its result is left to the writer's final sync, which sees any failure too.
            ::sync_file_range(fd_, static_cast<off64_t>(done), static_cast<off64_t>(end - done),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER);
#endif
            done = end;
            lock.lock();
        }
    }

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t end_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

ByteSink::~ByteSink() = default;

ByteSink::ByteSink(QIODevice* device) : device_(device) {
    // Left uninitialised: clearing a megabyte for every small file cost more than writing it.
    if (device_) {
        buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes);
        capacity_ = kBufferBytes;
    }
}

void ByteSink::Spill(const uint8_t* p, size_t size) {
    if (!device_)
        return;
    while (size > 0) {
        if (used_ == capacity_ && !Flush())
            return;
        const size_t n = std::min(size, capacity_ - used_);
        std::memcpy(buffer_.get() + used_, p, n);
        used_ += n;
        p += n;
        size -= n;
    }
}

void ByteSink::Text(const std::string& s) {
    // Texts longer than a reader accepts are cut; names are short in practice.
    const size_t n = std::min<size_t>(s.size(), ByteReader::kMaxText);
    U32(static_cast<uint32_t>(n));
    Bytes(s.data(), n);
}

void ByteSink::SumPending() {
    if (summing_ && used_ > sumFrom_)
        crc_.Update(buffer_.get() + sumFrom_, used_ - sumFrom_);
    sumFrom_ = used_;
}

void ByteSink::StartCrc() {
    crc_ = Crc32();
    summing_ = true;
    sumFrom_ = used_;
}

uint32_t ByteSink::Crc() {
    SumPending();
    summing_ = false;
    return crc_.Value();
}

bool ByteSink::Put(const uint8_t* data, size_t size) {
    // A write that fills the disk part-way returns a short count with no error; only the next
    // attempt fails with the cause, so keep writing until everything is out or a write fails.
    const char* p = reinterpret_cast<const char*>(data);
    qint64 left = static_cast<qint64>(size);
    while (left > 0 && ok_) {
        const qint64 n = device_->write(p, left);
        if (n <= 0)
            ok_ = false;
        else {
            p += n;
            left -= n;
        }
    }
    flushed_ += size;
    return ok_;
}

bool ByteSink::PushFile() {
    // A file keeps small writes in a buffer of its own and would fail later, when closed, with
    // the cause lost: push them out now. A flush that writes only part of that buffer leaves the
    // rest in it, so the next flush meets the failure with its cause.
    if (auto* file = qobject_cast<QFileDevice*>(device_); file && ok_) {
        bool flushed = file->flush();
        for (int retry = 0; !flushed && retry < kFlushRetries; ++retry)
            flushed = file->flush();
        ok_ = flushed;
        if (ok_)
            StartWriteback(file->handle());
    }
    return ok_;
}

bool ByteSink::Flush() {
    if (!device_ || !ok_)
        return ok_;
    if (used_ > 0) {
        SumPending();
        Put(buffer_.get(), used_);
        used_ = 0;
        sumFrom_ = 0;
    }
    return PushFile();
}

void ByteSink::Block(const uint8_t* data, size_t size, uint32_t crc, const Crc32Shift& shift) {
    count_ += size;
    if (!device_ || !ok_ || size == 0)
        return;
    // What is buffered goes first, summed as ever; the block is then joined to the run.
    if (used_ > 0) {
        SumPending();
        Put(buffer_.get(), used_);
        used_ = 0;
        sumFrom_ = 0;
    }
    if (summing_)
        crc_ = Crc32::Resumed(size == shift.Bytes() ? shift.Join(crc_.Value(), crc)
                                                    : Crc32::Combine(crc_.Value(), crc, size));
    if (ok_ && Put(data, size))
        PushFile();
}

void ByteSink::StartWriteback(int fd) {
#if defined(__linux__)
    if (fd < 0 || flushed_ - writeback_ < kWritebackStep)
        return;
    if (!writer_ && writeback_ == 0)
        writer_ = Writeback::For(fd);
    if (writer_)
        writer_->WriteUpTo(flushed_);
    writeback_ = flushed_;
#else
    (void)fd;
#endif
}

} // namespace kestrom
