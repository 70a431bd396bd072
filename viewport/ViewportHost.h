#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>

class QMenu;
class QWidget;
class TransformGizmo;

// What the viewports need of the main window that holds them. The viewports lie below the main
// window, the world documents and the plug-ins, so they reach them only through this interface,
// which the main window implements.
class ViewportHost {
public:
    virtual ~ViewportHost() = default;

    // The window and its parts.
    virtual QWidget* MainWindow() = 0;
    // Viewport box index (0 to 3).
    virtual QWidget* picWindow(int index) const = 0;
    // A pop-up menu by its name, null when there is none.
    virtual QMenu* Menu(const QString& name) const = 0;
    virtual bool WorldLoaded() const = 0;
    // Set by the main window's unload.
    virtual bool Terminate() const = 0;
    // The transform gizmo of viewport index, null when there is none.
    virtual TransformGizmo* ViewportGizmo(int index) const = 0;
    // Keys in a viewport: keyCode a virtual-key code, shift the event's modifier mask.
    virtual void Form_KeyDown(int16_t& keyCode, int16_t& shift) = 0;
    virtual void Form_KeyUp(int16_t& keyCode, int16_t& shift) = 0;
    // Whether a key going down with these modifiers is one of the viewport shortcuts: such a
    // key reaches the viewport even where a menu's access key or an accelerator would take it.
    virtual bool IsViewportShortcut(int16_t keyCode, int16_t shift) const { return false; }
    // How many scene cameras the camera tree lists.
    virtual int32_t SceneCameraCount() const = 0;

    // Drops: the file of the gallery model being dragged ("" while none), and the end of that
    // drag (the preview repaints, the file is forgotten).
    virtual QString DraggedGalleryModel() const = 0;
    virtual void EndGalleryModelDrag() = 0;
    // A world file dropped from outside opens as the current world: unsaved changes are asked
    // about first, and a world that opened goes to the top of the recent files.
    virtual void OpenDroppedWorld(const QString& file) = 0;
    // Merges a model file into the world as one undoable creation, standing on location and
    // selected; the group that holds it, 0 when nothing was added. The views are not repainted.
    virtual int32_t AddDroppedModel(const QString& file, const Vector3D& location) = 0;

    // The plug-ins' share of the viewport events: drawing into the picture being painted (the
    // engine's device context dc), and a
    // mouse move or release offered to them first (true when one of them handled it; they may
    // change the arguments for the editor's own handling).
    virtual void Plugin_Paint(int16_t viewport, int32_t dc) = 0;
    virtual bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) = 0;
    virtual bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) = 0;

    // Viewport state that the viewports' events write and the shortcuts and tools read.
    bool ViewportHasFocus = false;
    float MouseDownX = 0.0f;
    float MouseDownY = 0.0f;
    float MouseUpX = 0.0f;
    float MouseUpY = 0.0f;
};

// The host the viewports report to; null while no main window is loaded.
void SetViewportHost(ViewportHost* host);
ViewportHost* GetViewportHost();
