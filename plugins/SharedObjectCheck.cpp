#include "plugins/SharedObjectCheck.h"

#include "app/LocaleResources.h"

#include <QFile>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <optional>
#include <vector>

namespace {

// Message table entries of the reasons.
constexpr int32_t kNotASharedObject = 760;
constexpr int32_t kCutShort = 761;
constexpr int32_t kDamagedHeaders = 762;
constexpr int32_t kUnreadable = 763;

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// The identity, type and machine the editor's own program has: a plug-in must match it.
struct OwnKind {
    unsigned char elfClass = 0;
    unsigned char data = 0;
    uint16_t machine = 0;
};

std::optional<OwnKind> ReadOwnKind() {
    QFile self(QStringLiteral("/proc/self/exe"));
    Ehdr header{};
    if (!self.open(QIODevice::ReadOnly) ||
        self.read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header))
        return std::nullopt;
    return OwnKind{header.e_ident[EI_CLASS], header.e_ident[EI_DATA], header.e_machine};
}

// A run of bytes [offset, offset + size) lies inside a file of fileSize bytes; its end (or the
// overflowing sum) in end.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize, uint64_t& end) {
    if (offset > UINT64_MAX - size) {
        end = UINT64_MAX;
        return false;
    }
    end = offset + size;
    return end <= fileSize;
}

template <class T> bool ReadTable(QFile& file, uint64_t offset, uint16_t count, std::vector<T>& table) {
    table.resize(count);
    const qint64 bytes = static_cast<qint64>(sizeof(T)) * count;
    return file.seek(static_cast<qint64>(offset)) &&
           file.read(reinterpret_cast<char*>(table.data()), bytes) == bytes;
}

QString CutShort(uint64_t fileSize, uint64_t reach) {
    return GetLocaleString(kCutShort).arg(fileSize).arg(reach);
}

} // namespace

QString SharedObjectFileProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GetLocaleString(kUnreadable).arg(file.errorString());
    const uint64_t size = static_cast<uint64_t>(file.size());

    Ehdr header{};
    if (size < EI_NIDENT || file.read(reinterpret_cast<char*>(&header), EI_NIDENT) != EI_NIDENT ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return GetLocaleString(kNotASharedObject);
    static const std::optional<OwnKind> own = ReadOwnKind();
    if (own && (header.e_ident[EI_CLASS] != own->elfClass || header.e_ident[EI_DATA] != own->data))
        return GetLocaleString(kNotASharedObject);
    if (size < sizeof header)
        return CutShort(size, sizeof header);
    if (!file.seek(0) ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header))
        return GetLocaleString(kUnreadable).arg(file.errorString());
    if (header.e_type != ET_DYN || (own && header.e_machine != own->machine))
        return GetLocaleString(kNotASharedObject);
    if (header.e_ehsize != sizeof(Ehdr) || header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM || (header.e_shnum != 0 && header.e_shentsize != sizeof(Shdr)))
        return GetLocaleString(kDamagedHeaders);

    uint64_t end = 0;
    if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Phdr), size, end))
        return CutShort(size, end);
    std::vector<Phdr> segments;
    if (!ReadTable(file, header.e_phoff, header.e_phnum, segments))
        return GetLocaleString(kUnreadable).arg(file.errorString());
    bool loadable = false;
    for (const Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD) {
            loadable = true;
            if (segment.p_filesz > segment.p_memsz)
                return GetLocaleString(kDamagedHeaders);
        }
        if (!Inside(segment.p_offset, segment.p_filesz, size, end))
            return CutShort(size, end);
    }
    if (!loadable)
        return GetLocaleString(kDamagedHeaders);

    if (header.e_shnum != 0) {
        if (!Inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Shdr), size, end))
            return CutShort(size, end);
        std::vector<Shdr> sections;
        if (!ReadTable(file, header.e_shoff, header.e_shnum, sections))
            return GetLocaleString(kUnreadable).arg(file.errorString());
        for (const Shdr& section : sections)
            if (section.sh_type != SHT_NOBITS && !Inside(section.sh_offset, section.sh_size, size, end))
                return CutShort(size, end);
    }
    return QString();
}
