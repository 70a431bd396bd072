/*
 * Writes entries to a log file in a temporary folder and compares the raw bytes read back, so line
 * breaks count too. The fixture gives each test a log of its own and puts a counter in place of
 * the beep. Failures to write or clear must reach the caller as AppError.
 */
#include "app/ErrLog.h"
#include "math/AppError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ErrLogTest : public ::testing::Test {
protected:
    // The beep action belongs to the class, not to this log, and holds the fixture's address, so
    // TearDown must take it away before the fixture dies.
    void SetUp() override {
        log.SetLogFile(dir.filePath(QStringLiteral("ZUL_Error.log")));
        ErrLog::SetBeepAction([this] { ++beeps; });
    }
    void TearDown() override { ErrLog::SetBeepAction(nullptr); }
    // The marker keeps a log that cannot be opened apart from an empty one, as ClearLogFile leaves
    // it.
    QByteArray Contents() const {
        QFile f(log.LogFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    ErrLog log;
    int beeps = 0;
};

} // namespace

TEST_F(ErrLogTest, NewLogHasTheDefaultsOfItsOwn) {
    const ErrLog fresh;
    EXPECT_EQ(QStringLiteral("Error.txt"), fresh.LogFile());
    EXPECT_EQ(16, fresh.ErrLogBeepVal());
}

TEST_F(ErrLogTest, EntryFormatFollowsTypeAndLineBreaks) {
    struct Case {
        QString message;
        int32_t type;
        QByteArray expected;
    };
    // Type 3 gets no heading. A lone \n becomes \r\n while a lone \r stays, and two breaks close
    // the entry, so "ends\n" finishes with three.
    const Case cases[] = {
        {QStringLiteral("a\r\nb"), 1, "Error:\r\na\r\nb\r\n\r\n"},
        {QStringLiteral("a\nb"), 2, "Warning:\r\na\r\nb\r\n\r\n"},
        {QStringLiteral("note"), 4, "Information:\r\nnote\r\n\r\n"},
        {QStringLiteral("x"), 3, "x\r\n\r\n"},
        {QStringLiteral("ends\n"), 1, "Error:\r\nends\r\n\r\n\r\n"},
        {QString(), 1, "Error:\r\n\r\n"},
        {QStringLiteral("lone\rcr"), 2, "Warning:\r\nlone\rcr\r\n\r\n"},
    };
    for (const Case& c : cases) {
        log.ClearLogFile();
        log.LogEvent(c.message, c.type);
        EXPECT_EQ(c.expected, Contents()) << c.message.toStdString();
    }
}

TEST_F(ErrLogTest, EntriesAppendUntilTheLogIsCleared) {
    log.LogEvent(QStringLiteral("one"), 1);
    log.LogEvent(QStringLiteral("two"), 4);
    EXPECT_EQ(QByteArray("Error:\r\none\r\n\r\nInformation:\r\ntwo\r\n\r\n"), Contents());
    log.ClearLogFile();
    EXPECT_EQ(QByteArray(), Contents());
}

TEST_F(ErrLogTest, BeepMaskSelectsTheTypesThatBeep) {
    struct Case {
        uint8_t mask;
        int beepsForError, beepsForWarning, beepsForInformation, beepsForOther;
    };
    // The mask value is not the type number: type 1 beeps on 2, type 2 on 4 and type 4 on 8. Type
    // 3 stays silent even at 255.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {4, 0, 1, 0, 0}, {8, 0, 0, 1, 0},
        {16, 0, 0, 0, 0}, {255, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        log.SetErrLogBeepVal(c.mask);
        const int32_t types[] = {1, 2, 4, 3};
        const int expected[] = {c.beepsForError, c.beepsForWarning, c.beepsForInformation, c.beepsForOther};
        for (int i = 0; i < 4; ++i) {
            beeps = 0;
            log.LogEvent(QStringLiteral("m"), types[i]);
            EXPECT_EQ(expected[i], beeps) << "mask " << int(c.mask) << " type " << types[i];
        }
    }
}

TEST_F(ErrLogTest, FileFailuresReachTheCaller) {
    log.SetLogFile(dir.filePath(QStringLiteral("no/such/folder/log.txt")));
    EXPECT_THROW(log.LogEvent(QStringLiteral("m"), 1), AppError);
    EXPECT_THROW(log.ClearLogFile(), AppError);
}
