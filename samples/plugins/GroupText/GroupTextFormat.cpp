/*
 * Writes a group's polygons as lines of text and builds a new group from such a file, making every
 * engine call through the host. Export walks all polygons of the world and streams those in the
 * group to a save file that replaces the target only on commit. Import parses the whole file into
 * records first, then creates the group and adds the polygons one by one. Both stop at the first
 * failed status and return it, while a Progress object drives the status bar for as long as it is
 * in scope.
 */
#include "GroupTextFormat.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <vector>

namespace {

const QString kSource = QStringLiteral("GroupText");
const QString kHeader = QStringLiteral("grouptext 1");

// Values of one point: x, y, z, bitmap x, bitmap y, brightness.
using PointRecord = std::array<double, 6>;
struct PolygonRecord {
    std::vector<PointRecord> points;
};

// Stops at the first failure, keeping it.
#define GT_TRY(call)                                                                                         \
    do {                                                                                                     \
        const PlgFrkStatus s_ = (call);                                                                      \
        if (s_.Failed())                                                                                     \
            return s_;                                                                                       \
    } while (false)

// Every failure raised here carries number 5 and the same source, so only the text tells them
// apart. Failures of the host's own calls are passed on unchanged through GT_TRY.
PlgFrkStatus Failure(const QString& text) {
    return PlgFrkStatus::Failure(5, text, kSource);
}

// The status bar's progress, when the host has it: a host that answers anything but success is
// simply not asked again.
class Progress {
public:
    // The answer to the first call is kept in on_ and decides whether any later call is made, the
    // destructor's included. A maximum of 0, as for an empty group, is sent as 1.
    Progress(IZULtoPlgFrk& host, int32_t max) : host_(host) {
        on_ = host_.IZULtoPlgFrk_SetStatusBarToProgressMode(true).Succeeded();
        if (on_)
            host_.IZULtoPlgFrk_SetStatusProgressMax(max > 0 ? max : 1);
    }
    // Runs on early returns too, so a GT_TRY that leaves the export or import halfway still ends
    // progress mode.
    ~Progress() {
        if (on_)
            host_.IZULtoPlgFrk_SetStatusBarToProgressMode(false);
    }
    // A copy would end progress mode in its own destructor while the original was still counting.
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Set(int32_t value) {
        if (on_)
            host_.IZULtoPlgFrk_SetStatusProgressCurrent(value);
    }

private:
    IZULtoPlgFrk& host_;
    bool on_ = false;
};

// 17 significant digits are enough for any finite double to read back as the same value: 0.1 is
// written as 0.10000000000000001.
QString Number(double v) {
    return QString::number(v, 'g', 17);
}

// Fills the record in file order: elements 0 to 2 from the position, 3 and 4 from the bitmap
// coordinates, 5 from the brightness. Import passes the same six to the engine in this order, so
// the two must change together.
PlgFrkStatus ReadPoint(IZULtoPlgFrk& host, int32_t point, PointRecord& record) {
    GT_TRY(host.IZULtoPlgFrk_QorPointGetXyz(point, PlgFrkDoubleArray::OneDimension(record.data(), 3)));
    GT_TRY(
        host.IZULtoPlgFrk_QorPointGetBitmapXy(point, PlgFrkDoubleArray::OneDimension(record.data() + 3, 2)));
    return host.IZULtoPlgFrk_QorPointGetBrightness(point, &record[5]);
}

// A new polygon of group with the points in their order.
PlgFrkStatus AddPolygon(IZULtoPlgFrk& host, int32_t group, std::vector<PointRecord>& points) {
    int32_t polygon = 0;
    GT_TRY(host.IZULtoPlgFrk_QORpolygoncreate(&polygon));
    // A call can succeed and still give handle 0, so the handle is checked apart from the status.
    if (!polygon)
        return Failure(QStringLiteral("The engine made no polygon"));
    GT_TRY(host.IZULtoPlgFrk_QORpolygonsetgroup(polygon, group));
    for (PointRecord& p : points) {
        int32_t point = 0;
        GT_TRY(host.IZULtoPlgFrk_QORpolygonaddpoint(polygon, PlgFrkDoubleArray::Of(p), &point));
        if (!point)
            return Failure(QStringLiteral("The engine took no point"));
    }
    return PlgFrkStatus::Ok();
}

} // namespace

PlgFrkStatus ExportGroupText(IZULtoPlgFrk& host, int32_t group, const QString& path) {
    int32_t count = 0;
    GT_TRY(host.IZULtoPlgFrk_QorGroupGetNumberOfPolygons(group, &count));
    // Data goes to a temporary file until commit. Any return before that discards it and leaves an
    // existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return Failure(QStringLiteral("Cannot write ") + path);
    QString name;
    GT_TRY(host.IZULtoPlgFrk_QorGroupGetName(group, &name));
    QTextStream out(&file);
    out << kHeader << '\n' << "group " << name << '\n';

    Progress progress(host, count);
    int32_t done = 0;
    int32_t polygon = 0;
    GT_TRY(host.IZULtoPlgFrk_QorPolygonGetFirstPolygon(&polygon));
    // The engine is asked for the world's polygons, not the group's, so each one is tested for
    // membership. Handle 0 ends this loop and the point loop inside it.
    while (polygon) {
        int32_t inGroup = 0;
        GT_TRY(host.IZULtoPlgFrk_QorPolygonIsInGroup(polygon, group, &inGroup));
        if (inGroup == 1) {
            int32_t n = 0;
            GT_TRY(host.IZULtoPlgFrk_QorPolygonGetNumOfPoints(polygon, &n));
            out << "polygon " << n << '\n';
            int32_t point = 0;
            GT_TRY(host.IZULtoPlgFrk_QORpolygongetfirstpoint(polygon, &point));
            while (point) {
                PointRecord r{};
                GT_TRY(ReadPoint(host, point, r));
                QStringList values;
                for (double v : r)
                    values << Number(v);
                out << values.join(QLatin1Char(' ')) << '\n';
                GT_TRY(host.IZULtoPlgFrk_QORpointgetnextpoint(point, &point));
            }
            // Counts only polygons that were written, to match the maximum, which is the group's
            // own polygon count.
            progress.Set(++done);
        }
        GT_TRY(host.IZULtoPlgFrk_QorPolygonGetNext(polygon, &polygon));
    }
    out << "end\n";
    // The stream buffers its text, so it must reach the file before commit; otherwise the tail
    // would be missing from the saved file.
    out.flush();
    if (!file.commit())
        return Failure(QStringLiteral("Cannot write ") + path);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ImportGroupText(IZULtoPlgFrk& host, const QString& path, int32_t rootGroup, int32_t* group) {
    *group = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Failure(QStringLiteral("Cannot read ") + path);
    QTextStream in(&file);
    int lineNumber = 0;
    // All reading goes through this helper, which keeps lineNumber at the line just read, counted
    // from 1, for the messages of bad.
    auto next = [&] {
        ++lineNumber;
        return in.readLine();
    };
    auto bad = [&](const QString& what) {
        return Failure(QStringLiteral("%1, line %2: %3").arg(path).arg(lineNumber).arg(what));
    };
    // The whole file is read before anything is made, so that a bad file leaves the world alone.
    if (next().trimmed() != kHeader)
        return bad(QStringLiteral("not a group text file"));
    const QString groupLine = next();
    if (!groupLine.startsWith(QStringLiteral("group ")))
        return bad(QStringLiteral("\"group <name>\" expected"));
    // Skips the six characters of "group " and keeps the rest as it stands, inner spaces included:
    // "group Old tower" gives "Old tower".
    const QString name = groupLine.mid(6);
    std::vector<PolygonRecord> polygons;
    for (;;) {
        if (in.atEnd()) {
            // No line was read here, so the count is moved on to name the line where "end" should
            // have stood.
            ++lineNumber;
            return bad(QStringLiteral("\"end\" expected"));
        }
        const QStringList words = next().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Reading stops here; whatever follows "end" is ignored.
        if (words == QStringList{QStringLiteral("end")})
            break;
        bool ok = false;
        // ok stays false when the line has another shape, so that case and an unreadable number
        // share one message. "polygon 0" is accepted and gives a polygon without points.
        const int n = words.size() == 2 && words[0] == QStringLiteral("polygon") ? words[1].toInt(&ok) : -1;
        if (!ok || n < 0)
            return bad(QStringLiteral("\"polygon <number of points>\" expected"));
        PolygonRecord polygon;
        for (int i = 0; i < n; ++i) {
            // Past the end of the file the line read is empty and splits into no values, so a file
            // cut off inside a polygon fails the count of six below.
            const QStringList values = next().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            PointRecord r{};
            bool all = values.size() == 6;
            for (int k = 0; all && k < 6; ++k)
                r[static_cast<size_t>(k)] = values[k].toDouble(&all);
            if (!all)
                return bad(QStringLiteral("six numbers expected"));
            polygon.points.push_back(r);
        }
        polygons.push_back(std::move(polygon));
    }

    // The world is changed from here on. The caller's handle is set only after the last polygon is
    // in, so it stays 0 when a step fails.
    int32_t made = 0;
    GT_TRY(host.IZULtoPlgFrk_QORgroupcreate(name, &made));
    if (!made)
        return Failure(QStringLiteral("The engine made no group"));
    int32_t placed = 0;
    GT_TRY(host.IZULtoPlgFrk_QORgroupsetfathergroup(made, rootGroup, &placed));
    Progress progress(host, static_cast<int32_t>(polygons.size()));
    int32_t done = 0;
    for (PolygonRecord& p : polygons) {
        GT_TRY(AddPolygon(host, made, p.points));
        progress.Set(++done);
    }
    *group = made;
    // The group tree shows the new group when the host has the service; the engine has it anyway.
    int32_t flag = 0;
    host.IZULtoPlgFrk_AddGroup(made, 0, &flag);
    host.IZULtoPlgFrk_UpdateCameras();
    return PlgFrkStatus::Ok();
}
