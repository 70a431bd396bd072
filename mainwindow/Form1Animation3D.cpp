// The main window's 3D-animation editing operations for plug-ins. They are the only callers of
// the engine's 3D-animation functions and behave as the host interface's pass-throughs: one
// engine call, no state, no error handler, the engine's result unchanged; a call from another
// thread than the editor's is refused before anything of it runs.
#include "engine/QorAnimation3D.h"
#include "mainwindow/Form1.h"
#include "plugins/PassThroughForwarding.h"

#include <type_traits>

// The operations take Qt's int where the engine takes int32_t, so plug-ins can name it.
static_assert(std::is_same_v<int, int32_t>);

namespace {
// Every plug-in calls the one main window, which does not know which one calls: a refusal names
// the plug-in whose code made the call.
constexpr int32_t kAnyPlugin = 0;
// The values the engine reads or writes through each array: x, y, z, u, v of a corner.
constexpr int32_t kXyz = 3;
// This count, like its two neighbours, serves twice in a call: as the size PassThroughElement0
// demands of the caller's array and as the length told to the engine. Using one constant for both
// keeps the check and the engine's view in step.
constexpr int32_t kXyzUv = 5;
constexpr int32_t kUv = 2;
} // namespace

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationCreateForEditing(const QString& Name, int NumberOfTriangles,
                                                                int NumberOfFrames, int* result) {
    // The literal repeats the method's name by hand and the compiler does not compare them, so a
    // renamed operation needs both changed. The same holds in each operation below.
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationCreateForEditing"), [&] {
        // The reference matters: with a plain auto the engine's value would land in a local copy
        // and never reach the caller. Taking it before the engine call also means nothing is
        // created until there is a place for the result.
        auto& out = PassThroughResult(result);
        // The named local keeps the bytes alive until the engine returns, and data() gives it a
        // writable, zero-terminated buffer of its own, so the caller's Name cannot change.
        QByteArray name = PassThroughText(Name);
        out = QOR_3D_animation_create_for_editing(name.data(), NumberOfTriangles, NumberOfFrames);
    });
}

// The window keeps no list of animations being edited: a handle passed twice reaches the engine
// twice, and only the engine's result tells how it took that.
PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationFinishedEditing(int Anim3dHandle, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationFinishedEditing"), [&] {
        auto& out = PassThroughResult(result);
        out = QOR_3D_animation_finished_editing(Anim3dHandle);
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationGetFrameName(int Anim3dHandle, int FrameNumber,
                                                            QString* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationGetFrameName"), [&] {
        auto& out = PassThroughResult(result);
        // The engine writes the name into a buffer the helper lends it. Its return value goes to
        // the helper, so the plug-in receives only the text.
        out = PassThroughTextResult([&](char* buffer, int32_t size) {
            return QOR_3D_animation_get_frame_name(Anim3dHandle, FrameNumber, buffer, size);
        });
    });
}

// The one operation here without a result parameter: the plug-in gets the call's status and
// nothing from the engine.
PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationSetFrameName(int Anim3dHandle, int FrameNumber,
                                                            const QString& Name) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationSetFrameName"), [&] {
        QByteArray name = PassThroughText(Name);
        QOR_3D_animation_set_frame_name(Anim3dHandle, FrameNumber, name.data());
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles(int Anim3dHandle, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles"), [&] {
        auto& out = PassThroughResult(result);
        out = QOR_3D_animation_get_number_of_triangles(Anim3dHandle);
    });
}

// Asked of the engine anew at each call. The operations below do not compare their frame or
// triangle numbers with these counts; an out-of-range number goes to the engine as it is.
PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames(int Anim3dHandle, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames"), [&] {
        auto& out = PassThroughResult(result);
        out = QOR_3D_animation_get_number_of_frames(Anim3dHandle);
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint(int Anim3dHandle, int TriangleNumber,
                                                                int TrianglePoint, int FrameNumber,
                                                                const PlgFrkDoubleArray& xyzuv, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint"), [&] {
        auto& out = PassThroughResult(result);
        // Points at the caller's own elements, so what the engine writes needs no copying back.
        // With an array of 8 elements the engine is told of 5; one of 4 ends the call here.
        double* values = PassThroughElement0(xyzuv, kXyzUv);
        out = QOR_3D_animation_get_triangle_point(Anim3dHandle, TriangleNumber, TrianglePoint, FrameNumber,
                                                  values, kXyzUv);
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz(int Anim3dHandle, int TriangleNumber,
                                                              int TrianglePoint, int FrameNumber,
                                                              const PlgFrkDoubleArray& xyz, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz"), [&] {
        auto& out = PassThroughResult(result);
        double* values = PassThroughElement0(xyz, kXyz);
        out = QOR_3D_animation_get_triangle_xyz(Anim3dHandle, TriangleNumber, TrianglePoint, FrameNumber,
                                                values, kXyz);
    });
}

// Takes no frame number, unlike the matching getter and the BmpUv setter, so the caller cannot
// name a frame here.
PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz(int Anim3dHandle, int TriangleNumber,
                                                              int TrianglePoint, const PlgFrkDoubleArray& xyz,
                                                              int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz"), [&] {
        auto& out = PassThroughResult(result);
        // Const because the engine only reads these values; the getters need the writable pointer.
        const double* values = PassThroughElement0(xyz, kXyz);
        out = QOR_3D_animation_set_triangle_xyz(Anim3dHandle, TriangleNumber, TrianglePoint, values, kXyz);
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv(int Anim3dHandle, int TriangleNumber,
                                                                int TrianglePoint, int FrameNumber,
                                                                const PlgFrkDoubleArray& BmpUv, int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv"), [&] {
        auto& out = PassThroughResult(result);
        // u and v are read from elements 0 and 1, not from where GetTrianglePoint leaves them.
        // Passing its array of 1, 2, 3, 0.5, 0.25 on unchanged would send 1 and 2 instead of 0.5
        // and 0.25.
        const double* values = PassThroughElement0(BmpUv, kUv);
        out = QOR_3D_animation_set_triangle_bmp_uv(Anim3dHandle, TriangleNumber, TrianglePoint, FrameNumber,
                                                   values, kUv);
    });
}

PlgFrkStatus Form1::IZULtoPlgFrk_Qor3DAnimationSave(int Anim3dHandle, const QString& Anim3dFileName,
                                                    int* result) {
    return PassThrough(kAnyPlugin, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationSave"), [&] {
        // The engine's verdict on the save travels only through this value. It is not turned into
        // the returned status, so a plug-in has to look at both.
        auto& out = PassThroughResult(result);
        QByteArray file = PassThroughText(Anim3dFileName);
        out = QOR_3D_animation_save(Anim3dHandle, file.data());
    });
}
