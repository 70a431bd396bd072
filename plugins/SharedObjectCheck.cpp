#include "plugins/SharedObjectCheck.h"

#include "app/LocaleResources.h"

#include <QFile>
#include <algorithm>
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
constexpr int32_t k32Bit = 782;
constexpr int32_t kOtherMachine = 783;
constexpr int32_t kAProgram = 784;
constexpr int32_t kAnObjectFile = 785;
constexpr int32_t kNoElfFile = 794;

// A reason, kept apart from its words until they are asked for: an entry of the message table and
// what fills it in. No entry: the file may be loaded.
struct Problem {
    int32_t entry = 0;
    QStringList with = {};
};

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

Problem CutShort(uint64_t fileSize, uint64_t reach) {
    return {kCutShort, {QString::number(fileSize), QString::number(reach)}};
}

// The machines a Linux library is commonly built for, by their ELF number; others by the number.
QString MachineName(uint16_t machine) {
    switch (machine) {
    case EM_386:
        return QStringLiteral("x86, 32-bit");
    case EM_X86_64:
        return QStringLiteral("x86-64");
    case EM_ARM:
        return QStringLiteral("ARM, 32-bit");
    case EM_AARCH64:
        return QStringLiteral("ARM64");
    case EM_RISCV:
        return QStringLiteral("RISC-V");
    case EM_PPC:
        return QStringLiteral("PowerPC");
    case EM_PPC64:
        return QStringLiteral("PowerPC 64");
    case EM_S390:
        return QStringLiteral("IBM S/390");
    case EM_MIPS:
        return QStringLiteral("MIPS");
    case EM_SPARCV9:
        return QStringLiteral("SPARC V9");
    case EM_IA_64:
        return QStringLiteral("IA-64");
    case EM_LOONGARCH:
        return QStringLiteral("LoongArch");
    default:
        return QStringLiteral("ELF machine %1").arg(machine);
    }
}

// What an ELF file that is no library of this machine is, in a sentence.
Problem WhatItIs(const Ehdr& header, const OwnKind& own) {
    if (header.e_machine != own.machine)
        return {kOtherMachine, {MachineName(header.e_machine), MachineName(own.machine)}};
    if (header.e_type == ET_EXEC)
        return {kAProgram};
    if (header.e_type == ET_REL)
        return {kAnObjectFile};
    return {kNotASharedObject};
}

// A table entry of nothing but zero bytes: what the tail of a file that was allocated whole but
// never written holds.
template <class T> bool AllZero(const T& entry) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&entry);
    return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; });
}

Problem ProblemOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem{kUnreadable, {file.errorString()}};
    const uint64_t size = static_cast<uint64_t>(file.size());

    Ehdr header{};
    // No library or program of any machine: a text, a picture, an archive named like one.
    if (size < EI_NIDENT || file.read(reinterpret_cast<char*>(&header), EI_NIDENT) != EI_NIDENT ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return {kNoElfFile};
    static const std::optional<OwnKind> own = ReadOwnKind();
    // The machine field lies at the same place in either class: read it from the identity's bytes.
    if (own && header.e_ident[EI_CLASS] != own->elfClass && own->elfClass == ELFCLASS64 &&
        header.e_ident[EI_CLASS] == ELFCLASS32 && header.e_ident[EI_DATA] == own->data)
        return {k32Bit};
    if (own && (header.e_ident[EI_CLASS] != own->elfClass || header.e_ident[EI_DATA] != own->data))
        return {kNotASharedObject};
    if (size < sizeof header)
        return CutShort(size, sizeof header);
    if (!file.seek(0) ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != static_cast<qint64>(sizeof header))
        return Problem{kUnreadable, {file.errorString()}};
    if (own && (header.e_type != ET_DYN || header.e_machine != own->machine))
        return WhatItIs(header, *own);
    if (header.e_type != ET_DYN)
        return {kNotASharedObject};
    if (header.e_ehsize != sizeof(Ehdr) || header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM || (header.e_shnum != 0 && header.e_shentsize != sizeof(Shdr)))
        return {kDamagedHeaders};

    uint64_t end = 0;
    if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Phdr), size, end))
        return CutShort(size, end);
    std::vector<Phdr> segments;
    if (!ReadTable(file, header.e_phoff, header.e_phnum, segments))
        return Problem{kUnreadable, {file.errorString()}};
    bool loadable = false;
    for (const Phdr& segment : segments) {
        // A zero entry is no header the linker wrote: the file's tail was never filled in.
        if (AllZero(segment))
            return {kDamagedHeaders};
        if (segment.p_type == PT_LOAD) {
            loadable = true;
            if (segment.p_filesz > segment.p_memsz)
                return {kDamagedHeaders};
        }
        if (!Inside(segment.p_offset, segment.p_filesz, size, end))
            return CutShort(size, end);
    }
    if (!loadable)
        return {kDamagedHeaders};

    if (header.e_shnum != 0) {
        if (!Inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Shdr), size, end))
            return CutShort(size, end);
        std::vector<Shdr> sections;
        if (!ReadTable(file, header.e_shoff, header.e_shnum, sections))
            return Problem{kUnreadable, {file.errorString()}};
        if (header.e_shstrndx >= header.e_shnum)
            return {kDamagedHeaders};
        for (size_t i = 0; i < sections.size(); ++i) {
            const Shdr& section = sections[i];
            // Entry 0 is zero by rule; any other zero entry means the tail was never written.
            if (i != 0 && AllZero(section))
                return {kDamagedHeaders};
            if (section.sh_type != SHT_NOBITS && !Inside(section.sh_offset, section.sh_size, size, end))
                return CutShort(size, end);
        }
    }
    return {};
}

} // namespace

QString SharedObjectFileProblem(const QString& path) {
    const Problem problem = ProblemOf(path);
    if (problem.entry == 0)
        return QString();
    QString reason = GetLocaleString(problem.entry);
    for (const QString& with : problem.with)
        reason = reason.arg(with);
    return reason;
}

bool IsWholeSharedObject(const QString& path) {
    return ProblemOf(path).entry == 0;
}
