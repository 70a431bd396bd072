// The file-format sample: a group out to its text file and back in, through the host's
// pass-throughs, with progress where the host has it.
#include "GroupTextFormat.h"
#include "engine/Qor.h"
#include "plugins/PassThroughHost.h"
#include "support/CubeWorld.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// A host with a status bar that records what the progress services were told.
class ProgressHost final : public PassThroughHost {
public:
    // One entry per progress call, in the order the calls arrive: "on" or "off" for the mode, "max
    // N" for the maximum and a bare number for a position. Because the three services share this
    // list, a test can check their order against each other as well as their values.
    std::vector<std::string> calls;
    PlgFrkStatus IZULtoPlgFrk_SetStatusBarToProgressMode(bool on) override {
        calls.push_back(on ? "on" : "off");
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_SetStatusProgressMax(int32_t max) override {
        calls.push_back("max " + std::to_string(max));
        return PlgFrkStatus::Ok();
    }
    PlgFrkStatus IZULtoPlgFrk_SetStatusProgressCurrent(int32_t value) override {
        calls.push_back(std::to_string(value));
        return PlgFrkStatus::Ok();
    }
};
// A host without any service of its own.
class BareHost final : public PassThroughHost {};

// A host whose one pass-through, named by `refused`, fails: what the sample does goes through the
// host, so the failure reaches the sample.
class RefusingHost final : public PassThroughHost {
public:
    // Takes the pass-through's name without the interface's prefix. It must equal the string that
    // one of the overrides hands to Pass; a name that equals none of them gives a host that
    // refuses nothing.
    explicit RefusingHost(std::string refused) : refused_(std::move(refused)) {}
    PlgFrkStatus IZULtoPlgFrk_QORgroupcreate(const QString& name, int32_t* result) override {
        // The lambda names the base class explicitly. An unqualified call would be dispatched back
        // to this override and recurse without end. The overrides below follow the same pattern.
        return Pass("QORgroupcreate",
                    [&] { return PassThroughHost::IZULtoPlgFrk_QORgroupcreate(name, result); });
    }
    PlgFrkStatus IZULtoPlgFrk_QORpolygoncreate(int32_t* result) override {
        return Pass("QORpolygoncreate",
                    [&] { return PassThroughHost::IZULtoPlgFrk_QORpolygoncreate(result); });
    }
    PlgFrkStatus IZULtoPlgFrk_QORpolygonaddpoint(int32_t polygon, const PlgFrkDoubleArray& record,
                                                 int32_t* result) override {
        return Pass("QORpolygonaddpoint", [&] {
            return PassThroughHost::IZULtoPlgFrk_QORpolygonaddpoint(polygon, record, result);
        });
    }
    PlgFrkStatus IZULtoPlgFrk_QORpolygongetfirstpoint(int32_t polygon, int32_t* result) override {
        return Pass("QORpolygongetfirstpoint",
                    [&] { return PassThroughHost::IZULtoPlgFrk_QORpolygongetfirstpoint(polygon, result); });
    }
    PlgFrkStatus IZULtoPlgFrk_QORpointgetnextpoint(int32_t point, int32_t* result) override {
        return Pass("QORpointgetnextpoint",
                    [&] { return PassThroughHost::IZULtoPlgFrk_QORpointgetnextpoint(point, result); });
    }
    PlgFrkStatus IZULtoPlgFrk_QorGroupGetName(int32_t group, QString* result) override {
        return Pass("QorGroupGetName",
                    [&] { return PassThroughHost::IZULtoPlgFrk_QorGroupGetName(group, result); });
    }

private:
    // On a match the status carries 1234 and the refused name as its source, and call is not run,
    // so neither the base class nor the caller's result is touched. Otherwise the base class's
    // status is returned unchanged.
    template <class Call> PlgFrkStatus Pass(const char* name, Call&& call) {
        if (refused_ == name)
            return PlgFrkStatus::Failure(1234, QStringLiteral("refused"), QLatin1String(name));
        return call();
    }
    std::string refused_;
};

// Text mode turns CRLF into LF, so the comparisons with "\n" hold on each platform. The open is
// checked with EXPECT because ASSERT needs a function that returns void; after a failed open the
// text is empty and the caller's comparisons fail too.
QString Read(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(f.readAll());
}

// GoogleTest builds a new fixture for each test, so the files in dir and the changes made to world
// do not carry over from one test to the next.
class GroupTextTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CubeWorld world{0, 0, 0, 2};
    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(GroupTextTest, AGroupGoesOutAndComesBackWithItsPolygonsAndProgress) {
    ProgressHost host;
    QOR_group_set_name(world.cube, "Crate box");
    ASSERT_TRUE(ExportGroupText(host, world.cube, File("cube.grouptext")).Succeeded());
    const QString text = Read(File("cube.grouptext"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("grouptext 1\ngroup Crate box\npolygon 4\n")));
    // startsWith above saw only the first polygon. The count includes that one: a cube has six
    // faces of four points each.
    EXPECT_EQ(text.count(QStringLiteral("polygon 4\n")), 6);
    EXPECT_TRUE(text.endsWith(QStringLiteral("end\n")));
    // The maximum has to arrive after the mode is switched on and before the first step, the steps
    // run from 1 up to that maximum, and the mode is switched off last.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"on", "max 6", "1", "2", "3", "4", "5", "6", "off"}));

    // Drops the export's entries, so that front and back below speak of the import alone.
    host.calls.clear();
    int32_t group = 0;
    ASSERT_TRUE(ImportGroupText(host, File("cube.grouptext"), world.parent, &group).Succeeded());
    ASSERT_NE(group, 0);
    // The exported cube is still in the world, so the import has to make a second group and not
    // hand back the first.
    EXPECT_NE(group, world.cube);
    EXPECT_EQ(QOR_group_get_number_of_polygons(group), 6);
    EXPECT_EQ(host.calls.front(), "on");
    EXPECT_EQ(host.calls.back(), "off");
    // Written out again, the new group gives the same file: points, order and values kept.
    ASSERT_TRUE(ExportGroupText(host, group, File("again.grouptext")).Succeeded());
    EXPECT_EQ(Read(File("again.grouptext")), text);
}

// BareHost overrides no progress service, so those calls get whatever the base class answers. That
// answer must not fail the export or the import.
TEST_F(GroupTextTest, AHostWithoutProgressStillGetsTheWorkDone) {
    BareHost host;
    ASSERT_TRUE(ExportGroupText(host, world.cube, File("cube.grouptext")).Succeeded());
    int32_t group = 0;
    ASSERT_TRUE(ImportGroupText(host, File("cube.grouptext"), world.parent, &group).Succeeded());
    EXPECT_EQ(QOR_group_get_number_of_polygons(group), 6);
}

TEST_F(GroupTextTest, ABadFileIsRefusedWithItsLineAndMakesNothing) {
    BareHost host;
    const std::pair<const char*, const char*> cases[] = {
        {"grouptext 1\ngroup Bad\npolygon 3\n0 0 0 0 0 1\n1 0 0 1 0 1\nend\n", "line 6"},
        {"grouptext 1\ngroup Bad\npolygon 1\n0 0 zero 0 0 1\nend\n", "line 4"},
        {"grouptext 2\n", "line 1"},
        {"grouptext 1\ngroup Bad\npolygon 1\n0 0 0 0 0 1\n", "line 5"},
    };
    for (const auto& [content, line] : cases) {
        SCOPED_TRACE(content);
        QFile f(File("bad.grouptext"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing writes out the buffered bytes before the import opens the same path.
        f.close();
        // Starts at -1 so that the 0 checked below can only have been written by the import.
        int32_t group = -1;
        const PlgFrkStatus status = ImportGroupText(host, File("bad.grouptext"), world.parent, &group);
        EXPECT_TRUE(status.Failed());
        EXPECT_TRUE(status.Description.contains(QLatin1String(line))) << status.Description.toStdString();
        EXPECT_EQ(group, 0);
        // The handle alone would not show a group that was made and then left behind, so the world
        // is searched by name as well.
        EXPECT_EQ(QOR_group_get_using_name("Bad"), 0);
    }
}

// The sample makes and reads the world only through the host's pass-throughs: a host that refuses
// one of them fails the import or export with that failure, and an import then makes no group.
TEST_F(GroupTextTest, EveryEngineCallGoesThroughTheHost) {
    BareHost bare;
    // Exported through a host that refuses nothing, so the import cases have a well-formed file
    // and can fail only by the refusal.
    ASSERT_TRUE(ExportGroupText(bare, world.cube, File("cube.grouptext")).Succeeded());
    struct Case {
        const char* refused;
        bool import;
    };
    // Making calls are refused during an import, reading calls during an export.
    const Case cases[] = {
        {"QORgroupcreate", true},           {"QORpolygoncreate", true},      {"QORpolygonaddpoint", true},
        {"QORpolygongetfirstpoint", false}, {"QORpointgetnextpoint", false}, {"QorGroupGetName", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        RefusingHost host(c.refused);
        int32_t group = -1;
        const PlgFrkStatus status = c.import
                                        ? ImportGroupText(host, File("cube.grouptext"), world.parent, &group)
                                        : ExportGroupText(host, world.cube, File("out.grouptext"));
        EXPECT_EQ(status.Number, 1234);
        EXPECT_EQ(status.Source, QLatin1String(c.refused));
        if (c.import) {
            // Checked for imports alone: an export is not given the variable, which then stays at
            // -1.
            EXPECT_EQ(group, 0);
        }
    }
}

// The format's own example, as FORMAT.md gives it, imports a triangle whose points show their full
// light.
TEST_F(GroupTextTest, TheFormatsExampleImportsAtFullLight) {
    QFile doc(QStringLiteral(ORVANE_SOURCE_DIR "/samples/plugins/GroupText/FORMAT.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(doc.readAll());
    // Finds the first indented "grouptext 1" after the word "Example". If that word is absent, the
    // inner search gives -1, which Qt takes as a start at the last character; nothing is found
    // there and the check below stops the test.
    const qsizetype start =
        text.indexOf(QStringLiteral("    grouptext 1"), text.indexOf(QStringLiteral("Example")));
    ASSERT_GE(start, 0);
    QString example;
    // The example ends at the first line without the four-space indent, and an empty line ends it
    // too. The indent is cut off, and the newline that split removed is put back.
    for (const QString& line : text.mid(start).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("    ")))
            break;
        example += line.mid(4) + QLatin1Char('\n');
    }
    QFile f(File("example.grouptext"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(example.toUtf8());
    f.close();
    BareHost host;
    int32_t group = 0;
    ASSERT_TRUE(ImportGroupText(host, File("example.grouptext"), world.parent, &group).Succeeded());
    const int32_t polygon = QOR_group_get_first_polygon(group);
    ASSERT_NE(polygon, 0);
    int count = 0;
    for (int32_t point = QOR_polygon_get_first_point(polygon); point;
         point = QOR_point_get_next_point(point)) {
        EXPECT_EQ(QOR_point_get_brightness(point), 100.0);
        ++count;
    }
    // The loop checks nothing when the polygon has no points, so the count proves that the three
    // points were visited.
    EXPECT_EQ(count, 3);
}
