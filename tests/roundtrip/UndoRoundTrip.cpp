#include "tests/roundtrip/UndoRoundTrip.h"

#include "app/AsyncKeyState.h"
#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "app/ProgramStarter.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "panels/CameraPanel.h"
#include "panels/DoubleSpinner.h"
#include "panels/KeyedTree.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "support/TestEnvironment.h"
#include "tests/roundtrip/RoundTripSession.h"
#include "textures/frmTextureMapping.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportArea.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

std::string GroupName(int32_t group) {
    char buffer[256] = {};
    QOR_group_get_name(group, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer;
}

// A group's place in the world by names, as the dump names it.
std::string GroupPath(int32_t group) {
    if (group == 0)
        return "-";
    const int32_t father = QOR_group_get_father_group(group);
    const std::string own = GroupName(group);
    if (father == 0)
        return group == Doc().RootGroup ? own : "(out)/" + own;
    int same = 0;
    for (int32_t g = QOR_group_get_first_included_group(father); g != 0 && g != group;
         g = QOR_group_get_next_included_group(father, g))
        if (g != father && QOR_group_get_father_group(g) == father && GroupName(g) == own)
            ++same;
    return GroupPath(father) + "/" + own + (same ? "[" + std::to_string(same) + "]" : "");
}

std::string EntityText(int32_t kind, int32_t handle) {
    if (kind == EntityGroup)
        return GroupPath(handle);
    char buffer[256] = {};
    QOR_entity_get_name(handle, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer;
}

// The selection as text, by names and places: the selected entity or members, and the selected
// polygons, points and track points.
std::string SelectionText() {
    std::ostringstream out;
    out << "kind " << Sel().SelectedEntityType();
    if (Sel().SelectedEntityType() == EntityMultiple) {
        out << " groups [";
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
            out << (i > 1 ? ", " : "") << GroupPath(Sel().SelObjects().GetGrp(i));
        out << "] cameras [";
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
            out << (i > 1 ? ", " : "") << EntityText(EntityCamera, Sel().SelObjects().GetCam(i));
        out << "] lights [";
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
            out << (i > 1 ? ", " : "") << EntityText(EntityLight, Sel().SelObjects().GetLight(i));
        out << "]";
    } else if (Sel().SelectedEntityType() != 0) {
        out << " " << EntityText(Sel().SelectedEntityType(), Sel().SelectedEntity());
    }
    // The entity's part ends here; the sub-object selection follows.
    out << " |";
    if (Sel().SelectedEntityType() == EntityGroup) {
        // Polygons and points by their place in the group's walk.
        std::map<int32_t, std::string> polygons, points;
        int p = 0;
        for (int32_t pol = QOR_group_get_first_polygon(Sel().SelectedEntity()); pol != 0;
             pol = QOR_group_get_next_polygon(Sel().SelectedEntity(), pol), ++p) {
            polygons[pol] = "#" + std::to_string(p);
            int k = 0;
            for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0;
                 pt = QOR_point_get_next_point(pt), ++k)
                points[pt] = "#" + std::to_string(p) + "." + std::to_string(k);
        }
        const auto name = [](const std::map<int32_t, std::string>& names, int32_t handle) {
            const auto at = names.find(handle);
            return at == names.end() ? "?" + std::to_string(handle) : at->second;
        };
        out << " polygons [";
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
            out << (i > 1 ? " " : "") << name(polygons, Sel().SelPolsArray()[static_cast<size_t>(i)]);
        out << "] points [";
        for (int32_t i = 1; i <= Sel().NumOfSelPts(); ++i)
            out << (i > 1 ? " " : "") << name(points, Sel().SelPtsArray()[static_cast<size_t>(i)]);
        out << "]";
        // The texture-map editor's two lists of selected texture points.
        const frmTextureMapping& editor = frmTextureMapping::Instance();
        for (const TexPointList* list : {&editor.SelPtsPartOfSelPols(), &editor.SelPts()}) {
            out << " | texture points [";
            for (int32_t i = 1; i <= list->count; ++i)
                out << (i > 1 ? " " : "") << name(points, list->points[static_cast<size_t>(i)]);
            out << "]";
        }
    }
    if (Sel().SelectedEntityType() == EntityTrack) {
        out << " track points [";
        for (int32_t i = 1; i <= Sel().NumOfSelTrackPts(); ++i)
            out << (i > 1 ? " " : "") << Sel().SelTrackPtsArray()[static_cast<size_t>(i)];
        out << "]";
    }
    return out.str();
}

// While a group is selected: the points a move of the selected polygons carries (every point of
// their welded entries), each as the place of its polygon in the group's walk (a mirror may turn
// a polygon's points round), sorted; and the polygons of the selected points. An entry index past
// the table, a point of no polygon of the group, or a point lying exactly on a carried one but
// not carried shows a set left unworked. A point a rounding error off a carried one counts as
// carried: a turn and its undo may leave points that lay together that far apart, which must not
// tell two states apart. (The table itself is built when a user needs it, so only what the
// selection takes from it counts.)
std::string WeldedText() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return {};
    struct Place {
        int polygon;
        Vector3D xyz;
    };
    std::map<int32_t, int> places;
    std::map<int32_t, Place> points;
    for (int32_t pol = QOR_group_get_first_polygon(Sel().SelectedEntity()); pol != 0;
         pol = QOR_group_get_next_polygon(Sel().SelectedEntity(), pol)) {
        const int place = static_cast<int>(places.size());
        places.emplace(pol, place);
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt)) {
            Vector3D xyz{};
            QOR_point_get_xyz(pt, xyz.data());
            points[pt] = {place, xyz};
        }
    }
    std::vector<std::string> carried;
    std::set<int32_t> carriedPoints;
    for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
        const int32_t k = Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)];
        if (k < 1 || k > NumOfWeldedPts()) {
            carried.push_back("!" + std::to_string(k));
            continue;
        }
        const WeldedPoints& e = WeldedPts(k);
        for (int32_t j = 1; j <= e.NumOfPts(); ++j) {
            const auto at = points.find(e.Point(j));
            if (at == points.end()) {
                carried.push_back("?" + std::to_string(e.Point(j)));
                continue;
            }
            carried.push_back("#" + std::to_string(at->second.polygon));
            carriedPoints.insert(e.Point(j));
        }
    }
    for (const auto& [point, place] : points) {
        if (carriedPoints.contains(point))
            continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (const int32_t c : carriedPoints) {
            const Vector3D& q = points.at(c).xyz;
            nearest =
                std::min(nearest, std::max({std::fabs(q[0] - place.xyz[0]), std::fabs(q[1] - place.xyz[1]),
                                            std::fabs(q[2] - place.xyz[2])}));
        }
        if (nearest == 0)
            carried.push_back("missing #" + std::to_string(place.polygon));
        else if (nearest <= 1e-9)
            carried.push_back("#" + std::to_string(place.polygon));
    }
    std::sort(carried.begin(), carried.end());
    std::string out = "carried by the selected polygons";
    for (const std::string& c : carried)
        out += " " + c;
    out += " | selected points' polygons";
    for (int32_t i = 1; i <= Sel().NumOfSelPtsPols(); ++i) {
        const auto at = places.find(Sel().SelPtsPolArray()[static_cast<size_t>(i)]);
        out += at == places.end() ? " ?" : " #" + std::to_string(at->second);
    }
    return out;
}

// The picture of the entity's node in the world document's trees, "" without one.
QString PictureOf(int32_t kind, int32_t handle) {
    const SceneTreeNodes* nodes = GetSceneTreeNodes();
    const QString key = TreeNodeKey(kind, handle);
    return nodes && nodes->HasNode(key) ? nodes->NodeImage(key) : QString();
}

// Where the scene trees' hidden marks and the engine disagree: a hidden group is disabled, a
// hidden camera's or light's marker group too, and nothing else is. Empty when they agree.
std::string HiddenMarksDisagree() {
    std::string out;
    for (int32_t g = QOR_group_get_first_included_group(Doc().RootGroup); g != 0;
         g = QOR_group_get_next_included_group(Doc().RootGroup, g)) {
        if (g == Doc().RootGroup || !GetSceneTreeNodes() ||
            !GetSceneTreeNodes()->HasNode(TreeNodeKey(EntityGroup, g)))
            continue;
        const bool marked = PictureOf(EntityGroup, g) == QStringLiteral("Group Invisible");
        if (marked != (QOR_group_is_disable(g) == 1) || marked != IsGrpHidden(g))
            out += "group " + GroupPath(g) +
                   (marked ? " is marked hidden but drawn\n" : " is marked shown but not drawn\n");
    }
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        if (QOR_camera_get_save_flag(c) == 1 && Doc().CameraMarkers &&
            (PictureOf(EntityCamera, c) == QStringLiteral("Cam Invisible")) !=
                (QOR_group_is_disable(Doc().CameraMarkers->GetCamGrp(c)) == 1))
            out += "camera " + EntityText(EntityCamera, c) + " disagrees with its marker\n";
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
        if (QOR_light_get_save_flag(l) == 1 && Doc().LightMarkers &&
            (PictureOf(EntityLight, l) == QStringLiteral("Light Invisible")) !=
                (QOR_group_is_disable(Doc().LightMarkers->GetLightGrp(l)) == 1))
            out += "light " + EntityText(EntityLight, l) + " disagrees with its marker\n";
    return out;
}

// Where the status bar's polygon counts and the engine's disagree: the first panel counts the
// world's polygons, the second the selected group's, or the multiple selection's groups', and is
// empty for any other selection. Empty when they agree.
std::string CountsDisagree(const Form1& form) {
    const auto polygons = [](int32_t group) { return int64_t{QOR_group_get_number_of_polygons(group)}; };
    std::string selected;
    if (Sel().SelectedEntityType() == EntityGroup) {
        selected = std::to_string(polygons(Sel().SelectedEntity()));
    } else if (Sel().SelectedEntityType() == EntityMultiple) {
        int64_t total = 0;
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
            total += polygons(Sel().SelObjects().GetGrp(i));
        selected = std::to_string(total);
    }
    const std::string counted = "[" + std::to_string(polygons(Doc().RootGroup)) + "] [" + selected + "]";
    const std::string shown = "[" + form.StatusPanel(1)->text().toStdString() + "] [" +
                              form.StatusPanel(2)->text().toStdString() + "]";
    return shown == counted ? std::string()
                            : "the status bar shows " + shown + ", the engine counts " + counted;
}

// The workspace panel's camera and light tabs.
constexpr int kCameraTabIndex = 2;
constexpr int kLightTabIndex = 5;

// What the editor shows of the world beside the world itself: the scene trees' marked nodes (by
// their path of texts), the status bar's polygon counts, the entity frames up on the workspace
// panel with the place the camera or light frame shows, and the enabled state of Undo, of Redo
// (with withRedo) and of the Group menu's items.
std::string ScreenText(const Form1& form, bool withRedo) {
    std::ostringstream out;
    out << "marked:";
    for (const KeyedTree* tree : std::initializer_list<const KeyedTree*>{
             trwGroupView::Instance(), trwCamTrackBK::Instance(), trwLight::Instance()}) {
        if (!tree)
            continue;
        std::vector<std::string> marked;
        for (QTreeWidgetItemIterator it(const_cast<KeyedTree*>(tree)); *it; ++it) {
            if (!(*it)->font(0).bold())
                continue;
            std::string path;
            for (const QTreeWidgetItem* n = *it; n; n = n->parent())
                path = n->text(0).toStdString() + (path.empty() ? "" : "/" + path);
            marked.push_back(path);
        }
        std::sort(marked.begin(), marked.end());
        for (const std::string& m : marked)
            out << " " << m;
        out << " ;";
    }
    out << " | polygons " << form.StatusPanel(1)->text().toStdString() << " selected "
        << form.StatusPanel(2)->text().toStdString();
    if (const WorkspacePanel* panel = CurrentWorkspacePanel()) {
        out << " | frames";
        const auto place = [&out](auto value) {
            for (int i = 0; i < 3; ++i)
                out << " " << std::lround(value(i) * 1000);
        };
        // The frame of a tab that is not up is not seen: it is filled from the selected camera or
        // light as its tab comes up, so what the user meets there is the entity's own place.
        const int tab = form.tabWorkspace()->currentIndex();
        const auto selectedPlace = [](int32_t kind, int i) -> std::optional<double> {
            if (Sel().SelectedEntityType() != kind)
                return std::nullopt;
            std::array<double, 3> at{};
            if (kind == EntityCamera)
                QOR_camera_get_location1(Sel().SelectedEntity(), at.data());
            else
                QOR_light_get_location(Sel().SelectedEntity(), at.data());
            return at[static_cast<size_t>(i)];
        };
        if (!panel->frmCam->isHidden()) {
            out << " camera";
            place([&](int i) {
                if (tab != kCameraTabIndex)
                    if (const std::optional<double> at = selectedPlace(EntityCamera, i))
                        return *at;
                return panel->cameraPanel->spnCamLoc[static_cast<size_t>(i)]->Value();
            });
        }
        if (!panel->frmTrack->isHidden())
            out << " track";
        if (!panel->frmBackground->isHidden())
            out << " background";
        if (!panel->frmLight->isHidden()) {
            out << " light";
            if (const LightPanel* light = CurrentLightPanel())
                place([&](int i) {
                    const QDoubleSpinBox& box = *light->spnLightLoc[static_cast<size_t>(i)];
                    // The box shows (and gives back) its value to its decimals.
                    if (tab != kLightTabIndex)
                        if (const std::optional<double> at = selectedPlace(EntityLight, i))
                            return std::round(*at * std::pow(10.0, box.decimals())) /
                                   std::pow(10.0, box.decimals());
                    return box.value();
                });
        }
    }
    out << " | enabled";
    std::vector<const char*> items = {"mnuUndo"};
    if (withRedo)
        items.push_back("mnuRedo");
    for (const char* item : items)
        if (const QAction* action = form.MenuItem(QLatin1String(item)); action && action->isEnabled())
            out << " " << item;
    // The Group menu offers its items only while it is enabled; which it shows then is what the
    // user meets.
    if (const QMenu* group = form.Menu(QStringLiteral("mnuGrp")); group && group->menuAction()->isEnabled()) {
        out << " mnuGrp:";
        for (const char* item : {"mnuGroup", "mnuUngroup", "mnuAttach", "mnuDetach", "mnuUngroupAll",
                                 "mnuGrpDelete", "mnuProperties"})
            if (const QAction* action = form.MenuItem(QLatin1String(item));
                action && action->isEnabled() && action->isVisible())
                out << " " << item;
    }
    return out.str();
}

// What the main window shows of the open world beyond the screen text: the six status bar panels,
// the views' captions, the window's title, whether the workspace panel is enabled, and the Edit
// Group tab's mode with its frames and the selected group's name box.
std::string ShownBesideTheScreen(const Form1& form) {
    std::ostringstream out;
    out << "status";
    for (int n = 1; n <= 6; ++n)
        if (const QLabel* panel = form.StatusPanel(n))
            out << " [" << panel->text().toStdString() << "]";
    out << " | views";
    for (int i = 0; i < 4; ++i)
        if (const picWindow* view = CurrentViewportArea()->View(i))
            out << " [" << (view->lblPicView() ? view->lblPicView()->text().toStdString() : "") << "]";
    out << " | title " << form.windowTitle().toStdString();
    out << " | workspace" << (form.tabWorkspace()->isEnabled() ? "" : " disabled");
    if (const WorkspacePanel* panel = CurrentWorkspacePanel()) {
        // The Edit Group tab's mode frames up; the name box is seen only with its frame.
        out << " | modes [" << panel->cmbObj->currentText().toStdString() << "]";
        for (const auto& [name, frame] :
             {std::pair{"new object", panel->frmNewObj}, std::pair{"edit geometry", panel->frmEditGeom},
              std::pair{"edit texture", panel->frmEditTexture}})
            if (!frame->isHidden())
                out << " " << name;
        if (!panel->frmEditGeom->isHidden())
            out << " | group name [" << panel->txtSelectedGrpName->text().toStdString() << "]"
                << (panel->txtSelectedGrpName->isEnabled() ? "" : " disabled");
    }
    return out.str();
}

// A picture of w x h in a few colours, so the engine's palette keeps them apart.
QString WritePicture(const QString& folder, const QString& name, int w, int h,
                     const std::vector<QColor>& colours) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                                colours[static_cast<size_t>((x / 2 + y / 2 * 3 + x * y) % colours.size())]);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".bmp"));
    image.save(file, "BMP");
    return file;
}

using Xyz = std::array<double, 3>;

// A quad through the corners, in the engine's order reversed (so a box's faces look out), each
// point with its face's normal.
int32_t AddQuad(int32_t group, const std::array<Xyz, 4>& corners, int32_t bitmap, const QColor& colour) {
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    const double uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<int32_t> points;
    for (int i = 3; i >= 0; --i) {
        const double record[6] = {corners[i][0], corners[i][1], corners[i][2], uv[i][0], uv[i][1], 0};
        points.push_back(QOR_polygon_add_point(polygon, record));
    }
    double plane[4] = {};
    QOR_polygon_get_plane(polygon, plane);
    for (const int32_t p : points)
        QOR_point_set_normal(p, plane);
    QOR_polygon_set_color_fill(polygon, colour.red(), colour.green(), colour.blue());
    if (bitmap != 0)
        QOR_polygon_set_bitmap_fill(polygon, bitmap);
    return polygon;
}

// The six faces of a box from lo to hi, facing out.
void AddBox(int32_t group, const Xyz& lo, const Xyz& hi, int32_t bitmap, const QColor& colour) {
    const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    AddQuad(group, {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}}, bitmap, colour);
    AddQuad(group, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, bitmap, colour);
    AddQuad(group, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}, bitmap, colour);
    AddQuad(group, {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}}, bitmap, colour);
    AddQuad(group, {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}}, bitmap, colour);
    AddQuad(group, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}, bitmap, colour);
}

int32_t SubGroup(const char* name, int32_t father) {
    const int32_t group = QOR_group_create(name);
    QOR_group_set_father_group(group, father);
    return group;
}

} // namespace

// Copies every file below from into to, keeping the folders.
static bool CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QString BuildRoundTripWorld(const QString& folder, std::vector<QString>& pictures) {
    const QString art = QDir(folder).filePath(QStringLiteral("art"));
    QDir().mkpath(art);
    pictures = {
        WritePicture(art, QStringLiteral("brick"), 16, 16, {Qt::red, Qt::darkRed, Qt::white, Qt::gray}),
        WritePicture(art, QStringLiteral("grass"), 16, 8, {Qt::green, Qt::darkGreen, Qt::yellow}),
        WritePicture(art, QStringLiteral("sky"), 8, 8, {Qt::blue, Qt::cyan, Qt::white}),
        WritePicture(art, QStringLiteral("bumps"), 8, 8, {Qt::black, Qt::white, Qt::gray}),
    };
    const auto load = [&](size_t i) {
        return QOR_bitmap_load(QFile::encodeName(pictures[i]).constData(), -1);
    };
    const int32_t brick = load(0), grass = load(1), sky = load(2);

    const int32_t house = SubGroup("house", Doc().RootGroup);
    const int32_t walls = SubGroup("walls", house);
    AddQuad(walls, {{{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}}}, brick, Qt::red);
    AddQuad(walls, {{{4, 0, 0}, {4, 0, 3}, {4, 4, 3}, {4, 4, 0}}}, brick, Qt::red);
    AddQuad(walls, {{{4, 4, 0}, {4, 4, 3}, {0, 4, 3}, {0, 4, 0}}}, brick, Qt::red);
    AddQuad(walls, {{{0, 4, 0}, {0, 4, 3}, {0, 0, 3}, {0, 0, 0}}}, brick, Qt::red);
    const int32_t roof = SubGroup("roof", house);
    AddQuad(roof, {{{0, 0, 3}, {0, 2, 5}, {4, 2, 5}, {4, 0, 3}}}, 0, Qt::darkRed);
    AddQuad(roof, {{{4, 4, 3}, {4, 2, 5}, {0, 2, 5}, {0, 4, 3}}}, 0, Qt::darkRed);
    // A chimney named like the house's walls, one level further down.
    const int32_t chimney = SubGroup("walls", roof);
    AddBox(chimney, {3, 3, 4}, {3.5, 3.5, 6}, brick, Qt::gray);

    const int32_t ground = SubGroup("ground", Doc().RootGroup);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double x = -6 + 6.0 * i, y = -6 + 6.0 * j;
            AddQuad(ground, {{{x, y, 0}, {x + 6, y, 0}, {x + 6, y + 6, 0}, {x, y + 6, 0}}}, grass, Qt::green);
        }
    const int32_t pillar = SubGroup("pillar", Doc().RootGroup);
    AddBox(pillar, {-4, 2, 0}, {-3, 3, 4}, 0, Qt::blue);

    const double lampAt[3] = {2, 2, 9};
    const int32_t lamp = QOR_light_create("lamp", lampAt);
    QOR_light_set_save_flag(lamp, 1);
    const int32_t eye = QOR_camera_create("eye");
    const double eyeAt[3] = {15, -15, 8}, eyeDir[3] = {-1, 1, -0.4};
    QOR_camera_set_location1(eye, eyeAt);
    QOR_camera_set_direction1(eye, eyeDir);
    QOR_camera_set_save_flag(eye, 1);
    const double path[12] = {-5, -5, 1, 5, -5, 1, 5, 5, 2, -5, 5, 1};
    const int32_t track = QOR_track_create("path", 0, path, 4);
    QOR_track_set_save_flag(track, 1);
    const int32_t back = QOR_background_create("skyline", sky);
    QOR_background_set_save_flag(back, 1);
    const int32_t flicker = QOR_animation_create("flicker");
    QOR_animation_add_bitmap(flicker, 1, brick, 0);
    QOR_animation_add_bitmap(flicker, 1, grass, 1);
    QOR_animation_set_save_flag(flicker, 1);
    QOR_engine_set_atmospheric_effect(200, 210, 220);

    const QString file = QDir(folder).filePath(QStringLiteral("roundtrip.wld"));
    if (QOR_engine_save(QFile::encodeName(file).constData(), Doc().RootGroup, WorldSaveFlags) != 1)
        return QString();
    return file;
}

// ---------------------------------------------------------------------------------------------
// The session

RoundTripSession::RoundTripSession(RoundTripResult& result) : result_(result) {}

RoundTripSession::~RoundTripSession() {
    if (form_) {
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        form_->close();
        form_.reset();
    }
    ScreenCursor::Replace({});
    AsyncKeyState::Instance().Clear();
    SetMsgBoxResponder(nullptr);
    SetInputBoxResponder(nullptr);
    SetFileDialogResponder(nullptr);
    SetColorDialogResponder(nullptr);
    SetErrorWindowRunner(nullptr);
    SetStartProgramAction(nullptr);
}

bool RoundTripSession::Open() {
    static QTemporaryDir worldFolder;
    TestEnvironment::ResetForMainWindow();
    SetErrorWindowRunner([this] {
        ++reports_;
        lastReport_ = gLastErrorMessage.toStdString();
    });
    SetMsgBoxResponder([this](const MsgBoxRequest& request) {
        result_.log.push_back("    message: " + request.prompt.simplified().toStdString());
        const int buttons = request.style & 7;
        return buttons == vbYesNo || buttons == vbYesNoCancel ? int(vbYes)
               : buttons == vbRetryCancel                     ? int(vbCancel)
                                                              : int(vbOK);
    });
    SetInputBoxResponder([this](const InputBoxRequest&) { return nextInput; });
    SetFileDialogResponder([this](const FileDialogRequest&) {
        const QString file = nextFile;
        nextFile.clear();
        return file;
    });
    SetColorDialogResponder([this](int32_t) { return nextColour; });
    SetStartProgramAction([](const QString&, const QStringList&) { return true; });
    AsyncKeyState::Instance().Clear();
    ScreenCursor::Replace({[this] { return cursor_; }, [this](const QPoint& p) { cursor_ = p; },
                           [] { return QRect(0, 0, 4000, 3000); }});

    // The sample tool bar plug-in, whose Delete is a plug-in's own undoable action.
    const QDir program(TestEnvironment::ProgramFolder());
    program.mkpath(QStringLiteral("plugins"));
    const QString plugin = program.filePath(QStringLiteral("plugins/ToolbarMark.so"));
    if (!QFileInfo::exists(plugin) && !QFile::copy(QStringLiteral(ORVANE_SAMPLE_PLUGIN), plugin))
        return Fail("opening", "the sample plug-in could not be installed");

    if (!MakeWindow())
        return false;
    // The world is built once a process, on the first new world; every session opens a copy of
    // its folder of its own, whose pictures its commands may change.
    static std::vector<QString> worldPictures;
    const QString master = QDir(worldFolder.path()).filePath(QStringLiteral("roundtrip.wld"));
    if (!QFileInfo::exists(master) && BuildRoundTripWorld(worldFolder.path(), worldPictures).isEmpty())
        return Fail("opening", "the round trip's world could not be saved");
    folder = sessionFolder_.path();
    if (!CopyFolder(worldFolder.path(), folder))
        return Fail("opening", "the round trip's world could not be copied");
    pictures.clear();
    for (const QString& picture : worldPictures)
        pictures.push_back(QDir(folder).filePath(QDir(worldFolder.path()).relativeFilePath(picture)));
    const QString file = QDir(folder).filePath(QStringLiteral("roundtrip.wld"));
    if (!LoadWorld(*form_, file))
        return Fail("opening", "the round trip's world did not open");
    QApplication::processEvents();
    levels_ = {{Capture(), 0, true}};
    untracked_ = 0;
    return reports_ == 0 || Fail("opening", "an error was reported: " + lastReport_);
}

bool RoundTripSession::MakeWindow() {
    form_ = std::make_unique<Form1>();
    form_->SetCommandLine(QString());
    form_->resize(1200, 860);
    form_->Show();
    if (!form_->WorldLoaded() || !QTest::qWaitForWindowExposed(form_.get()))
        return Fail("opening", "the main window did not come up with a world");
    return true;
}

void RoundTripSession::CloseAndOpen() {
    if (failed_)
        return;
    stepName_ = "close and open";
    const QString file = QDir(folder).filePath(QStringLiteral("reopened.wld"));
    const auto openFile = [&](const std::string& what) {
        nextFile = file;
        const int before = reports_;
        if (!Choose(QStringLiteral("mnuOpenFile")))
            return Fail(what, "File > Open could not be chosen");
        QApplication::processEvents();
        if (reports_ != before)
            return Fail(what, "reported an error: " + lastReport_);
        if (!form_->WorldLoaded() || QFileInfo(Doc().CurrentWorldFile) != QFileInfo(file))
            return Fail(what, "the saved world did not open");
        return true;
    };
    // The group tree's group nodes as the session left them, in the order shown: a reopen fills
    // the tree from the same world, and must show the same nodes in the same order. Polygon
    // nodes show only where a command listed them, and hidden groups are saved shown, so a
    // reopen shows neither.
    const auto groupNodes = [] {
        WorldDump groups;
        for (DumpLine& line :
             WorldDump::Read(Doc().RootGroup, TreeOrder::Shown, TreeOrder::Shown).TreeLines("groups")) {
            if (line.text.find(" <Pol") != std::string::npos)
                continue;
            const std::string hidden = " <Group Invisible>";
            if (const size_t at = line.text.find(hidden); at != std::string::npos)
                line.text.replace(at, hidden.size(), " <Group>");
            groups.lines.push_back(std::move(line));
        }
        return groups;
    };
    const WorldDump shownGroups = groupNodes();
    nextFile = file;
    if (!Choose(QStringLiteral("mnuSaveAs")))
        return void(Fail("Save As", "File > Save As could not be chosen"));
    QApplication::processEvents();
    if (reports_ != 0 || !QFileInfo::exists(file))
        return void(Fail("Save As", "the world was not saved: " + lastReport_));
    if (!Choose(QStringLiteral("mnuCloseFile")))
        return void(Fail("Close", "File > Close could not be chosen"));
    QApplication::processEvents();
    if (form_->WorldLoaded())
        return void(Fail("Close", "the world stayed open"));
    if (!openFile("Open after Close"))
        return;
    const RoundTripState reopened = Capture();
    const WorldDump reopenedInOrder = WorldDump::Read(Doc().RootGroup, TreeOrder::Shown, TreeOrder::Shown);
    const std::string reopenedRest = ShownBesideTheScreen(*form_);
    result_.log.push_back("  saved, closed and opened again");
    const WorldDump reopenedGroups = groupNodes();
    if (!SameDump(shownGroups, reopenedGroups))
        return void(Fail("the group tree opened again differs from the one the edits left, order included",
                         DumpDifference(shownGroups, reopenedGroups)));

    // A freshly started editor, on the settings the session started with, opening the same file.
    if (UndoRedoStack())
        UndoRedoStack()->SetSaveMarker();
    form_->close();
    form_.reset();
    TestEnvironment::ResetForMainWindow();
    if (!MakeWindow() || !openFile("Open in a fresh editor"))
        return;
    const RoundTripState fresh = Capture();
    const WorldDump freshInOrder = WorldDump::Read(Doc().RootGroup, TreeOrder::Shown, TreeOrder::Shown);
    const std::string freshRest = ShownBesideTheScreen(*form_);
    if (!SameDump(freshInOrder, reopenedInOrder))
        return void(Fail("the world opened again differs from the world a fresh editor opens",
                         DumpDifference(freshInOrder, reopenedInOrder)));
    // Emptying the undo stack leaves Undo and Redo as they were (an Undo that then finds nothing
    // turns itself off), so the world opened again may still offer them where a fresh editor,
    // whose stack was never used, does not.
    const auto withoutUndoItems = [](std::string text) {
        for (const std::string item : {" mnuUndo", " mnuRedo"})
            if (const size_t at = text.find(item); at != std::string::npos)
                text.erase(at, item.size());
        return text;
    };
    const std::string shown =
        "selection " + fresh.selection + "\n  " + withoutUndoItems(fresh.screenWithRedo) + "\n  " + freshRest;
    const std::string now = "selection " + reopened.selection + "\n  " +
                            withoutUndoItems(reopened.screenWithRedo) + "\n  " + reopenedRest;
    if (shown != now)
        Fail("after Close and Open the editor shows another state than a fresh editor with the same world",
             "- " + shown + "\n+ " + now);
}

int RoundTripSession::Draw(int below) {
    return below <= 1 ? 0 : std::uniform_int_distribution<int>(0, below - 1)(random_);
}

double RoundTripSession::DrawBetween(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

bool RoundTripSession::Chance(double p) {
    return std::bernoulli_distribution(p)(random_);
}

RoundTripState RoundTripSession::Capture() const {
    // Cameras, tracks, backgrounds and lights stand in their folders in the engine's order, so an
    // undo must put them back in their places.
    return {WorldDump::Read(Doc().RootGroup, TreeOrder::ByText, TreeOrder::Shown), SelectionText(),
            ScreenText(*form_, false), ScreenText(*form_, true), WeldedText()};
}

bool RoundTripSession::CompareScreen(const std::string& what, const RoundTripState& expected,
                                     const RoundTripState& actual, bool withRedo) {
    // Records that give back a selection of their own leave the rest of the screen to it.
    const auto entity = [](const std::string& selection) {
        return selection.substr(0, selection.find(" |"));
    };
    if (entity(expected.selection) != entity(actual.selection))
        return true;
    const std::string& shown = withRedo ? expected.screenWithRedo : expected.screen;
    const std::string& now = withRedo ? actual.screenWithRedo : actual.screen;
    if (shown == now)
        return true;
    return Fail(what + ": the editor shows another state",
                "selection " + actual.selection + "\n- " + shown + "\n+ " + now);
}

bool RoundTripSession::Fail(const std::string& what, const std::string& detail) {
    if (!failed_) {
        failed_ = true;
        result_.passed = false;
        result_.failedStep = stepIndex_;
        result_.failure =
            "step " + std::to_string(stepIndex_) + " (" + stepName_ + "): " + what + "\n" + detail;
    }
    return false;
}

bool RoundTripSession::Compare(const std::string& what, const RoundTripState& expected,
                               const RoundTripState& actual, SelectionPart selection, DumpComparison how) {
    if (const std::string marks = HiddenMarksDisagree(); !marks.empty())
        return Fail(what + ": the hidden marks and the engine disagree", marks);
    if (!SameDump(expected.world, actual.world, how))
        return Fail(what, DumpDifference(expected.world, actual.world, how));
    // With the same group, polygons and points selected, a move of the selection carries the
    // same points.
    const auto parts = [](const std::string& text) {
        return text.substr(0, text.find(" | ", text.find(" |") + 2));
    };
    if (parts(expected.selection) == parts(actual.selection) && expected.welded != actual.welded)
        return Fail(what + ": the welded sets differ", "- " + expected.welded + "\n+ " + actual.welded);
    // An entity selection's record is compared on the entity alone: the polygons and points it
    // gives back are those still selected when it was filled, which applying the new selection
    // had emptied already for most of the commands that record one (a click in the camera tree
    // records them first). A polygon or point selection's record empties the texture-map
    // editor's lists, and a texture point selection's record restores one of its two lists.
    const auto part = [&](const std::string& text) {
        std::vector<std::string> sections;
        for (size_t at = 0;;) {
            const size_t bar = text.find(" | ", at);
            sections.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos)
                break;
            at = bar + 3;
        }
        sections.resize(4);
        switch (selection) {
        case SelectionPart::Entity:
            return sections[0];
        case SelectionPart::SubObjects:
            return sections[0] + " | " + sections[1];
        case SelectionPart::TexturePointsOfPolygons:
            return sections[2];
        case SelectionPart::TexturePoints:
            return sections[3];
        default:
            return std::string();
        }
    };
    if (selection != SelectionPart::None && part(expected.selection) != part(actual.selection))
        return Fail(what, "selection\n- " + expected.selection + "\n+ " + actual.selection);
    return true;
}

bool RoundTripSession::Replay(bool undo, const std::string& name) {
    QAction* item = form_->MenuItem(undo ? QStringLiteral("mnuUndo") : QStringLiteral("mnuRedo"));
    if (!item->isEnabled())
        return Fail(name, std::string(undo ? "Undo" : "Redo") +
                              " is disabled while the stack holds an entry for it");
    const int before = reports_;
    item->trigger();
    QApplication::processEvents();
    if (reports_ != before)
        return Fail(name, std::string(undo ? "Undo" : "Redo") + " reported an error: " + lastReport_);
    if (const std::string counts = CountsDisagree(*form_); !counts.empty())
        return Fail(name + ": the polygon counts are out of step", counts);
    return true;
}

bool RoundTripSession::Do(const std::string& name, Recording recording, const std::function<void()>& body,
                          DumpComparison how) {
    if (failed_)
        return false;
    const RoundTripState before = Capture();
    const std::shared_ptr<ActionUndoRedo> newestBefore = UndoRedoStack()->Retrive();
    const bool heldBefore = UndoRedoStack()->HoldsEntries();
    const int reportsBefore = reports_;
    body();
    QApplication::processEvents();
    if (failed_)
        return false;
    if (reports_ != reportsBefore)
        return Fail(name, "reported an error: " + lastReport_);
    if (const std::string marks = HiddenMarksDisagree(); !marks.empty())
        return Fail(name + ": the hidden marks and the engine disagree", marks);
    if (const std::string counts = CountsDisagree(*form_); !counts.empty())
        return Fail(name + ": the polygon counts are out of step", counts);
    const RoundTripState after = Capture();
    const bool changed = !SameDump(before.world, after.world);

    if (heldBefore && !UndoRedoStack()->HoldsEntries()) {
        // The command emptied the stack (as the track-point edits and Ungroup All do).
        result_.log.push_back("  " + name + ": the undo stack was emptied");
        levels_ = {{after, 0, true}};
        untracked_ = 0;
        return true;
    }
    if (UndoRedoStack()->Retrive() == newestBefore) {
        if (recording == Recording::NotUndoable) {
            result_.log.push_back("  " + name +
                                  (changed ? ": changed the world, not undoable" : ": no change"));
            if (changed) {
                for (Level& level : levels_)
                    level.known = false;
                levels_.back().state = after;
                levels_.back().known = true;
            }
            return true;
        }
        if (changed && !SameDump(before.world, after.world, how))
            return Fail(name, "changed the world without recording an undo entry\n" +
                                  DumpDifference(before.world, after.world));
        if (changed)
            closing_ |= how;
        result_.log.push_back("  " + name + ": nothing recorded");
        levels_.back().state = after;
        return true;
    }

    const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack()->Retrive();
    const ActionCode code = newest->ActionType;
    const int32_t coordsList = code == ActionCode::SelectCoords
                                   ? newest->Record<ActionSelectCoords>()->NewSelPts().listSelector
                                   : -1;
    // Undo back to the entry that was the newest before, counting the command's entries.
    int entries = 0;
    while (UndoRedoStack()->Retrive() != newestBefore) {
        if (++entries > 8)
            return Fail(name, "recorded more than 8 entries");
        if (!Replay(true, "Undo of " + name))
            return false;
    }
    // The entry's code tells which selection it records.
    SelectionPart selection = SelectionPart::None;
    if (recording == Recording::Selection)
        selection = code == ActionCode::SelectObj ? SelectionPart::Entity
                    : coordsList == 0             ? SelectionPart::TexturePointsOfPolygons
                    : coordsList == 1             ? SelectionPart::TexturePoints
                                                  : SelectionPart::SubObjects;
    const RoundTripState undone = Capture();
    if (!Compare("Undo of " + name + " did not restore the state before it", before, undone, selection,
                 how) ||
        !CompareScreen("Undo of " + name, before, undone, false))
        return false;
    for (int i = 0; i < entries; ++i)
        if (!Replay(false, "Redo of " + name))
            return false;
    const RoundTripState redone = Capture();
    if (!Compare("Redo of " + name + " did not restore the state after it", after, redone, selection, how) ||
        !CompareScreen("Redo of " + name, after, redone, true))
        return false;
    result_.recorded[name] += 1;
    closing_ |= how;
    result_.log.push_back("  " + name + ": " + std::to_string(entries) + " entr" +
                          (entries == 1 ? "y" : "ies"));

    levels_.push_back({after, entries, true});
    // The stack's limit drops the oldest entries.
    int held = untracked_;
    for (size_t i = 1; i < levels_.size(); ++i)
        held += levels_[i].entries;
    for (int over = held - UndoRedoStack()->GetStackSize(); over > 0; --over) {
        if (untracked_ > 0) {
            --untracked_;
        } else if (levels_.size() > 1) {
            // The first level's first entry went: undoing all now stops part-way into it.
            Level& first = levels_[1];
            if (--first.entries == 0) {
                levels_.erase(levels_.begin());
                levels_.front().entries = 0;
            } else {
                levels_.front().known = false;
            }
        }
    }
    return true;
}

void RoundTripSession::CloseRoundTrip() {
    if (failed_)
        return;
    stepName_ = "closing undo and redo";
    // The states recorded since the last edit that cannot be undone are known: Undo back to the
    // first of them and Redo forward again, comparing each.
    size_t first = levels_.size() - 1;
    while (first > 0 && levels_[first - 1].known)
        --first;
    for (size_t i = levels_.size() - 1; i > first; --i) {
        for (int k = 0; k < levels_[i].entries; ++k)
            if (!Replay(true, "Undo all"))
                return;
        if (!Compare("Undo all: the state after " + std::to_string(i - 1) + " commands", levels_[i - 1].state,
                     Capture(), SelectionPart::None, closing_))
            return;
    }
    for (size_t i = first + 1; i < levels_.size(); ++i) {
        for (int k = 0; k < levels_[i].entries; ++k)
            if (!Replay(false, "Redo all"))
                return;
        if (!Compare("Redo all: the state after " + std::to_string(i) + " commands", levels_[i].state,
                     Capture(), SelectionPart::None, closing_))
            return;
    }
    // Below such an edit the records meet a world it changed under them (an earlier record may
    // put back what the edit changed since): every entry still undoes and redoes without a
    // failure, and nothing is left to undo.
    int entries = untracked_;
    for (const Level& level : levels_)
        entries += level.entries;
    for (int k = 0; k < entries; ++k)
        if (!Replay(true, "Undo all"))
            return;
    if (UndoRedoStack()->Retrive())
        return void(Fail("Undo all", "the stack still holds an entry to undo"));
    for (int k = 0; k < entries; ++k)
        if (!Replay(false, "Redo all"))
            return;
    if (first == 0 &&
        !Compare("Redo all: the end", levels_.back().state, Capture(), SelectionPart::None, closing_))
        return;
}

void RoundTripSession::RunStep(const RoundTripStep& step, size_t index) {
    stepIndex_ = index;
    stepName_ = step.kind;
    random_.seed(step.seed);
    result_.log.push_back(std::to_string(index) + " " + step.kind + " " + std::to_string(step.seed));
    for (const RoundTripKind& kind : RoundTripKinds())
        if (kind.name == step.kind) {
            kind.run(*this);
            return;
        }
    Fail("unknown kind", step.kind);
}

bool RoundTripSession::Choose(const QString& name) {
    QAction* item = form_->findChild<QAction*>(name);
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // An item of a menu is reachable while the menus above it are enabled.
    for (QObject* up = item->parent(); up; up = up->parent())
        if (auto* menu = qobject_cast<QMenu*>(up); menu && !menu->menuAction()->isEnabled())
            return false;
    item->trigger();
    return true;
}

bool RoundTripSession::ChooseFromPopup(const QString& menu, const QString& name) {
    QMenu* popup = form_->Menu(menu);
    QAction* item = form_->findChild<QAction*>(name);
    if (!popup || !item)
        return false;
    // A pop-up is off the menu bar: its own entry there says nothing about its items.
    emit popup->aboutToShow();
    if (!item->isVisible() || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

bool RoundTripSession::WithModal(const std::function<void()>& open,
                                 const std::function<void(QWidget&)>& drive) {
    bool came = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (came || !modal)
            return;
        came = true;
        timer.stop();
        drive(*modal);
        QApplication::processEvents();
        // A driver that left its window open would hang the step: it is closed.
        if (QApplication::activeModalWidget() == modal) {
            Fail("the modal window stayed open", modal->objectName().toStdString());
            modal->close();
        }
    });
    timer.start();
    open();
    timer.stop();
    return came;
}

std::vector<QTreeWidgetItem*> RoundTripSession::Nodes(const KeyedTree& tree) {
    std::vector<QTreeWidgetItem*> nodes;
    std::vector<QTreeWidgetItem*> open;
    for (int i = tree.topLevelItemCount(); i-- > 0;)
        open.push_back(tree.topLevelItem(i));
    while (!open.empty()) {
        QTreeWidgetItem* node = open.back();
        open.pop_back();
        nodes.push_back(node);
        for (int i = node->childCount(); i-- > 0;)
            open.push_back(node->child(i));
    }
    return nodes;
}

void RoundTripSession::ShowTab(int index) {
    form_->tabWorkspace()->setCurrentIndex(index);
    QApplication::processEvents();
}

void RoundTripSession::ClickNode(KeyedTree& tree, QTreeWidgetItem* node, bool right) {
    const int tab = &tree == trwGroupView::Instance() ? 0 : &tree == trwCamTrackBK::Instance() ? 2 : 5;
    ShowTab(tab);
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree.scrollToItem(node);
    QApplication::processEvents();
    const QPoint at = tree.visualItemRect(node).center();
    QTest::mouseClick(tree.viewport(), right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

picWindow& RoundTripSession::View(int index) const {
    return *CurrentViewportArea()->View(index);
}

void RoundTripSession::DragInView(int view, QPoint a, QPoint b, Qt::KeyboardModifiers keys) {
    picWindow& w = View(view);
    cursor_ = w.mapToGlobal(a);
    QTest::mousePress(&w, Qt::LeftButton, keys, a);
    const int steps = 4;
    for (int k = 1; k <= steps; ++k) {
        const QPoint at = a + (b - a) * k / steps;
        cursor_ = w.mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(cursor_), Qt::NoButton, Qt::LeftButton,
                         keys);
        QCoreApplication::sendEvent(&w, &move);
    }
    QTest::mouseRelease(&w, Qt::LeftButton, keys, b);
    QApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Runs and shrinking

std::vector<std::string> UndoRoundTrip::Kinds() {
    std::vector<std::string> names;
    for (const RoundTripKind& kind : RoundTripKinds())
        names.push_back(kind.name);
    return names;
}

std::vector<RoundTripStep> UndoRoundTrip::RandomSteps(uint32_t seed, int length,
                                                      const std::set<std::string>& excluded) {
    std::vector<std::string> kinds;
    for (const std::string& k : Kinds())
        if (!excluded.count(k))
            kinds.push_back(k);
    std::mt19937 random(seed);
    std::vector<RoundTripStep> steps;
    for (int i = 0; i < length && !kinds.empty(); ++i)
        steps.push_back({kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(random)],
                         static_cast<uint32_t>(random())});
    return steps;
}

RoundTripResult UndoRoundTrip::Run(const std::vector<RoundTripStep>& steps) {
    RoundTripResult result;
    RoundTripSession session(result);
    if (!session.Open())
        return result;
    for (size_t i = 0; i < steps.size() && !session.Failed(); ++i)
        session.RunStep(steps[i], i);
    if (!session.Failed())
        session.CloseRoundTrip();
    if (!session.Failed())
        session.CloseAndOpen();
    return result;
}

std::vector<RoundTripStep> UndoRoundTrip::Shrink(const std::vector<RoundTripStep>& steps,
                                                 RoundTripResult& result) {
    std::vector<RoundTripStep> current = steps;
    result = Run(current);
    if (result.passed)
        return current;
    // Steps after the one that failed play no part.
    if (result.failedStep + 1 < current.size())
        current.resize(result.failedStep + 1);
    // Remove chunks, halving their size, while the sequence still fails.
    for (size_t chunk = std::max<size_t>(1, current.size() / 2); chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (size_t start = 0; start < current.size() && current.size() > 1;) {
                std::vector<RoundTripStep> candidate = current;
                candidate.erase(candidate.begin() + static_cast<ptrdiff_t>(start),
                                candidate.begin() +
                                    static_cast<ptrdiff_t>(std::min(current.size(), start + chunk)));
                RoundTripResult trial = Run(candidate);
                if (!trial.passed) {
                    current = candidate;
                    result = trial;
                    if (result.failedStep + 1 < current.size())
                        current.resize(result.failedStep + 1);
                    removed = true;
                } else {
                    start += chunk;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    return current;
}

std::string UndoRoundTrip::Describe(const std::vector<RoundTripStep>& steps) {
    std::ostringstream out;
    for (const RoundTripStep& s : steps)
        out << "    {\"" << s.kind << "\", " << s.seed << "u},\n";
    out << "  or: --steps \"";
    for (size_t i = 0; i < steps.size(); ++i)
        out << (i ? ";" : "") << steps[i].kind << ":" << steps[i].seed;
    out << "\"\n";
    return out.str();
}
