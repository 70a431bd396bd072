#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

namespace kestrom {

// A file of a world's folder opened for reading only when it is a plain file: such folders come
// from anyone, and a FIFO would hold the open until a writer came, a device (or a link to one)
// could be read for ever, and a link may lead anywhere. What the name is, is looked at before it is
// opened (opening a device may itself act), and the file is opened without waiting and looked at
// again through its open descriptor, so nothing put in its place after the look is read.
class PlainFile {
public:
    enum class Links { Refuse, Follow };
    enum class Refusal {
        None,
        Missing,    // nothing of that name
        NotPlain,   // a link (when refused), a folder, a FIFO, a device or a socket
        TooLarge,   // beyond the size the caller allows
        Unreadable, // the system refused to open or read it
    };

    // Opens `path` when it is a plain file of at most `most` bytes (a negative `most`: any size).
    PlainFile(const QString& path, Links links, int64_t most = -1);
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    Refusal Refused() const { return refused_; }
    // Why the file was refused or could not be read, in words, with the system's reason.
    const std::string& Why() const { return why_; }
    int64_t Size() const { return size_; }
    // The open descriptor (-1 when refused); it stays the object's.
    int Handle() const { return fd_; }
    // Reads `bytes` at `offset`; false when they cannot all be read.
    bool ReadAt(uint64_t offset, size_t bytes, uint8_t* out) const;
    // The same on any descriptor open for reading.
    static bool ReadAt(int fd, uint64_t offset, size_t bytes, uint8_t* out);
    // The whole file as it was opened; false (and Why set) when it is not there whole or grew.
    bool ReadWhole(QByteArray& bytes);
    // Hands the descriptor over: the object no longer closes it.
    int Release();

private:
    int fd_ = -1;
    int64_t size_ = 0;
    Refusal refused_ = Refusal::None;
    std::string why_;
};

} // namespace kestrom
