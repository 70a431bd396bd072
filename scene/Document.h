#pragma once

#include "math/Maths.h"
#include "scene/EntityType.h"
#include "scene/PolygonDelete.h"
#include "scene/Selection.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CameraGrp;
class LightGrp;
class SceneTreeNodes;

// The open world as the editor holds it: its selection (Sel), markers, root group, size and file, and
// the parts the higher layers keep of it (the undo stack, a tool's unfinished edit). The main
// window owns the document of its world: closing the world destroys it and opening or making one
// starts a new one, so nothing of one world reaches the next. Code reaches it through Doc().
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The world's selection, with what follows from it.
    Selection& Sel() { return *selection_; }
    const Selection& Sel() const { return *selection_; }

    // Marks the document as the one telling the scene hub while it lives, so that the listeners
    // of another document's state leave that state alone.
    class Telling {
    public:
        explicit Telling(const Document& document);
        ~Telling();
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

    private:
        const Document* before_;
    };

    // The world's camera and light marker tables.
    std::unique_ptr<CameraGrp> CameraMarkers;
    std::unique_ptr<LightGrp> LightMarkers;

    // The root group "the_world" of the loaded world: father of every group that has no other.
    // The world document finds or makes it when a world is opened or made.
    int32_t RootGroup = 0;
    // The size of the loaded world: its largest extent, measured when it is opened or a world is
    // added to it (10000 for a world without polygons, 1000 for a new world). What must look alike
    // in a small and a large world is scaled by it: new camera and light markers, the standard
    // views' distances, the first distance of zoom extents, the steps of the mouse wheel and of a
    // camera drag, and the radius of a new circular track.
    double WorldSize = 0;

    // The world's absolute path, or exactly "Untitled.wld" for a world made new or fetched.
    QString CurrentWorldFile;
    // The group that holds the world added by the last AddWorld, 0 when it added nothing.
    int32_t AddedWorldGrp = 0;

    // The nodes of the world's scene trees, which the workspace panel's trees mirror.
    SceneTreeNodes& TreeNodes() { return *treeNodes_; }
    const SceneTreeNodes& TreeNodes() const { return *treeNodes_; }

    // The operations that change the world as the editor shows it. Each changes the engine and
    // the selection and tells the scene hub itself, so that a command and the undo record that
    // takes it back tell the same; the scene trees follow the notices.
    //
    // Puts groups under father, in their order, each going last among father's groups; with an
    // order (father's groups as they were before), father's groups are then put back in it. Tells
    // EntitiesMoved for the groups moved, those put back in order after them; with no group, for a
    // father other than the root group, whose node is made again.
    void ReparentGroups(std::span<const int32_t> groups, int32_t father,
                        const std::vector<int32_t>& order = {});
    // Hides (hide true) or shows groups, cameras or lights (kind) in the engine: a group is
    // disabled, a camera's or light's marker group. Tells EntitiesChanged.
    void SetHidden(int32_t kind, std::span<const int32_t> handles, bool hide);
    // Takes groups out of the world, as a delete does until its record is released: each loses
    // its father and is disabled, its sub groups staying below it. Tells EntitiesRemoved, then
    // EntityLeftWorld for each group. The selection is the caller's.
    void RemoveGroups(std::span<const int32_t> groups);
    // Brings groups into the world below father (the root group for 0), each shown and going last
    // among father's groups: a group taken out comes back, a group just made comes in. Tells
    // EntitiesAdded, then EntityBackInWorld for each group. The selection is the caller's.
    void AddGroups(std::span<const int32_t> groups, int32_t father);
    // Takes cameras, lights, tracks or backgrounds (kind) out of the world, as a delete does until
    // its record is released: each loses its save flag, a camera's or light's marker is hidden, a
    // light is disabled and a background in use stops being used. Tells EntitiesRemoved, then
    // EntityLeftWorld for each entity. The selection is the caller's: the camera tab puts its
    // frames away for a track or background that leaves while it is selected or nothing is.
    void RemoveEntities(int32_t kind, std::span<const int32_t> handles);
    // Brings cameras, lights, tracks or backgrounds (kind) into the world: one taken out comes
    // back, one just made (its marker made already) comes in. Each gets save flag 1, a camera's or
    // light's marker is shown, a light is enabled and a background becomes the one in use. Tells
    // EntitiesAdded, then EntityBackInWorld for each entity. The selection is the caller's.
    void AddEntities(int32_t kind, std::span<const int32_t> handles);
    // Gives an entity of kind (1 group, 2 camera, 3 track, 4 light, 5 background, 7 polygon) the
    // name in the engine and tells EntityRenamed; the scene trees' nodes and the name boxes show
    // the engine's name. Any other kind is renamed nothing. An entity other than a polygon must be
    // in the world (IsInWorld), listed in its tree or not: one out of it raises the trees' failure
    // (errTreeKeyNotFound) before the engine is touched. A group that gets a name, or loses it, is
    // told EntitiesMoved as well: the group tree shows named groups only.
    void Rename(int32_t kind, int32_t handle, const QString& name);
    // The properties of polygons that the polygon panel edits.
    enum class PolygonProperty : int32_t { Rotated, LightDiminution, Filter, TransparentIndex };
    // Gives polygons a property: values holds one value for all of them or one for each, in their
    // order (rotated 1 or 0, the light diminution, the filter code, the palette index of the
    // transparent colour or -1 for none). A polygon turned or not is checked again in the engine.
    // The transparent colour lives in the bitmap: a polygon with a bitmap shows its picture loaded
    // with that index (loaded into the world when not in it yet); one without a bitmap, or whose
    // picture no longer loads, keeps what it shows. Tells EntitiesChanged for the polygons, none
    // too; the polygon panel shows what the engine now has for the selection.
    void SetPolygonProperty(PolygonProperty property, std::span<const int32_t> polygons,
                            std::span<const double> values);
    // A polygon's fill: its plain colour (red in the lowest byte, then green and blue; -1 keeps
    // the one it has), which it keeps under a bitmap or an animation, and over it the animation
    // or else the bitmap it shows (0 none).
    struct PolygonFill {
        int32_t colour = -1;
        int32_t bitmap = 0;
        int32_t animation = 0;
    };
    // Gives polygons fills: fills holds one for all of them or one for each, in their order. Tells
    // EntitiesChanged for the polygons; the group's colour button and the polygon panel show what
    // the engine now has for the selection.
    void SetPolygonFills(std::span<const int32_t> polygons, std::span<const PolygonFill> fills);
    // Polygons come into the world or back into it: each goes into group in the engine (last,
    // in their order), is checked again and shown. Tells EntitiesAdded for the polygons. The
    // group tree lists a polygon new to the world (a cut's pieces, made in the engine already)
    // with a node showing the engine's name; one that RemovePolygons took out gets back the node
    // it had, still showing its text, and one that had none gets none. The selection is the
    // caller's.
    void AddPolygons(int32_t group, std::span<const int32_t> polygons);
    // The same, each polygon going to its place (PolygonPlace, as MovePolygons takes them; one
    // place for all or one for each, in their order), so an undone delete or cut walks its groups
    // as before.
    void AddPolygons(std::span<const int32_t> polygons, std::span<const PolygonPlace> places);
    // Polygons leave the world, as every polygon delete takes them out until its record is
    // released: each leaves its group (group 0), is checked again and disabled, and its node
    // leaves the group tree. Tells EntitiesRemoved for the polygons. The selection is the
    // caller's.
    void RemovePolygons(std::span<const int32_t> polygons);
    // Polygons go from their groups to others in the engine, shown or not as they are: each goes
    // to its place (PolygonPlace: its group, and the polygon it goes ahead of among that group's
    // own polygons; one no longer there, or 0, puts it last), places holding one place for all of
    // them or one for each, in their order. A polygon whose follower moves too goes after the
    // follower has its place, so the order PolygonPlaces read comes back. The polygons of every
    // group they left or entered are checked again. Selected polygons of the
    // selected group that leave it leave the polygon selection (SelectedPolygonsChanged, after).
    // Tells EntitiesMoved for the polygons; a polygon's node goes below its new group's node at
    // the place of the polygon in that group, or waits for that node.
    void MovePolygons(std::span<const int32_t> polygons, std::span<const PolygonPlace> places);
    // The same, each polygon going last into group, in their order.
    void MovePolygons(int32_t group, std::span<const int32_t> polygons);
    // Groups, cameras, lights or tracks (kind) that a plug-in made or takes away through the
    // engine itself come into the scene trees (ListEntities) or leave them (UnlistEntities); the
    // engine stays as it is. Tell EntitiesAdded and EntitiesRemoved, the nodes made as a fill
    // makes them. Listing an entity that has its node, a group without a father or whose father
    // (other than the root group) has no node, or unlisting one without its node raises the
    // trees' failure before anything is told.
    void ListEntities(int32_t kind, std::span<const int32_t> handles);
    void UnlistEntities(int32_t kind, std::span<const int32_t> handles);
    // Puts the nodes of cameras, tracks, backgrounds or lights (kind) last in their folders, as
    // the background name box's rename does; the engine keeps its order. Tells EntitiesMoved; an
    // entity without a node has none to move. An entity out of the world raises the trees'
    // failure (errTreeKeyNotFound) before anything is told.
    void PutLastInFolder(int32_t kind, std::span<const int32_t> handles);

    // The document's part of type T, made on first use and destroyed with the document, before
    // its own members. Higher layers keep their state of the world here without the document
    // knowing their types.
    template <class T> T& Part() {
        const std::size_t id = PartId<T>();
        if (id >= parts_.size())
            parts_.resize(id + 1);
        std::unique_ptr<PartBase>& slot = parts_[id];
        if (!slot) {
            slot = std::make_unique<Holder<T>>();
            partOrder_.push_back(id);
        }
        return static_cast<Holder<T>&>(*slot).value;
    }

private:
    struct PartBase {
        virtual ~PartBase() = default;
    };
    template <class T> struct Holder final : PartBase { T value{}; };
    static std::size_t NextPartId();
    template <class T> static std::size_t PartId() {
        static const std::size_t id = NextPartId();
        return id;
    }

    std::unique_ptr<Selection> selection_;
    std::unique_ptr<SceneTreeNodes> treeNodes_;
    std::vector<std::unique_ptr<PartBase>> parts_;
    // The ids of the parts in the order they were made; they are destroyed in reverse.
    std::vector<std::size_t> partOrder_;
};

// The document whose operation is telling the scene hub now, else the current one: a listener
// that keeps state of one document (its scene trees) follows only that document's notices.
const Document* TellingDocument();

// The current document; an internal error while there is none.
Document& Doc();
// The current document, or nullptr.
Document* CurrentDocument();
// Makes document (or nullptr) the current one and returns the one before. Only the document's
// owner sets it.
Document* SetCurrentDocument(Document* document);
