/*
 * Checks what SharedObjectFileProblem says of a plug-in file: an empty text for a sound one,
 * otherwise a sentence for the user. The fixture reads a real plug-in into memory once per test; a
 * test damages a copy of those bytes, writes it to a new file in a temporary folder and compares
 * the answer. Most cases sit in tables of a name and a function that makes one change, so each
 * refusal can be put down to that change.
 */
#include "app/LocaleResources.h"
#include "plugins/SharedObjectCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <elf.h>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>

namespace {

// The machine the tests are built for, as the refusal names it.
#if defined(__x86_64__)
constexpr const char* kOwnMachine = "x86-64";
#elif defined(__aarch64__)
constexpr const char* kOwnMachine = "ARM64";
#else
constexpr const char* kOwnMachine = "?";
#endif

// Copies of a real plug-in, cut short or with a header changed, and what the check says of each.
class SharedObjectCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The answers are compared word for word, so the language is set and not left to the
        // machine.
        SetAppLCID(409);
        QFile f(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/Recorder.so"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
        // The fixed lengths used below, up to 3,000 bytes, must really shorten the file.
        ASSERT_GT(whole.size(), 10000);
    }
    // Each call takes a new name, p1.so, p2.so and so on. The file is closed on return, so the
    // bytes are on disk before the check opens it.
    QString Write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("p%1.so").arg(++files_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Lets a header be changed in place. data() first gives the array its own bytes if it shares
    // them, so changing a copy leaves the fixture's original as it was. The reference holds only
    // until the array is resized or replaced.
    template <class T> T& At(QByteArray& bytes, qsizetype offset) {
        return *reinterpret_cast<T*>(bytes.data() + offset);
    }

    QByteArray whole;
    QTemporaryDir dir;

private:
    int files_ = 0;
};

TEST_F(SharedObjectCheck, AWholePluginPasses) {
    // The unchanged file has to pass, or the refusals in the other tests would prove nothing about
    // their changes.
    EXPECT_EQ(QString(), SharedObjectFileProblem(Write(whole)));
}

TEST_F(SharedObjectCheck, EveryFileCutShortIsRefusedWithWhereItEnds) {
    // An interrupted copy: at the first 3,000 bytes, inside the headers, and one byte short.
    for (const qsizetype size :
         {qsizetype{3000}, qsizetype{100}, qsizetype{64}, whole.size() / 2, whole.size() - 1}) {
        // A 64-bit ELF header is 64 bytes long, so that cut leaves it whole and loses everything
        // it points to.
        const QString problem = SharedObjectFileProblem(Write(whole.left(size)));
        // The size is known, but the byte the contents reach to depends on how the plug-in was
        // built, so the comparison stops before it.
        EXPECT_TRUE(
            problem.startsWith(QStringLiteral("The file is incomplete: it is %1 bytes long, but its contents "
                                              "reach to byte ")
                                   .arg(size)))
            << size << ": " << problem.toStdString();
    }
}

TEST_F(SharedObjectCheck, WhatIsNoSharedObjectOfThisMachineOrHasBrokenHeadersIsRefused) {
    const QString notOne = QStringLiteral("The file is not a shared library for this system.");
    // No ELF file at all says so.
    const QString noElf = QStringLiteral("The file is no library at all: it is not an ELF file.");
    const QString damaged = QStringLiteral("The file's headers are damaged.");
    using Ehdr = ElfW(Ehdr);
    using Phdr = ElfW(Phdr);
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        QString problem;
    };
    // The functions that use At capture the fixture through [&]; the others work on the bytes
    // alone.
    const Case cases[] = {
        {"text", [](QByteArray& b) { b = QByteArray("not a library\n"); }, noElf},
        {"empty", [](QByteArray& b) { b.clear(); }, noElf},
        {"magic", [](QByteArray& b) { b[1] = 'X'; }, noElf},
        // What it is instead, when it is an ELF file at all.
        {"class", [](QByteArray& b) { b[EI_CLASS] = ELFCLASS32; },
         QStringLiteral("The file is a 32-bit library; this editor loads 64-bit libraries only.")},
        {"byte order", [](QByteArray& b) { b[EI_DATA] = ELFDATA2MSB; }, notOne},
        {"a program", [&](QByteArray& b) { At<Ehdr>(b, 0).e_type = ET_EXEC; },
         QStringLiteral("The file is a program, not a shared library.")},
        {"an object file", [&](QByteArray& b) { At<Ehdr>(b, 0).e_type = ET_REL; },
         QStringLiteral("The file is an object file, not a shared library.")},
        {"machine", [&](QByteArray& b) { At<Ehdr>(b, 0).e_machine = EM_S390; },
         QStringLiteral("The file is a library built for another machine (IBM S/390); this editor runs on ") +
             QLatin1String(kOwnMachine) + QLatin1Char('.')},
        {"ARM64 machine", [&](QByteArray& b) { At<Ehdr>(b, 0).e_machine = EM_AARCH64; },
         QStringLiteral("The file is a library built for another machine (ARM64); this editor runs on ") +
             QLatin1String(kOwnMachine) + QLatin1Char('.')},
        {"program header size", [&](QByteArray& b) { At<Ehdr>(b, 0).e_phentsize = 12; }, damaged},
        {"no program headers", [&](QByteArray& b) { At<Ehdr>(b, 0).e_phnum = 0; }, damaged},
        {"segment bigger on disk than in memory",
         [&](QByteArray& b) {
             const Ehdr& h = At<Ehdr>(b, 0);
             for (int i = 0; i < h.e_phnum; ++i) {
                 // Entry i lies i entries after the table's start: with a table at 64 and entries
                 // of 56 bytes, entry 2 is at 64 + 2 * 56 = 176.
                 Phdr& p = At<Phdr>(b, static_cast<qsizetype>(h.e_phoff + i * sizeof(Phdr)));
                 if (p.p_type == PT_LOAD) {
                     // A segment may be larger in memory, the rest being filled with zeros, but
                     // never smaller. One byte less is the smallest breach.
                     p.p_memsz = p.p_filesz - 1;
                     // One bad loadable segment is enough; the others stay sound.
                     return;
                 }
             }
         },
         damaged},
        // Full length, but the tail never written: it passes every size check.
        {"tail of zeros",
         [](QByteArray& b) {
             // The length is kept for odd sizes too: of 10,001 bytes, the 5,001 from offset 5,000
             // on become zeros.
             b.replace(b.size() / 2, b.size() - b.size() / 2, QByteArray(b.size() - b.size() / 2, '\0'));
         },
         damaged},
        {"last tenth zeros",
         [](QByteArray& b) {
             // Of 10,001 bytes the last 1,000 become zeros. Linkers usually put the section
             // headers there, while the program headers near the start stay intact.
             b.replace(b.size() - b.size() / 10, b.size() / 10, QByteArray(b.size() / 10, '\0'));
         },
         damaged},
        {"a zero program header",
         [&](QByteArray& b) {
             const Ehdr& h = At<Ehdr>(b, 0);
             // An entry of zeros has type PT_NULL and size 0, so it reaches nowhere outside the
             // file and only its content can give it away.
             At<Phdr>(b, static_cast<qsizetype>(h.e_phoff + (h.e_phnum - 1) * sizeof(Phdr))) = Phdr{};
         },
         damaged},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the changes don't add up.
        QByteArray bytes = whole;
        c.change(bytes);
        EXPECT_EQ(c.problem, SharedObjectFileProblem(Write(bytes))) << c.what;
    }
}

TEST_F(SharedObjectCheck, SegmentsAndHeadersOutsideTheFileAreRefused) {
    using Ehdr = ElfW(Ehdr);
    using Phdr = ElfW(Phdr);
    // No expected text here: every case has to give the same opening words.
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
    };
    const Case cases[] = {
        {"program headers past the end",
         [&](QByteArray& b) { At<Ehdr>(b, 0).e_phoff = static_cast<uint64_t>(b.size()); }},
        {"section headers past the end",
         [&](QByteArray& b) { At<Ehdr>(b, 0).e_shoff = static_cast<uint64_t>(b.size()); }},
        {"offset that wraps around",
         [&](QByteArray& b) {
             const Ehdr& h = At<Ehdr>(b, 0);
             // This is 2^64 - 11. Adding a size of 256 wraps round to 245, which a plain
             // comparison of the sum with the file's length would accept.
             At<Phdr>(b, static_cast<qsizetype>(h.e_phoff)).p_offset = ~uint64_t{0} - 10;
         }},
        {"last segment past the end",
         [&](QByteArray& b) {
             const Ehdr& h = At<Ehdr>(b, 0);
             Phdr& p = At<Phdr>(b, static_cast<qsizetype>(h.e_phoff + (h.e_phnum - 1) * sizeof(Phdr)));
             p.p_offset = static_cast<uint64_t>(b.size());
             // A segment of one byte that starts at the file's end is the smallest overrun; with
             // size 0 it would need no byte at all.
             p.p_filesz = 1;
         }},
    };
    for (const Case& c : cases) {
        QByteArray bytes = whole;
        c.change(bytes);
        EXPECT_TRUE(
            SharedObjectFileProblem(Write(bytes)).startsWith(QStringLiteral("The file is incomplete")))
            << c.what;
    }
}

TEST_F(SharedObjectCheck, AFileThatCannotBeReadSaysWhy) {
    // Write only makes names such as p1.so, so this file can't exist.
    const QString problem = SharedObjectFileProblem(dir.filePath(QStringLiteral("missing.so")));
    // The reason after the colon comes from the system, so only the fixed part is compared.
    EXPECT_TRUE(problem.startsWith(QStringLiteral("The file could not be read: "))) << problem.toStdString();
}

} // namespace
