// The main window's 3D-animation editing operations, called as a plug-in calls them: by name, on
// the main window that the plug-in found behind the host it was given.
#include "RecorderMainWindow.h"
#include "TestPluginState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "mainwindow/Form1.h"
#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkMainWindow.h"
#include "support/Animation3DFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The eleven operations, as plug-ins call them by name, with their parameters' names in order (the
// engine's result, where there is one, comes last as "result").
struct Operation {
    // Used as the lookup string for invokeMethod and compared with the name in the meta-object, so
    // it must match the declaration letter for letter.
    const char* name;
    // Checked against the names the meta-object reports, so renaming a parameter in the window
    // class fails a test even when its type stays the same.
    std::vector<const char*> parameters;
};
// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"IZULtoPlgFrk_Qor3DAnimationCreateForEditing",
         {"Name", "NumberOfTriangles", "NumberOfFrames", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationFinishedEditing", {"Anim3dHandle", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationGetFrameName", {"Anim3dHandle", "FrameNumber", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationSetFrameName", {"Anim3dHandle", "FrameNumber", "Name"}},
        {"IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles", {"Anim3dHandle", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames", {"Anim3dHandle", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint",
         {"Anim3dHandle", "TriangleNumber", "TrianglePoint", "FrameNumber", "xyzuv", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz",
         {"Anim3dHandle", "TriangleNumber", "TrianglePoint", "FrameNumber", "xyz", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz",
         {"Anim3dHandle", "TriangleNumber", "TrianglePoint", "xyz", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv",
         {"Anim3dHandle", "TriangleNumber", "TrianglePoint", "FrameNumber", "BmpUv", "result"}},
        {"IZULtoPlgFrk_Qor3DAnimationSave", {"Anim3dHandle", "Anim3dFileName", "result"}},
    };
    return operations;
}

// Whether a class has a member of one of the operations' names: the main window has all of them,
// the host interface none.
#define ORV_HAS(member)                                                                                      \
    requires {                                                                                               \
        &T::member;                                                                                          \
    }
// Adds 1 for each member whose address can be taken and 0 for the others. The check has to sit in
// a template: only there does a missing member make the requires expression false rather than stop
// the compilation.
template <class T>
constexpr int kAnimationMembers =
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationCreateForEditing)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationFinishedEditing)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationGetFrameName)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationSetFrameName)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz)} +
    int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv)} + int{ORV_HAS(IZULtoPlgFrk_Qor3DAnimationSave)};
#undef ORV_HAS
// Checked while compiling. A new operation needs a term in the sum above, a row in Operations()
// and a higher count here.
static_assert(kAnimationMembers<Form1> == 11);
static_assert(kAnimationMembers<IZULtoPlgFrk> == 0);

// The tests call the operations on the main window that the plug-in found behind its host.
class Animation3DOperations : public RecorderMainWindow {
protected:
    // A fatal failure in the base SetUp returns only from that function, so this one goes on;
    // state is therefore tested before it is read.
    void SetUp() override {
        RecorderMainWindow::SetUp();
        if (state)
            window = state->mainWindow;
    }
    // Finishes what the test left in editing before the base tears down, because the calls still
    // need the window. A test that finishes an animation itself has to take it off the list.
    void TearDown() override {
        for (int a : animations) {
            int finished = 0;
            Call("IZULtoPlgFrk_Qor3DAnimationFinishedEditing", Q_ARG(int, a), Q_ARG(int*, &finished));
        }
        RecorderMainWindow::TearDown();
    }

    // One operation by name, as a plug-in calls it; a name and arguments the window does not
    // have are a failure of the test.
    template <class... Args> PlgFrkStatus Call(const char* name, Args... args) {
        // Begins as a failure, so a call that never reaches the window cannot be taken for a
        // success by the caller.
        PlgFrkStatus status =
            PlgFrkStatus::Failure(-1, QStringLiteral("not called"), QString::fromLatin1(name));
        // A direct connection runs the operation in this thread before invokeMethod returns, so
        // the status and the places behind pointer arguments are filled by then. Qt matches by
        // method name and by the type names given to Q_ARG, which must therefore be those of the
        // declaration.
        EXPECT_TRUE(QMetaObject::invokeMethod(window, name, Qt::DirectConnection,
                                              Q_RETURN_ARG(PlgFrkStatus, status), args...))
            << name;
        return status;
    }
    // Makes an animation and returns the engine's handle, or -1 if nothing was written to the
    // result.
    int Create(const QString& name, int triangles, int frames) {
        int a = -1;
        EXPECT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationCreateForEditing", Q_ARG(QString, name),
                         Q_ARG(int, triangles), Q_ARG(int, frames), Q_ARG(int*, &a))
                        .Succeeded());
        // Only positive handles are noted for TearDown; others name no animation to finish.
        if (a > 0)
            animations.push_back(a);
        return a;
    }
    // Takes no frame number, unlike the other triangle helpers: the position goes to the frame
    // named last with SetFrameName.
    PlgFrkStatus SetXyz(int a, int triangle, int corner, const PlgFrkDoubleArray& xyz, int* result) {
        return Call("IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz", Q_ARG(int, a), Q_ARG(int, triangle),
                    Q_ARG(int, corner), Q_ARG(PlgFrkDoubleArray, xyz), Q_ARG(int*, result));
    }
    // The array is passed as const, yet it only describes the caller's storage, and the engine's
    // values land in that storage.
    PlgFrkStatus GetXyz(int a, int triangle, int corner, int frame, const PlgFrkDoubleArray& xyz,
                        int* result) {
        return Call("IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz", Q_ARG(int, a), Q_ARG(int, triangle),
                    Q_ARG(int, corner), Q_ARG(int, frame), Q_ARG(PlgFrkDoubleArray, xyz),
                    Q_ARG(int*, result));
    }
    // Reads position and bitmap coordinates together, in the order x, y, z, u, v, so the array
    // needs five values from element 0.
    PlgFrkStatus GetPoint(int a, int triangle, int corner, int frame, const PlgFrkDoubleArray& xyzuv,
                          int* result) {
        return Call("IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint", Q_ARG(int, a), Q_ARG(int, triangle),
                    Q_ARG(int, corner), Q_ARG(int, frame), Q_ARG(PlgFrkDoubleArray, xyzuv),
                    Q_ARG(int*, result));
    }
    // Here the frame is given in the call, so it does not depend on which frame was named last.
    PlgFrkStatus SetUv(int a, int triangle, int corner, int frame, const PlgFrkDoubleArray& uv, int* result) {
        return Call("IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv", Q_ARG(int, a), Q_ARG(int, triangle),
                    Q_ARG(int, corner), Q_ARG(int, frame), Q_ARG(PlgFrkDoubleArray, uv), Q_ARG(int*, result));
    }
    PlgFrkStatus SetFrameName(int a, int frame, const QString& name) {
        return Call("IZULtoPlgFrk_Qor3DAnimationSetFrameName", Q_ARG(int, a), Q_ARG(int, frame),
                    Q_ARG(QString, name));
    }

    // Borrowed from the plug-in's state and not deleted here; it stays null if the base SetUp left
    // no state.
    QObject* window = nullptr;
    // Handles from Create that TearDown still has to finish.
    std::vector<int> animations;
};

TEST_F(Animation3DOperations, AreTheMainWindowsOwnOperationsFoundByNameAndNotTheHostInterfaces) {
    // The plug-in, in its own library, found the main window itself behind the host.
    ASSERT_EQ(window, form.get());
    const QMetaObject* meta = window->metaObject();
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        std::vector<QMetaMethod> found;
        // Starting at methodOffset skips inherited methods, so only those the window's own class
        // declares are counted. Matches are collected rather than stopping at the first, because
        // an overload or a default argument would add another method of the same name.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).name() == op.name)
                found.push_back(meta->method(i));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].access(), QMetaMethod::Public);
        // Method is the kind Qt gives to an invokable function, as opposed to a slot or a signal.
        EXPECT_EQ(found[0].methodType(), QMetaMethod::Method);
        EXPECT_EQ(found[0].typeName(), QByteArray("PlgFrkStatus"));
        std::vector<QByteArray> names;
        for (const QByteArray& n : found[0].parameterNames())
            names.push_back(n);
        // Compares order as well as names, with the place for the engine's result at the end where
        // there is one.
        EXPECT_EQ(names, std::vector<QByteArray>(op.parameters.begin(), op.parameters.end()));
    }
    // A pass-through of the host interface is no operation of the window.
    PlgFrkStatus status;
    int track = 0;
    // invokeMethod returns false when it finds no method of that name and signature, so the false
    // is the expected answer.
    EXPECT_FALSE(QMetaObject::invokeMethod(window, "IZULtoPlgFrk_QorTrackGetFirstTrack", Qt::DirectConnection,
                                           Q_RETURN_ARG(PlgFrkStatus, status), Q_ARG(int*, &track)));
}

TEST_F(Animation3DOperations, APlugInBuildsAnAnimationSavesItAndTheFileHoldsWhatItSet) {
    const QString name = QStringLiteral("Walker");
    const int a = Create(name, 2, 3);
    ASSERT_GT(a, 0);
    EXPECT_EQ(name, QStringLiteral("Walker"));
    int count = 0;
    ASSERT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles", Q_ARG(int, a), Q_ARG(int*, &count))
                    .Succeeded());
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(
        Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames", Q_ARG(int, a), Q_ARG(int*, &count)).Succeeded());
    EXPECT_EQ(count, 3);

    // Frames written in order: naming a frame makes it the one the positions go to from then on.
    const auto value = [](int frame, int triangle, int corner, int k) {
        // Gives every coordinate of the animation its own number, so swapped indices show up.
        // Frame 2, triangle 1, corner 2, k 1 gives 200 + 10 + 2 + 0.25 = 212.25. Quarters are
        // exact in binary, which lets the tests compare with plain equality.
        return 100.0 * frame + 10.0 * triangle + corner + 0.25 * k;
    };
    for (int f = 0; f < 3; ++f) {
        // Has to come before the positions of this frame; without it they would go to the frame
        // named before.
        ASSERT_TRUE(SetFrameName(a, f, QStringLiteral("step %1").arg(f)).Succeeded());
        for (int t = 0; t < 2; ++t)
            for (int c = 0; c < 3; ++c) {
                std::array<double, 3> xyz{value(f, t, c, 0), value(f, t, c, 1), value(f, t, c, 2)};
                std::array<double, 2> uv{0.5 * c, 0.25 * f};
                int done = 0;
                ASSERT_TRUE(SetXyz(a, t, c, PlgFrkDoubleArray::Of(xyz), &done).Succeeded());
                // Two answers are checked: the status says that the call went through, and this 1
                // is the engine's own result.
                EXPECT_EQ(done, 1);
                ASSERT_TRUE(SetUv(a, t, c, f, PlgFrkDoubleArray::Of(uv), &done).Succeeded());
                EXPECT_EQ(done, 1);
            }
    }
    QString frameName;
    ASSERT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationGetFrameName", Q_ARG(int, a), Q_ARG(int, 1),
                     Q_ARG(QString*, &frameName))
                    .Succeeded());
    EXPECT_EQ(frameName, QStringLiteral("step 1"));
    // The engine writes into the plug-in's own arrays.
    std::array<double, 5> point{};
    int done = 0;
    // Triangle 1, corner 2, frame 2: the position is 212, 212.25, 212.5, and the bitmap pair is
    // 0.5 * 2 = 1.0 and 0.25 * 2 = 0.5.
    ASSERT_TRUE(GetPoint(a, 1, 2, 2, PlgFrkDoubleArray::Of(point), &done).Succeeded());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(point,
              (std::array<double, 5>{value(2, 1, 2, 0), value(2, 1, 2, 1), value(2, 1, 2, 2), 1.0, 0.5}));
    std::array<double, 3> xyz{};
    // Reads frame 1 although frame 2 was named last, so reading goes by the frame in the call. The
    // values are 101, 101.25 and 101.5.
    ASSERT_TRUE(GetXyz(a, 0, 1, 1, PlgFrkDoubleArray::Of(xyz), &done).Succeeded());
    EXPECT_EQ(xyz, (std::array<double, 3>{value(1, 0, 1, 0), value(1, 0, 1, 1), value(1, 0, 1, 2)}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("walker.k3da"));
    ASSERT_TRUE(
        Call("IZULtoPlgFrk_Qor3DAnimationSave", Q_ARG(int, a), Q_ARG(QString, file), Q_ARG(int*, &done))
            .Succeeded());
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(
        Call("IZULtoPlgFrk_Qor3DAnimationFinishedEditing", Q_ARG(int, a), Q_ARG(int*, &done)).Succeeded());
    EXPECT_EQ(done, 1);
    // The handle was finished above, so TearDown must not finish it again.
    animations.clear();
    // Finished: the handle names nothing any more, and the engine's 0 comes back as it is.
    ASSERT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles", Q_ARG(int, a), Q_ARG(int*, &count))
                    .Succeeded());
    // The variable held 3 from the frame count, so the 0 was written by this call.
    EXPECT_EQ(count, 0);

    const std::optional<AnimationFile> saved = ReadAnimationFile(file);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->major, 1);
    EXPECT_EQ(saved->name, "Walker");
    EXPECT_EQ(saved->triangles, 2u);
    EXPECT_EQ(saved->frames, 3u);
    EXPECT_EQ(saved->frameNames, (std::vector<std::string>{"step 0", "step 1", "step 2"}));
    // Three frames of two triangles, with three corners each and five values a corner: 90 numbers.
    ASSERT_EQ(saved->values.size(), 3u * 2 * 3 * 5);
    for (int f = 0; f < 3; ++f)
        for (int t = 0; t < 2; ++t)
            for (int c = 0; c < 3; ++c) {
                // The frame is the outermost index, then triangle, then corner. For frame 2,
                // triangle 1, corner 2 this is ((2 * 2 + 1) * 3 + 2) * 5 = 85, the start of the
                // last five of the 90 values.
                const double* v = &saved->values[static_cast<size_t>(((f * 2 + t) * 3 + c) * 5)];
                EXPECT_EQ((std::array<double, 5>{v[0], v[1], v[2], v[3], v[4]}),
                          (std::array<double, 5>{value(f, t, c, 0), value(f, t, c, 1), value(f, t, c, 2),
                                                 0.5 * c, 0.25 * f}))
                    << "frame " << f << " triangle " << t << " corner " << c;
            }
}

// An array that does not hold the values its parameter names from element 0 fails the call with
// error 9 before the engine is called: the engine neither reads nor writes it.
TEST_F(Animation3DOperations, ArraysThatCannotHoldTheirValuesFailWithNineAndTheEngineIsNotCalled) {
    const int a = Create(QStringLiteral("Checked"), 1, 1);
    ASSERT_GT(a, 0);
    std::array<double, 3> origin{1, 2, 3};
    int done = 0;
    // Gives the corner a known position first, so the check after the loop can tell whether a
    // refused call moved it.
    ASSERT_TRUE(SetXyz(a, 0, 0, PlgFrkDoubleArray::Of(origin), &done).Succeeded());

    // Six values cover the largest case, three by two, so each array with storage describes memory
    // that exists.
    std::array<double, 6> storage{};
    struct Case {
        const char* what;
        PlgFrkDoubleArray array;
    };
    // Length alone does not decide. Bounds 1 to 3 hold three values but no element 0, and bounds
    // -2 to 1 hold four, of which only elements 0 and 1 count.
    const std::vector<Case> cases = {
        {"two elements", PlgFrkDoubleArray::OneDimension(storage.data(), 2)},
        {"bounds 1 to 3", PlgFrkDoubleArray::OneDimension(storage.data(), 3, 1)},
        {"no dimensions", PlgFrkDoubleArray{}},
        {"two dimensions", PlgFrkDoubleArray::TwoDimensions(storage.data(), 3, 2)},
        {"bounds -2 to 1: two from element 0", PlgFrkDoubleArray::OneDimension(storage.data(), 4, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A read that went ahead would overwrite the nines, and a write that went ahead would move
        // the corner to 9, 9, 9.
        storage.fill(9);
        // A value the engine's answers of 0 and 1 cannot produce, so finding it again shows that
        // the result was left alone.
        done = -7;
        const PlgFrkStatus set = SetXyz(a, 0, 0, c.array, &done);
        EXPECT_EQ(set.Number, 9);
        EXPECT_EQ(set.Source, QStringLiteral("IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz"));
        EXPECT_EQ(done, -7);
        EXPECT_EQ(GetXyz(a, 0, 0, 0, c.array, &done).Number, 9);
        EXPECT_EQ(storage, (std::array<double, 6>{9, 9, 9, 9, 9, 9}));
    }
    // The corner kept its position.
    std::array<double, 3> xyz{};
    ASSERT_TRUE(GetXyz(a, 0, 0, 0, PlgFrkDoubleArray::Of(xyz), &done).Succeeded());
    EXPECT_EQ(xyz, origin);

    // xyzuv needs five values and BmpUv two.
    std::array<double, 5> point{};
    // One value short of the five, and below one short of the two, which tests the limit itself.
    EXPECT_EQ(GetPoint(a, 0, 0, 0, PlgFrkDoubleArray::OneDimension(point.data(), 4), &done).Number, 9);
    EXPECT_EQ(point, (std::array<double, 5>{}));
    EXPECT_EQ(SetUv(a, 0, 0, 0, PlgFrkDoubleArray::OneDimension(point.data(), 1), &done).Number, 9);

    // Bounds -1 to 3: the engine gets element 0, the array's second element.
    std::array<double, 5> shifted{-1, 4, 5, 6, -1};
    // With a lower bound of -1, element 0 is shifted[1], so 4, 5, 6 go in. Passing the start of
    // the storage instead would have sent -1, 4, 5.
    ASSERT_TRUE(SetXyz(a, 0, 0, PlgFrkDoubleArray::OneDimension(shifted.data(), 5, -1), &done).Succeeded());
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(GetXyz(a, 0, 0, 0, PlgFrkDoubleArray::Of(xyz), &done).Succeeded());
    EXPECT_EQ(xyz, (std::array<double, 3>{4, 5, 6}));
}

// A plug-in that passes no place for the engine's result gets error 5, as from the host's own
// services, and the engine is not called: nothing is made, changed or saved.
TEST_F(Animation3DOperations, AMissingResultPlaceFailsWithFiveAndTheEngineIsNotCalled) {
    const int a = Create(QStringLiteral("Kept"), 1, 1);
    ASSERT_GT(a, 0);
    // Five values suit the longest parameter, so the array check cannot answer with error 9 and
    // the missing result place is the only thing wrong.
    std::array<double, 5> values{1, 2, 3, 4, 5};
    const PlgFrkDoubleArray array = PlgFrkDoubleArray::Of(values);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.k3da"));
    int* const none = nullptr;
    struct Case {
        const char* name;
        // The lambdas capture the test's locals by reference, so they may run only while this test
        // does.
        std::function<PlgFrkStatus()> call;
    };
    // Ten of the eleven operations; setting a frame name has no result parameter and so cannot
    // lack one. Finishing comes last, so that the other cases run while the animation is still
    // open.
    const std::vector<Case> cases = {
        {"IZULtoPlgFrk_Qor3DAnimationCreateForEditing",
         [&] {
             // Called directly rather than through Create, which passes a place for the result
             // itself.
             return Call("IZULtoPlgFrk_Qor3DAnimationCreateForEditing", Q_ARG(QString, QStringLiteral("New")),
                         Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int*, none));
         }},
        {"IZULtoPlgFrk_Qor3DAnimationGetFrameName",
         [&] {
             // This operation's result is a string, so the null has to be a QString pointer for
             // the call to match.
             return Call("IZULtoPlgFrk_Qor3DAnimationGetFrameName", Q_ARG(int, a), Q_ARG(int, 0),
                         Q_ARG(QString*, nullptr));
         }},
        {"IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles",
         [&] {
             return Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles", Q_ARG(int, a), Q_ARG(int*, none));
         }},
        {"IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames",
         [&] {
             return Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames", Q_ARG(int, a), Q_ARG(int*, none));
         }},
        {"IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint", [&] { return GetPoint(a, 0, 0, 0, array, none); }},
        {"IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz", [&] { return GetXyz(a, 0, 0, 0, array, none); }},
        {"IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz", [&] { return SetXyz(a, 0, 0, array, none); }},
        {"IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv", [&] { return SetUv(a, 0, 0, 0, array, none); }},
        {"IZULtoPlgFrk_Qor3DAnimationSave",
         [&] {
             return Call("IZULtoPlgFrk_Qor3DAnimationSave", Q_ARG(int, a), Q_ARG(QString, file),
                         Q_ARG(int*, none));
         }},
        {"IZULtoPlgFrk_Qor3DAnimationFinishedEditing",
         [&] {
             return Call("IZULtoPlgFrk_Qor3DAnimationFinishedEditing", Q_ARG(int, a), Q_ARG(int*, none));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlgFrkStatus status = c.call();
        EXPECT_EQ(status.Number, 5);
        EXPECT_EQ(status.Description, QStringLiteral("Invalid procedure call or argument"));
        // The source is the operation's own name, so a plug-in can tell from the status which call
        // was refused.
        EXPECT_EQ(status.Source, QLatin1String(c.name));
    }
    // The animation is still being edited, its corner where it was, and nothing was saved.
    std::array<double, 3> xyz{7, 7, 7};
    int done = 0;
    ASSERT_TRUE(GetXyz(a, 0, 0, 0, PlgFrkDoubleArray::Of(xyz), &done).Succeeded());
    EXPECT_EQ(done, 1);
    // No position was ever set with success; the refused call would have put 1, 2, 3 here.
    EXPECT_EQ(xyz, (std::array<double, 3>{0, 0, 0}));
    EXPECT_FALSE(QFile::exists(file));
    // No animation was made: the next one gets the next handle.
    EXPECT_EQ(Create(QStringLiteral("Next"), 1, 1), a + 1);
}

// The host tests nothing: the engine's answers for a handle it does not know come back as they
// are, as results, not as failures.
TEST_F(Animation3DOperations, AnUnknownHandleGetsTheEnginesAnswersUnchanged) {
    const int unknown = 987654;
    // Starts at -1 so that the engine's 0 can be told from a result nobody wrote.
    int result = -1;
    EXPECT_TRUE(
        Call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames", Q_ARG(int, unknown), Q_ARG(int*, &result))
            .Succeeded());
    EXPECT_EQ(result, 0);
    QString name = QStringLiteral("untouched");
    EXPECT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationGetFrameName", Q_ARG(int, unknown), Q_ARG(int, 0),
                     Q_ARG(QString*, &name))
                    .Succeeded());
    // The old text is gone: the engine's empty answer replaces it rather than leaving it in place.
    EXPECT_EQ(name, QString());
    // There is no result to look at here, so the status is the only answer, and it reports success
    // even though no frame was named.
    EXPECT_TRUE(SetFrameName(unknown, 0, QStringLiteral("x")).Succeeded());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("none.k3da"));
    // Reset because the frame count above left 0 here, the same value the save is expected to
    // return.
    result = -1;
    EXPECT_TRUE(Call("IZULtoPlgFrk_Qor3DAnimationSave", Q_ARG(int, unknown), Q_ARG(QString, file),
                     Q_ARG(int*, &result))
                    .Succeeded());
    // The status succeeded while the engine reports 0, so a caller that looks only at the status
    // would miss that nothing was saved.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
