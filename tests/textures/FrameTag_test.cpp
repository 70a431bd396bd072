/*
 * Checks the text record in which FrameTag keeps a picture's name, a time and a colour. The tests
 * build records by hand with Tag, so the readers and writers are compared with a layout spelled
 * out here and not only with each other. They cover reading, replacing one field, and the errors
 * that bad numbers raise.
 */
#include "math/AppError.h"
#include "textures/FrameTag.h"

#include <gtest/gtest.h>

namespace {

const QChar S = FrameTag::kSeparator;

QString Tag(const char* name, const char* time, const char* colour) {
    // The separator follows every field, the last one too.
    return QString::fromLatin1(name) + S + QString::fromLatin1(time) + S + QString::fromLatin1(colour) + S;
}

// The two halves are needed together: 12.5 to 12 rules out rounding up, and 13.5 to 14 rules out
// cutting off. Spaces around a number and an empty name are accepted.
TEST(FrameTag, ReadersTakeTheirFieldAndRoundHalvesToEven) {
    struct Case {
        QString tag;
        QString name;
        int32_t time, colour;
    } const cases[] = {
        {Tag("C:\\Art\\Wall.bmp", "10", "-1"), QStringLiteral("C:\\Art\\Wall.bmp"), 10, -1},
        {Tag("/art/a", "12.5", "-2147483633"), QStringLiteral("/art/a"), 12, -2147483633},
        {Tag("b", "13.5", "255"), QStringLiteral("b"), 14, 255},
        {Tag("", " 7 ", "16777215"), QString(), 7, 16777215},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, FrameTag::ExtractFrmMapName(c.tag));
        EXPECT_EQ(c.time, FrameTag::ExtractTime(c.tag));
        EXPECT_EQ(c.colour, FrameTag::ExtractTrnsIndxClr(c.tag));
    }
}

// A writer reads the number it does not replace and writes it back rounded: a new colour turns the
// time "12.5" into "12", while a new time replaces it unread.
TEST(FrameTag, WritersReplaceOneFieldAndRewriteTheOtherNumberWhole) {
    const QString tag = Tag("wall", "12.5", "255");
    struct Case {
        QString got, want;
    } const cases[] = {
        {FrameTag::SetFrmTime(QStringLiteral("25"), tag), Tag("wall", "25", "255")},
        {FrameTag::SetFrmTrnsIndxClr(QStringLiteral("65280"), tag), Tag("wall", "12", "65280")},
        {FrameTag::SetFrmMapName(QStringLiteral("/x/y"), tag), Tag("/x/y", "12", "255")},
        {FrameTag::Make(QStringLiteral("C:\\Art\\Wall.bmp"), QStringLiteral("10"), QStringLiteral("-1")),
         Tag("C:\\Art\\Wall.bmp", "10", "-1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, c.got);
    // Round trips: each writer's field reads back, the others keep their values.
    const QString timed = FrameTag::SetFrmTime(QStringLiteral("300"), Tag("a", "1", "7"));
    EXPECT_EQ(300, FrameTag::ExtractTime(timed));
    EXPECT_EQ(7, FrameTag::ExtractTrnsIndxClr(timed));
    // Built on the record just written, so a value lost in the first step would show in the
    // second.
    const QString coloured = FrameTag::SetFrmTrnsIndxClr(QStringLiteral("-1"), timed);
    EXPECT_EQ(-1, FrameTag::ExtractTrnsIndxClr(coloured));
    EXPECT_EQ(300, FrameTag::ExtractTime(coloured));
    EXPECT_EQ(QStringLiteral("a"),
              FrameTag::ExtractFrmMapName(FrameTag::SetFrmMapName(QStringLiteral("a"), coloured)));
}

// 3000000000 is a number but exceeds 2147483647, the largest int32_t, so it raises overflow and
// not a type mismatch.
TEST(FrameTag, BadNumbersRaiseAndAnEmptyRecordEnds) {
    struct Case {
        QString tag;
        int32_t number;
    } const cases[] = {
        {Tag("a", "ten", "0"), errTypeMismatch},
        {Tag("a", "3000000000", "0"), errOverflow},
        {QString(), errTypeMismatch}, // a direction root's record
    };
    for (const Case& c : cases) {
        try {
            FrameTag::ExtractTime(c.tag);
            // Reached only when nothing was raised.
            ADD_FAILURE() << c.tag.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(c.number, e.Number());
        }
    }
    // An empty record has an empty name, though reading its time raises.
    EXPECT_EQ(QString(), FrameTag::ExtractFrmMapName(QString()));
    // The new time is good; the colour "red" raises, because it has to be read to be written back.
    EXPECT_THROW(FrameTag::SetFrmTime(QStringLiteral("5"), Tag("a", "1", "red")), AppError);
}

} // namespace
