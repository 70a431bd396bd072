// The slot table of the engine pass-throughs against the interface's rules: slots, names, kinds,
// and the engine's own types where the engine has the function.
#include "engine/Qor.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PassThroughHost.h"
#include "scene/EntityHelpers.h"
#include "support/CubeWorld.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// The position of a virtual method in its class's table (the Itanium ABI keeps one plus the
// byte offset of the entry in a pointer to a virtual member).
template <class Member> int VtableIndex(Member member) {
    // Yields the method's index in the table, or -1 for a method that is not virtual. The layout
    // read here makes a pointer to member two words wide; the assertion stops the build where the
    // pointer has another size, as the arithmetic below would then mean nothing.
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    std::uintptr_t word = 0;
    // Only the first word is needed, the second being the adjustment of the object pointer. The
    // bytes are copied because the language has no cast from a pointer to member to an integer.
    std::memcpy(&word, &member, sizeof(word));
    // An odd word marks a virtual method. With 8-byte pointers the entry at index 45 has offset
    // 360 and is kept as 361, so (361 - 1) / 8 gives 45 back. An even word is the address of an
    // ordinary function and gives -1.
    return word & 1 ? static_cast<int>((word - 1) / sizeof(void*)) : -1;
}

// Calls a method with every argument value-initialised: a method without its engine function
// answers before it looks at any.
template <class R, class... Args>
PlgFrkStatus CallWithNothing(IZULtoPlgFrk& host, R (IZULtoPlgFrk::*m)(Args...)) {
    // Reference and const are stripped from the parameter types, since the tuple has to own the
    // values: a const QString& parameter is stored as a QString. The empty braces make numbers
    // zero and pointers null, which includes the pointer meant for the result.
    std::tuple<std::remove_cvref_t<Args>...> values{};
    // The stored values are passed as lvalues, which suits parameters taken by value as well as
    // those taken by const reference. The call goes through a pointer to a virtual method, so the
    // host's override runs even though m names the interface's method.
    return std::apply([&](auto&... v) { return (host.*m)(v...); }, values);
}

// The engine's C types as the kinds' words, for the C++ side of the check.
template <class T> std::string CType() {
    // Types are matched exactly, without conversions. A pointer is taken apart and put together
    // again: const char* becomes "const ", then "char" from the recursive call, then "*". A type
    // outside the list becomes "?", which is on none of the lists in Agrees, so a new engine type
    // shows up as a failed check instead of passing unnoticed.
    if constexpr (std::is_same_v<T, void>)
        return "void";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int32_t";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "int64_t";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "int16_t";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "uint8_t";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_pointer_v<T>)
        return (std::is_const_v<std::remove_pointer_t<T>> ? "const " : "") +
               CType<std::remove_cv_t<std::remove_pointer_t<T>>>() + "*";
    else
        return "?";
}
// An engine function's type spelled in the words of CType, with the parameters in the order of
// their declaration. Both members stay empty in a row that has no engine entry.
struct EngineSignature {
    std::string result;
    std::vector<std::string> params;
};
// The parameter has no name because only its type is used: the compiler deduces R and P from the
// function's address, and the function is not called. An int32_t function of (int32_t, const
// char*) gives the result "int32_t" and the params {"int32_t", "const char*"}; one without
// parameters gives an empty list.
template <class R, class... P> EngineSignature SignatureOf(R (*)(P...)) {
    return {CType<R>(), {CType<P>()...}};
}

// Which engine types a kind accepts.
bool Agrees(const std::string& kind, const std::string& c) {
    // A kind such as "int > const uint8_t*" has the interface's kind on the left and the engine's
    // wider type on the right. Here the text after " > " must equal the engine's type exactly; the
    // left part is compared by the tests that strip the right one.
    const auto wide = kind.find(" > ");
    if (wide != std::string::npos)
        return kind.substr(wide + 3) == c;
    // References and arrays of the same element accept the same C types, as C has one pointer form
    // for both. The const form is accepted wherever the engine may only read, but "text out" wants
    // a writable char*. The kind "nothing" has no entry, so a caller must deal with such a result
    // before asking.
    static const std::map<std::string, std::vector<std::string>> accepted = {
        {"int", {"int32_t"}},
        {"short", {"int16_t"}},
        {"byte", {"uint8_t"}},
        {"double", {"double"}},
        {"int ref", {"int32_t*", "const int32_t*"}},
        {"byte ref", {"uint8_t*", "const uint8_t*"}},
        {"double ref", {"double*", "const double*"}},
        {"text", {"const char*", "char*"}},
        {"text out", {"char*"}},
        {"int array", {"int32_t*", "const int32_t*"}},
        {"double array", {"double*", "const double*"}},
        {"byte array", {"uint8_t*", "const uint8_t*"}},
    };
    const auto it = accepted.find(kind);
    // An unknown kind agrees with no type, so a misspelt kind in the table fails the check.
    return it != accepted.end() && std::find(it->second.begin(), it->second.end(), c) != it->second.end();
}

// One slot of the table. A row comes about in two steps: the row macro fills in what the interface
// says, and an engine or scene entry that follows adds the signature. The defaults stand for a row
// with nothing behind it, which is also what RowOf returns when it finds no match.
struct Row {
    int slot = 0;
    // The function is empty for a reserved slot, which is how the tests tell it from a row that
    // has a function name but is not present.
    std::string function, method, result;
    // Parallel lists with one entry per argument, in the order of the arguments. The place for the
    // result is in neither; its kind is held in result.
    std::vector<std::string> kinds, names;
    // The position measured from the compiled interface, independent of the slot number written in
    // the table, so the two can be checked against each other.
    int vtableIndex = -1;
    // Taken as written in the table. The tests compare the engine signature only when this is set,
    // and expect the not-available answer when it is clear.
    bool present = false;
    // A plain function pointer, so that rows whose methods have different parameter lists can all
    // be called in one loop.
    PlgFrkStatus (*callWithNothing)(IZULtoPlgFrk&) = nullptr;
    EngineSignature engine;
    // Calls the scene model instead of the engine.
    bool scene = false;
};

// Empty parts are dropped, so an empty text gives an empty list and a method without arguments
// gets no kinds. Spaces around a part are trimmed: "int, text" split at "," gives "int" and
// "text". When the separator is itself a space, doubled spaces do no harm.
std::vector<std::string> Split(const std::string& text, const char* by) {
    std::vector<std::string> out;
    for (const QString& s : QString::fromStdString(text).split(QString::fromLatin1(by), Qt::SkipEmptyParts))
        out.push_back(s.trimmed().toStdString());
    return out;
}

// Builds the table once, on the first call, and keeps it for the rest of the run. The vector does
// not change afterwards, so the references that RowAt and RowOf hand out stay valid.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
// The four macros give the entries of the included table their meaning here, and they are
// undefined again right after it. A reserved entry has only a slot and a member; its method takes
// no arguments and is therefore called directly instead of through CallWithNothing.
#define PASS_THROUGH_RESERVED(slot, member)                                                                  \
    r.push_back(Row{slot,                                                                                    \
                    {},                                                                                      \
                    {},                                                                                      \
                    {},                                                                                      \
                    {},                                                                                      \
                    {},                                                                                      \
                    VtableIndex(member),                                                                     \
                    false,                                                                                   \
                    [](IZULtoPlgFrk& h) { return (h.*member)(); },                                           \
                    {},                                                                                      \
                    false});
// The member is pasted into the lambda as text, so the lambda captures nothing and can convert to
// the plain function pointer of the row. The kinds and names arrive as single strings with commas
// between their parts and are split here.
#define PASS_THROUGH_ROW(slot, function, method, result, kinds, names, member, present)                      \
    r.push_back(Row{slot,                                                                                    \
                    function,                                                                                \
                    method,                                                                                  \
                    result,                                                                                  \
                    Split(kinds, ","),                                                                       \
                    Split(names, ","),                                                                       \
                    VtableIndex(member),                                                                     \
                    present,                                                                                 \
                    [](IZULtoPlgFrk& h) { return CallWithNothing(h, member); },                              \
                    {},                                                                                      \
                    false});
// Fills in the row added last and ignores its slot argument, so this entry must come straight
// after the row it belongs to; elsewhere the signature would land on another row. Taking the
// function's address also makes the build fail if the engine's header does not declare it.
#define PASS_THROUGH_ENGINE(slot, function) r.back().engine = SignatureOf(&function);
#define PASS_THROUGH_SCENE(slot, function)                                                                   \
    r.back().engine = SignatureOf(&function);                                                                \
    r.back().scene = true;
#include "tests/PassThroughTable.inc"
#undef PASS_THROUGH_RESERVED
#undef PASS_THROUGH_ROW
#undef PASS_THROUGH_ENGINE
#undef PASS_THROUGH_SCENE
        return r;
    }();
    return rows;
}

// Slot 49 is at index 0, slot 618 at index 569. This relies on the table being written in slot
// order without gaps, which the first test checks. A slot outside that range makes at() throw:
// below 49 the difference is negative and turns into a huge index.
const Row& RowAt(int slot) {
    return Rows().at(static_cast<size_t>(slot - 49));
}

// Takes the part of the name after "IZULtoPlgFrk_Qor". The match is case-sensitive, so the methods
// spelled with "QOR" in capitals are not found this way and have to be reached by slot through
// RowAt.
const Row& RowOf(const std::string& method) {
    for (const Row& r : Rows())
        if (r.method == "IZULtoPlgFrk_Qor" + method)
            return r;
    // Static, so that the returned reference outlives the call. The failure is recorded but the
    // test goes on, and the comparisons that follow then run against an empty row.
    static const Row none;
    ADD_FAILURE() << "no row for " << method;
    return none;
}

// The naming rule of slots 88 on, written out again: the words after QOR_, each with its first
// character in capitals.
std::string NameByRule(const std::string& function) {
    // The first four characters, "QOR_", are skipped. An underscore is not copied but marks the
    // next character as the start of a word: "engine_get_layer_at_2D_point" becomes
    // "EngineGetLayerAt2DPoint". The rest of a word keeps its case, so "3d_formats" becomes
    // "3dFormats": the digit takes the place of the capital and the d stays small.
    std::string name = "IZULtoPlgFrk_Qor";
    bool start = true;
    for (char c : function.substr(4)) {
        if (c == '_') {
            start = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and char may be signed. A digit comes back unchanged.
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name;
}

// The older rule of slots 49 to 87: the name after QOR_ without its underscores, as it is.
std::string NameByOldRule(const std::string& function) {
    // No letter changes its case here: "QOR_engine_2D_point_to_3D" becomes "QORengine2Dpointto3D".
    // The prefix differs from the newer rule's as well, with "QOR" instead of "Qor".
    std::string name = "IZULtoPlgFrk_QOR";
    for (char c : function.substr(4))
        if (c != '_')
            name += c;
    return name;
}

// The names that follow neither rule.
const std::map<int, std::string>& NamedSlots() {
    // Slots 62 and 63 have a suffix that is not in the name of the function they call, and slot
    // 144 ends in "Memcdc" where the rule would keep the capitals of "memCDC". A new exception has
    // to be added here, or the naming test fails for its slot.
    static const std::map<int, std::string> named = {
        {62, "IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden"},
        {63, "IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden"},
        {144, "IZULtoPlgFrk_QorEngineRenderOnMemcdc"},
    };
    return named;
}

// The exceptions are looked up first because they lie inside the ranges of the two rules: 62 and
// 63 in the older, 144 in the newer. The functions of 62 and 63 do not begin with "QOR_" either,
// so cutting off four characters would spoil their names.
std::string NameOfSlot(int slot, const std::string& function) {
    const auto named = NamedSlots().find(slot);
    if (named != NamedSlots().end())
        return named->second;
    return slot <= 87 ? NameByOldRule(function) : NameByRule(function);
}

// Adds nothing of its own, so the statuses the tests see come from the pass-through methods
// themselves.
class Host final : public PassThroughHost {};

} // namespace

TEST(PassThroughTable, EverySlotFrom49To618SitsAtItsPlaceInTheInterface) {
    // 618 - 49 + 1 = 570 slots. The entry's position, its written slot and its measured index are
    // then compared with each other, so a row that is left out, doubled or swapped fails even when
    // each row looks right by itself.
    ASSERT_EQ(Rows().size(), 570u);
    for (size_t i = 0; i < Rows().size(); ++i) {
        EXPECT_EQ(Rows()[i].slot, 49 + static_cast<int>(i));
        // Slot 4 is the interface's first operation.
        EXPECT_EQ(Rows()[i].vtableIndex, Rows()[i].slot - 4) << "slot " << Rows()[i].slot;
    }
    // These methods lie outside the table, one directly before it and two after it. They fail if a
    // virtual method is added to or removed from the interface ahead of them, so a shift at the
    // edges of the table is noticed too.
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_GetAppDecimalAccuracy), 48 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_FakeDeleteCamera), 619 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_UnDeleteTrack), 626 - 4);
    // Checked beside the positions, so that a change of the layout's number cannot go by without
    // this test being looked at.
    EXPECT_EQ(kPlgFrkLayoutVersion, 1);
}

TEST(PassThroughTable, NamesFollowTheRuleAndItsExamples) {
    // Chosen for the awkward spots of the rule: words that begin with a digit, capitals inside a
    // word, and digits in the middle or at the end of one. They test NameByRule itself before it
    // is used to judge the table.
    const std::pair<const char*, const char*> examples[] = {
        {"QOR_polygon_is_polygon", "IZULtoPlgFrk_QorPolygonIsPolygon"},
        {"QOR_point_get_bitmap_xy", "IZULtoPlgFrk_QorPointGetBitmapXy"},
        {"QOR_3D_animation_save", "IZULtoPlgFrk_Qor3DAnimationSave"},
        {"QOR_engine_get_layer_at_2D_point", "IZULtoPlgFrk_QorEngineGetLayerAt2DPoint"},
        {"QOR_utilities_convert_3d_formats", "IZULtoPlgFrk_QorUtilitiesConvert3dFormats"},
        {"QOR_utilities_jpg2bmp", "IZULtoPlgFrk_QorUtilitiesJpg2bmp"},
        {"QOR_group_transform_using_matrix4x4", "IZULtoPlgFrk_QorGroupTransformUsingMatrix4x4"},
        {"QOR_utilities_rgb16_to_rgb24", "IZULtoPlgFrk_QorUtilitiesRgb16ToRgb24"},
    };
    for (const auto& [function, method] : examples)
        EXPECT_EQ(NameByRule(function), method);
    // Compares each method name in the table with the one derived from its function. A reserved
    // row has no function to derive a name from and is passed over.
    for (const Row& r : Rows()) {
        if (r.function.empty())
            continue;
        EXPECT_EQ(r.method, NameOfSlot(r.slot, r.function)) << "slot " << r.slot;
    }
    // Since the loop above passes over reserved rows, this one makes sure that no row was passed
    // over: at present the table has a function for each slot.
    for (int slot = 49; slot <= 618; ++slot)
        EXPECT_FALSE(RowAt(slot).function.empty()) << "slot " << slot;
    EXPECT_EQ(RowOf("GroupTransformUsingMatrix4x4").function, "QOR_group_transform_using_matrix4x4");
    EXPECT_EQ(RowOf("TrackGetPointElement").function, "QOR_track_get_point_element");
}

// The families' order as the interface has it, each run after the one before.
TEST(PassThroughTable, FamiliesStandInTheirOrderFromSlot268) {
    // One string per family: 88 polygon, 11 point, 89 group, 40 light, 21 bitmap and 19 track
    // methods, 268 together. The string is split at spaces, so each continued piece needs a space
    // where it joins the one before; without it two names would run together and the count below
    // would be wrong.
    const char* const order[] = {
        "PolygonIsPolygon PolygonGetHandleUsingName PolygonGetName PolygonGetHandleUsingIdNum"
        " PolygonGetFirstPolygon PolygonGetNext PolygonSetBitmapFill PolygonGetBitmapName"
        " PolygonGetBitmapHandle PolygonGetColor PolygonGetTransparentRgb PolygonGetTransparentIndex"
        " PolygonIsRotated PolygonSetRotated PolygonSetLightDiminution PolygonGetLightDiminution"
        " PolygonIsUniformBrightness PolygonGetBrightness PolygonSetBrightness PolygonGetNumOfPoints"
        " PolygonDelete PolygonDeletePoint PolygonIsValid PolygonIsConvex PolygonAreAllPointsOnOnePlane"
        " PolygonAreBitmapXCordsOk PolygonAreBitmapYCordsOk PolygonCountRedundantPoints"
        " PolygonRemoveRedundantPoints PolygonAddPointToHead PolygonRotateBitmap PolygonSetBitmapRotation"
        " PolygonMirrorHorizontalBitmap PolygonMirrorVerticalBitmap PolygonRotateX PolygonRotateY"
        " PolygonRotateZ PolygonRotate PolygonMove PolygonSetLocation PolygonGetLocation PolygonScale"
        " PolygonJoin PolygonMatchBitmapCords PolygonRotateToMatchPolygon PolygonMoveToMatchPoint"
        " PolygonGetClosestPoint PolygonIsInGroup PolygonSetOrientation PolygonGetOrientation"
        " PolygonIsPointInsidePolygon PolygonIsPointInsidePolygonConcave PolygonSetAnimation"
        " PolygonGetAnimation PolygonSetAnimationFrame PolygonGetAnimationFrame PolygonGetCenter"
        " PolygonSetReleaseSaveFlag PolygonDisable PolygonEnable PolygonIsDisabled PolygonMakeNonCollisional"
        " PolygonMakeCollisional PolygonIsCollisional PolygonSetTranslucent PolygonGetTranslucent"
        " PolygonAddPatch PolygonAddPatchEasy PolygonDeletePatches PolygonCheckIntersectionWithLineSegment"
        " PolygonCheckIntersectionWithAnotherPolygon PolygonSetAmbient PolygonGetAmbient PolygonSetDiffuse"
        " PolygonGetDiffuse PolygonSetSpecular PolygonGetSpecular PolygonSetSpecularShining"
        " PolygonGetSpecularShining PolygonRemoveLight PolygonWrapABitmapFixed PolygonSetLight PolygonSplit"
        " PolygonSetSecondBitmap PolygonGetSecondBitmap PolygonCreateLightmap"
        " PolygonSwitchBetweenPrimaryAndSecondaryBitmaps PolygonMergeBitmaps",
        "PointIsPoint PointGetXyz PointSetXyz PointSetBitmapXy PointGetBitmapXy PointSetSecondBitmapXy"
        " PointGetSecondBitmapXy PointGetRgb PointSetRgb PointGetBrightness PointSetBrightness",
        "GroupGetUsingName GroupGetName GroupGetRotateReferencePoint GroupGetCenterOfMass GroupGetBoundingBox"
        " GroupSetName GroupGetNumberOfPolygons GroupRotate GroupRotateUsingMatrix"
        " GroupTransformUsingMatrix4x4 GroupMove GroupScale GroupGetDimensions GroupUngroup "
        "GroupDeleteMembers"
        " GroupIsStatic GroupSetStatic GroupSetDynamic GroupLoadAsDisabled GroupGetLoadAsDisabledStatus"
        " GroupDuplicateTree GroupRotateToMatchPolygon GroupRotateAroundLineToMatchPolygon"
        " GroupRotateToMatchDirection GroupMoveToMatchPoint GroupIsBitmapUsed GroupCountIntersections"
        " GroupGetBottomPolygon GroupGetTopPolygon GroupGetFrontPolygon GroupGetBackPolygon"
        " GroupSetOrientation GroupCalculateAxisSystem GroupSetNameToChase GroupGetChasedName"
        " GroupGetChaseOffset GroupSetChaseOffset GroupGetChaseSoftness GroupSetChaseSoftness"
        " GroupGetChaseTypeName GroupGetChaseType GroupSetChaseType GroupSetTrackName GroupGetTrackName"
        " GroupGetTrackOffset GroupSetTrackOffset GroupSetFallingFromTrack GroupUnsetFallingFromTrack"
        " GroupGetFallingFromTrackParams GroupGetSpeed GroupSetSpeed GroupGetAbsoluteSpeed"
        " GroupSetAbsoluteSpeed GroupRotateAroundLine GroupWrapABitmap GroupReducePolygonsCount"
        " GroupCreateReducedCopy GroupCreateCopyMadeOfTriangles GroupIsRotationEnabled"
        " GroupConvertPointToWorldSpace GroupConvertPointToWorldSpaceFast GroupConvertPointToGroupSpace"
        " GroupSetChaseDistance GroupGetChaseDistance GroupDeletePatches GroupSetPatchesColor"
        " GroupSetPatchesBitmap GroupSetPatchesTranslucent GroupGetPhysicsRotation GroupSetPhysicsRotation"
        " GroupSetPhysicsForce GroupGetPhysicsForce GroupGetPhysicsFriction GroupSetPhysicsFriction"
        " GroupGetPhysicsElasticity GroupSetPhysicsElasticity GroupGetPhysicsMaxspeed GroupSetPhysicsMaxspeed"
        " GroupSetControlNumber GroupGetControlNumber GroupWrapABitmapFixed GroupLightGroup GroupRemoveLight"
        " GroupSetLight GroupSetAmbient GroupSetDiffuse GroupSetSpecular GroupCreateLightmap"
        " GroupGetTrackHandle",
        "LightCreate LightActivate LightGetUsingName LightGetFirstLight LightGetNextLight LightSetLocation"
        " LightGetLocation LightPointAt LightSetDirection LightGetDirection LightSetColor LightGetColor"
        " LightRemoveLight LightSetTypeOfLight LightGetTypeOfLight LightSetRayTracing LightIsRayTracing"
        " LightSetDistanceReach LightGetDistanceReach LightSetEntityToLight LightGetEntityToLight"
        " LightActivateBeforeEachRender LightIsActivatedBeforeRender LightSetAmbient LightSetDiffuse"
        " LightSetSpecular LightGetAmbient LightGetDiffuse LightGetSpecular LightSetSpecularShining"
        " LightGetSpecularShining LightIsLight LightDeleteAll LightDelete LightGetName LightSetName"
        " LightDisable LightIsDisabled LightSetSaveFlag LightGetSaveFlag",
        "BitmapIsBitmap BitmapGetHandle BitmapGetFirstBitmap BitmapGetNext BitmapLoad BitmapRgbColorToIndex"
        " BitmapIndexToRgb BitmapGetTransparentRgb BitmapGetTransparentIndex BitmapResample BitmapUnload"
        " BitmapGetName BitmapGetNumberOfPolygonsUsingBitmap BitmapGetWidth BitmapGetHeight BitmapGetMemory"
        " BitmapGetPalette BitmapSetPaletteColor BitmapGetPaletteSize BitmapSave BitmapMerge",
        "TrackIsTrack TrackGetUsingName TrackIsCyclic TrackGetName TrackSetName TrackGetNumberOfPoints"
        " TrackGetFirstTrack TrackGetNext TrackGetPoint TrackGetPointElement TrackGetPoints"
        " TrackFindClosestPointOnTrack TrackCreate TrackSetPointsBuffer TrackSetNumberOfPoints TrackDelete"
        " TrackDeleteAll TrackSetSaveFlag TrackGetSaveFlag",
    };
    std::vector<std::string> expected;
    for (const char* part : order)
        for (const std::string& name : Split(part, " "))
            expected.push_back("IZULtoPlgFrk_Qor" + name);
    // The run covers slots 268 to 535, which happens to be 268 slots as well. The check stops the
    // test on a wrong count, because the loop below uses this list to index the table.
    ASSERT_EQ(expected.size(), 268u);
    // Slot 268 is at index 268 - 49 = 219, and the last name is compared with index 486, which is
    // slot 535.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Rows()[268 - 49 + i].method, expected[i]) << "slot " << 268 + i;
    // The first method of each family, with the sizes of the families before it added up: points
    // start at 356, groups at 367, lights at 456, bitmaps at 496 and tracks at 517. The 19 track
    // methods then end at slot 535.
    EXPECT_EQ(RowOf("PolygonIsPolygon").slot, 268);
    EXPECT_EQ(RowOf("PointIsPoint").slot, 268 + 88);
    EXPECT_EQ(RowOf("GroupGetUsingName").slot, 268 + 99);
    EXPECT_EQ(RowOf("LightCreate").slot, 268 + 99 + 89);
    EXPECT_EQ(RowOf("BitmapIsBitmap").slot, 268 + 99 + 89 + 40);
    EXPECT_EQ(RowOf("TrackIsTrack").slot, 268 + 99 + 89 + 40 + 21);
    EXPECT_EQ(RowOf("TrackGetSaveFlag").slot, 535);
}

// Slots 49 to 171 in their order, with the marks of the interface's own tables: a word w (an
// integer or handle by value, or a reference to one of the plug-in's variables; a double by value
// is two words), arrays D[] L[] B[] of doubles, 32-bit integers and bytes, a text by value s and
// by reference s&; results w, f (a double), s (a text) or none.
TEST(PassThroughTable, MixedBlockAndEngineFamilyStandInTheirOrderWithTheirMarks) {
    // Each entry holds the function, the marks of its arguments and the mark of its result, with
    // "|" between them. The first belongs to slot 49 and each one after it to the next slot. Two
    // words side by side may be two integers or one double, so this table alone does not tell
    // those apart.
    const char* const table[] = {
        "QOR_engine_2D_point_to_3D | w, w, D[], w, w | w",
        "QOR_polygon_get_group | w | w",
        "QOR_group_get_location | w, w, w, w | none",
        "QOR_engine_3D_edge_to_2D | D[], D[], L[], L[] | w",
        "QOR_engine_3D_point_to_2D | D[], L[] | w",
        "QOR_group_is_groupA_included_in_enabled_parts_of_groupB | w, w | w",
        "QOR_entity_get_name | w, s&, w | w",
        "QOR_engine_get_log_window_target | none | w",
        "QOR_engine_get_log_window_progress | none | w",
        "QOR_group_get_first_group | none | w",
        "QOR_group_get_next | w | w",
        "QOR_group_get_first_included_group | w | w",
        "QOR_group_get_next_included_group | w, w | w",
        "GetFirstSubGroup | w | w",
        "GetNextSubGroup | w, w | w",
        "QOR_group_get_father_group | w | w",
        "QOR_group_set_father_group | w, w | w",
        "QOR_group_get_first_polygon | w | w",
        "QOR_group_get_next_polygon | w, w | w",
        "QOR_polygon_set_color_fill | w, w, w, w | none",
        "QOR_group_is_group | w, s | w",
        "QOR_group_is_groupA_included_in_groupB | w, w | w",
        "QOR_group_create | s | w",
        "QOR_group_rotate_to_match_axis_system | w, D[], D[], D[] | w",
        "QOR_group_set_color | w, B[] | none",
        "QOR_polygon_create | none | w",
        "QOR_point_set_normal | w, D[] | w",
        "QOR_polygon_add_point | w, D[] | w",
        "QOR_polygon_set_group | w, w | none",
        "QOR_engine_add_polygon | w | w",
        "QOR_polygon_set_name | w, s | w",
        "QOR_group_set_location | w, D[] | none",
        "QOR_group_set_rotate_reference_point | w, D[] | none",
        "QOR_polygon_duplicate | w | w",
        "QOR_polygon_flip_visible_side | w | none",
        "QOR_light_calcualte_vertices_normals_automatically | w | none",
        "QOR_polygon_get_first_point | w | w",
        "QOR_point_get_next_point | w | w",
        "QOR_polygon_get_plane | w, D[] | none",
        "QOR_engine_render | w, w | w",
        "QOR_engine_add_world | s, s, s, D[] | w",
        "QOR_engine_is_engine_empty | none | w",
        "QOR_engine_set_resolution | w, w, w | w",
        "QOR_engine_get_resolution | w, w, w | w",
        "QOR_engine_set_color_depth | w | w",
        "QOR_engine_mark_polygon_at_point | w, w | w",
        "QOR_engine_2D_point_to_3D_point_on_plane | w, w, D[], D[] | w",
        "QOR_engine_set_picture_quality | w | none",
        "QOR_engine_get_picture_quality | none | w",
        "QOR_engine_increase_picture_quality | none | none",
        "QOR_engine_decrease_picture_quality | none | none",
        "QOR_engine_set_automatic_quality_control | w, w | w",
        "QOR_engine_set_normal_rendering_mode | none | none",
        "QOR_engine_set_color_fill_rendering_mode | none | none",
        "QOR_engine_set_wire_frame_rendering_mode | none | none",
        "QOR_engine_toggle_rendering_mode | none | none",
        "QOR_engine_toggle_wire_frame_flag | none | none",
        "QOR_engine_set_default_brightness | none | none",
        "QOR_engine_increase_brightness | none | none",
        "QOR_engine_decrease_brightness | none | none",
        "QOR_engine_set_brightness | w | none",
        "QOR_engine_get_brightness | none | w",
        "QOR_engine_increase_atmospheric_effect_intensity | none | none",
        "QOR_engine_decrease_atmospheric_effect_intensity | none | none",
        "QOR_engine_set_default_atmospheric_effect_intensity | none | none",
        "QOR_engine_get_atmospheric_effect_intensity | none | f",
        "QOR_engine_set_atmospheric_effect_intensity | w, w | none",
        "QOR_engine_toggle_atmospheric_effect | none | none",
        "QOR_engine_set_atmospheric_effect | w, w, w | none",
        "QOR_engine_get_atmospheric_effect | w, w, w | none",
        "QOR_engine_set_background_color | w, w, w | none",
        "QOR_engine_get_background_color | w, w, w | none",
        "QOR_engine_toggle_automatic_perspective_correction | none | none",
        "QOR_engine_toggle_perspective_correction_accuracy | none | none",
        "QOR_engine_increase_far_objects_color_accuracy | none | none",
        "QOR_engine_decrease_far_objects_color_accuracy | none | none",
        "QOR_engine_set_default_far_objects_color_accuracy | none | none",
        "QOR_engine_get_far_objects_color_accuracy | none | w",
        "QOR_engine_set_far_objects_color_accuracy | w | none",
        "QOR_engine_increase_culling_depth | none | none",
        "QOR_engine_decrease_culling_depth | none | none",
        "QOR_engine_set_default_culling_depth | none | none",
        "QOR_engine_get_culling_depth | none | w",
        "QOR_engine_set_culling_depth | w | none",
        "QOR_engine_is_movement_possible | D[], D[], w, D[], w | w",
        "QOR_engine_is_movement_possible_camera_space | D[], D[], w, D[], w | w",
        "QOR_engine_get_number_of_collisions | D[], D[], D[] | w",
        "QOR_engine_get_object_at_point_2D | w, w | w",
        "QOR_engine_get_polygon_at_point_2D | w, w | w",
        "QOR_engine_reduce_polygons_count | w, w | w",
        "QOR_engine_save | s, w, w | w",
        "QOR_engine_copy_image_from_dc_to_screen | none | none",
        "QOR_engine_bitblt | none | none",
        "QOR_engine_render_on_bitmap | w, w | w",
        "QOR_engine_render_on_dc | w, w | w",
        "QOR_engine_render_on_memCDC | w, w | w",
        "QOR_engine_clip_edge | D[], D[], D[], D[] | w",
        "QOR_engine_set_group_to_render | w | none",
        "QOR_engine_get_number_of_loaded_bitmaps | none | w",
        "QOR_engine_unload_unused_bitmaps | none | w",
        "QOR_engine_unload_all_bitmaps | none | none",
        "QOR_engine_translate_movement_on_screen_to_movement_in_world | D[], D[], w, w | w",
        "QOR_engine_translate_movement_on_screen_to_world | D[], D[], w, w | w",
        "QOR_engine_get_original_color_depth | none | w",
        "QOR_engine_set_perspective_correction_accuracy | w, w | none",
        "QOR_engine_get_perspective_correction_accuracy | none | f",
        "QOR_engine_check_3d_hardware_support | none | w",
        "QOR_engine_use_3D_accelerator_card | w | w",
        "QOR_engine_get_3D_accelerator_resolution | w, w | none",
        "QOR_engine_is_3D_accelerator_card_used | none | w",
        "QOR_engine_create_terrain_from_bitmap | s, w, w, w, w, w, w, B[], w, D[], w | w",
        "QOR_engine_get_last_error | none | s",
        "QOR_engine_get_computer_speed_factor | none | f",
        "QOR_engine_set_speaker_mode | w | none",
        "QOR_engine_create_shadow | w, w, D[], w | none",
        "QOR_engine_create_dynamic_shadow | w, w, D[], w | none",
        "QOR_engine_delete_dynamic_shadows | none | none",
        "QOR_engine_set_maximum_rendering_time | w | none",
        "QOR_engine_get_maximum_rendering_time | none | w",
        "QOR_engine_set_minimum_rendering_time | w | none",
        "QOR_engine_get_minimum_rendering_time | none | w",
        "QOR_engine_show_frames_per_second_rate | w | none",
        "QOR_engine_render_on_top_of_previous_rendering | w | none",
    };
    // Turns a row's kinds into the marks of the table above. The kinds "short", "byte" and "byte
    // ref" have no entry because no slot in this range uses them; a row that did would be reported
    // by the check in the loop.
    static const std::map<std::string, std::string> markOfKind = {
        {"int", "w"},          {"int ref", "w"},        {"double ref", "w"},
        {"double", "w, w"},    {"double array", "D[]"}, {"int array", "L[]"},
        {"byte array", "B[]"}, {"text", "s"},           {"text out", "s&"},
    };
    static const std::map<std::string, std::string> markOfResult = {
        {"int", "w"}, {"double", "f"}, {"text", "s"}, {"nothing", "none"}};
    // 171 - 49 + 1 = 123 entries. With an entry missing in the middle, all later ones would be
    // compared with the wrong slot, so a wrong count stops the test before the loop.
    ASSERT_EQ(std::size(table), 171u - 49u + 1u);
    for (size_t i = 0; i < std::size(table); ++i) {
        const int slot = 49 + static_cast<int>(i);
        const std::vector<std::string> cells = Split(table[i], "|");
        const Row& r = RowAt(slot);
        // Stops before the cells are indexed. Split drops empty cells, which is why an entry
        // without arguments or result has to say "none" and cannot leave the cell blank.
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(r.function, cells[0]) << "slot " << slot;
        std::string marks;
        // Builds the same text as the second cell. The kinds "int" and "double" give "w", then ",
        // w, w", and so "w, w, w", which is what the table would show for them.
        for (const std::string& kind : r.kinds) {
            // A handle wider than a word still crosses as one (the windows of slots 88, 142-144).
            const std::string plain = kind.substr(0, kind.find(" > "));
            const auto mark = markOfKind.find(plain);
            // Ends the test for a kind without a mark, since the next line would otherwise read
            // through the map's end iterator.
            ASSERT_NE(mark, markOfKind.end()) << "slot " << slot << ": " << kind;
            marks += (marks.empty() ? "" : ", ") + mark->second;
        }
        EXPECT_EQ(marks.empty() ? "none" : marks, cells[1]) << "slot " << slot;
        // The result is looked up as written, without cutting off a wider engine type. A result
        // that is not in the map makes at() throw, and the test fails with that exception.
        EXPECT_EQ(markOfResult.at(r.result), cells[2]) << "slot " << slot;
        // In this range a row may not be left without its engine function, unlike the later slots,
        // where the other tests simply pass over such rows.
        EXPECT_TRUE(r.present) << "slot " << slot << ": " << r.function;
    }
}

// The three ways a name is made: the older form of slots 49 to 87, the form of slots 88 on, and
// the slots named otherwise.
TEST(PassThroughTable, TheOldestSlotsKeepTheOlderFormAndThreeSlotsAreNamedOtherwise) {
    // Written out by hand instead of derived, so they also test NameByOldRule and the border
    // between the rules: slot 87 is the last of the older form and slot 88 the first of the newer.
    // The spelling "calcualte" in slot 84 belongs to the name and has to stay, as the engine's
    // function is spelled the same way.
    const std::pair<int, const char*> examples[] = {
        {49, "IZULtoPlgFrk_QORengine2Dpointto3D"},
        {51, "IZULtoPlgFrk_QORgroupgetlocation"},
        {70, "IZULtoPlgFrk_QORgroupisgroupAincludedingroupB"},
        {84, "IZULtoPlgFrk_QORlightcalcualteverticesnormalsautomatically"},
        {87, "IZULtoPlgFrk_QORpolygongetplane"},
        {88, "IZULtoPlgFrk_QorEngineRender"},
        {136, "IZULtoPlgFrk_QorEngineGetObjectAtPoint2D"},
        {155, "IZULtoPlgFrk_QorEngineCheck3dHardwareSupport"},
        {62, "IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden"},
        {63, "IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden"},
        {144, "IZULtoPlgFrk_QorEngineRenderOnMemcdc"},
    };
    for (const auto& [slot, method] : examples)
        EXPECT_EQ(RowAt(slot).method, method) << "slot " << slot;
    // The exceptions are exceptions: either rule would name them otherwise.
    EXPECT_NE(RowAt(144).method, NameByRule(RowAt(144).function));
    // Shows where slot 144 departs from the rule: the rule leaves "CDC" in capitals, while the
    // interface has "Memcdc".
    EXPECT_EQ(NameByRule(RowAt(144).function), "IZULtoPlgFrk_QorEngineRenderOnMemCDC");
    // The two names are the older form of the engine's included-group functions with a suffix
    // added. For slot 62 the base is worked out from the engine's name, for slot 63 it is taken
    // from the row of slot 61.
    EXPECT_EQ(RowAt(62).method, NameByOldRule("QOR_group_get_first_included_group") + "IncludingHidden");
    EXPECT_EQ(RowAt(63).method, RowAt(61).method + "IncludingHidden");
    // Slots 62 and 63 walk the scene model's groups, hidden ones included; every other row calls
    // the engine.
    EXPECT_EQ(RowAt(62).function, "GetFirstSubGroup");
    EXPECT_EQ(RowAt(63).function, "GetNextSubGroup");
    // The equality works in both directions: slots 62 and 63 have to be marked as scene calls, and
    // a mark on a further row fails as well.
    for (const Row& r : Rows())
        EXPECT_EQ(r.scene, r.slot == 62 || r.slot == 63) << "slot " << r.slot;
    for (int slot = 49; slot <= 171; ++slot)
        EXPECT_FALSE(RowAt(slot).function.empty()) << "slot " << slot;
    // The methods answer to these names in the interface, at their slots.
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QorEngineRenderOnMemcdc), 144 - 4);
    // Taken from the interface directly and not from the table, so a method of this name has to
    // exist there for the test to build at all.
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden), 63 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QORengine2Dpointto3D), 49 - 4);
}

// The shape lists, grouped as they are written: argument kinds, result, methods.
TEST(PassThroughTable, KindsMatchTheShapeLists) {
    // Each line reads "(argument kinds) -> result: methods", with the methods given without their
    // common prefix. The same shape may come up again for another family. Kinds are written in
    // their plain form, without the wider engine type that a row may add after " > ".
    const char* const shapes[] = {
        "(int, text) -> int: PolygonIsPolygon PointIsPoint",
        "(text) -> int: PolygonGetHandleUsingName",
        "(int) -> text: PolygonGetName PolygonGetBitmapName",
        "(int) -> int: PolygonGetHandleUsingIdNum PolygonGetNext PolygonGetBitmapHandle "
        "PolygonGetTransparentIndex PolygonIsRotated PolygonIsUniformBrightness PolygonGetNumOfPoints "
        "PolygonIsValid PolygonIsConvex PolygonAreAllPointsOnOnePlane PolygonAreBitmapXCordsOk "
        "PolygonAreBitmapYCordsOk PolygonCountRedundantPoints PolygonRemoveRedundantPoints "
        "PolygonGetOrientation PolygonGetAnimation PolygonGetAnimationFrame PolygonIsDisabled "
        "PolygonIsCollisional PolygonGetAmbient PolygonGetDiffuse PolygonGetSpecular PolygonGetSecondBitmap",
        "() -> int: PolygonGetFirstPolygon",
        "(int, int) -> int: PolygonSetBitmapFill PolygonSetBrightness PolygonJoin PolygonMatchBitmapCords "
        "PolygonRotateToMatchPolygon PolygonIsInGroup PolygonSetAnimation PolygonSetSecondBitmap",
        "(int, int ref, int ref, int ref) -> nothing: PolygonGetColor",
        "(int, int ref, int ref, int ref) -> int: PolygonGetTransparentRgb",
        "(int, int) -> nothing: PolygonSetRotated PolygonDeletePoint PolygonSetBitmapRotation "
        "PolygonSetOrientation PolygonSetAnimationFrame PolygonSetReleaseSaveFlag PolygonAddPatch "
        "PolygonDeletePatches PolygonSetAmbient PolygonSetDiffuse PolygonSetSpecular",
        "(int, double) -> int: PolygonSetLightDiminution",
        "(int) -> double: PolygonGetLightDiminution PolygonGetBrightness PointGetBrightness",
        "(int) -> nothing: PolygonDelete PolygonRotateBitmap PolygonMirrorHorizontalBitmap "
        "PolygonMirrorVerticalBitmap PolygonDisable PolygonEnable PolygonMakeNonCollisional "
        "PolygonMakeCollisional PolygonRemoveLight PolygonSwitchBetweenPrimaryAndSecondaryBitmaps",
        "(int, double array) -> int: PolygonAddPointToHead PolygonGetClosestPoint "
        "PolygonIsPointInsidePolygon PolygonIsPointInsidePolygonConcave",
        "(int, double) -> nothing: PolygonRotateX PolygonRotateY PolygonRotateZ PointSetBrightness",
        "(int, double array) -> nothing: PolygonRotate PolygonMove PolygonSetLocation PolygonGetLocation "
        "PolygonGetCenter PointGetXyz PointSetXyz PointGetBitmapXy PointGetSecondBitmapXy",
        "(int, double, double, double) -> nothing: PolygonScale",
        "(int, int, int) -> nothing: PolygonMoveToMatchPoint",
        "(int, byte) -> nothing: PolygonSetTranslucent PolygonSetSpecularShining",
        "(int) -> byte: PolygonGetTranslucent PolygonGetSpecularShining",
        "(int, double array, double, double array, int, int array) -> int: PolygonAddPatchEasy",
        "(int, double array, double array, double array) -> int: PolygonCheckIntersectionWithLineSegment",
        "(int, int, double array) -> int: PolygonCheckIntersectionWithAnotherPolygon",
        "(int, int, int, int, double array, double array) -> int: PolygonWrapABitmapFixed",
        "(int, byte array) -> nothing: PolygonSetLight PointGetRgb",
        "(int, double array, int ref, int ref) -> int: PolygonSplit",
        "(int, int, int, double, int, int) -> int: PolygonCreateLightmap",
        "(int, int, int, double, double, int) -> nothing: PolygonMergeBitmaps",
        "(int, int, double array) -> nothing: PointSetBitmapXy PointSetSecondBitmapXy",
        "(int, int, byte array) -> nothing: PointSetRgb",
        "(text) -> int: GroupGetUsingName",
        "(int) -> text: GroupGetName GroupGetChasedName GroupGetChaseTypeName GroupGetTrackName",
        "(int, double array) -> nothing: GroupGetRotateReferencePoint GroupGetCenterOfMass "
        "GroupGetBoundingBox GroupRotateUsingMatrix GroupTransformUsingMatrix4x4 GroupGetTrackOffset "
        "GroupSetTrackOffset GroupGetSpeed GroupSetSpeed GroupSetPhysicsForce GroupGetPhysicsForce",
        "(int, text) -> nothing: GroupSetName GroupSetNameToChase GroupSetTrackName",
        "(int) -> int: GroupGetNumberOfPolygons GroupDeleteMembers GroupIsStatic "
        "GroupGetLoadAsDisabledStatus GroupDuplicateTree GroupGetBottomPolygon GroupGetTopPolygon "
        "GroupGetFrontPolygon GroupGetBackPolygon GroupGetChaseType GroupCreateCopyMadeOfTriangles "
        "GroupIsRotationEnabled GroupGetControlNumber GroupGetTrackHandle",
        "(int, double, int, int) -> nothing: GroupRotate",
        "(int, double array, int) -> nothing: GroupMove",
        "(int, int, double, double, double) -> nothing: GroupScale GroupSetPhysicsRotation",
        "(int, double array) -> int: GroupGetDimensions GroupGetChaseOffset GroupSetChaseOffset "
        "GroupGetPhysicsRotation",
        "(int) -> nothing: GroupUngroup GroupSetStatic GroupSetDynamic GroupUnsetFallingFromTrack "
        "GroupRemoveLight",
        "(int, int) -> nothing: GroupLoadAsDisabled GroupSetChaseType GroupDeletePatches "
        "GroupSetControlNumber GroupSetAmbient GroupSetDiffuse GroupSetSpecular",
        "(int, int, int, int) -> int: GroupRotateToMatchPolygon GroupWrapABitmap",
        "(int, int, int, int, double array, double array) -> int: GroupRotateAroundLineToMatchPolygon "
        "GroupWrapABitmapFixed",
        "(int, int, double array) -> int: GroupRotateToMatchDirection",
        "(int, int, int) -> nothing: GroupMoveToMatchPoint GroupSetOrientation GroupSetPatchesBitmap",
        "(int, int) -> int: GroupIsBitmapUsed GroupCountIntersections",
        "(int, double array, double array, double array) -> int: GroupCalculateAxisSystem",
        "(int) -> double: GroupGetChaseSoftness GroupGetAbsoluteSpeed GroupGetChaseDistance "
        "GroupGetPhysicsFriction GroupGetPhysicsElasticity GroupGetPhysicsMaxspeed",
        "(int, double) -> nothing: GroupSetChaseSoftness GroupSetAbsoluteSpeed GroupSetChaseDistance "
        "GroupSetPhysicsFriction GroupSetPhysicsElasticity GroupSetPhysicsMaxspeed",
        "(int, double, int) -> nothing: GroupSetFallingFromTrack",
        "(int, int ref, double ref, int ref) -> nothing: GroupGetFallingFromTrackParams",
        "(int, double array, double array, double) -> int: GroupRotateAroundLine",
        "(int, double) -> int: GroupReducePolygonsCount GroupCreateReducedCopy",
        "(int, double array, double array) -> int: GroupConvertPointToWorldSpace "
        "GroupConvertPointToWorldSpaceFast GroupConvertPointToGroupSpace",
        "(int, int, int, int, int) -> nothing: GroupSetPatchesColor",
        "(int, byte, int) -> nothing: GroupSetPatchesTranslucent",
        "(int, double array, double, double) -> nothing: GroupLightGroup",
        "(int, byte array) -> nothing: GroupSetLight",
        "(int, int, int, double, int, int) -> int: GroupCreateLightmap",
        "(text, double array) -> int: LightCreate",
        "(int, int) -> nothing: LightActivate LightSetTypeOfLight LightSetRayTracing LightDisable "
        "LightSetSaveFlag",
        "(text) -> int: LightGetUsingName",
        "() -> int: LightGetFirstLight",
        "(int) -> int: LightGetNextLight LightGetTypeOfLight LightIsRayTracing LightGetEntityToLight "
        "LightIsDisabled LightGetSaveFlag",
        "(int, double array) -> nothing: LightSetLocation LightGetLocation LightPointAt LightSetDirection "
        "LightGetDirection",
        "(int, byte array) -> nothing: LightSetColor LightGetColor",
        "(int) -> nothing: LightRemoveLight LightDelete",
        "(int, double) -> nothing: LightSetDistanceReach LightSetAmbient LightSetDiffuse LightSetSpecular "
        "LightSetSpecularShining",
        "(int) -> double: LightGetDistanceReach LightGetAmbient LightGetDiffuse LightGetSpecular "
        "LightGetSpecularShining",
        "(int, int) -> int: LightSetEntityToLight",
        "(int, int, int) -> nothing: LightActivateBeforeEachRender",
        "(int, int ref) -> int: LightIsActivatedBeforeRender",
        "(int, text) -> int: LightIsLight",
        "() -> nothing: LightDeleteAll",
        "(int) -> text: LightGetName",
        "(int, text) -> nothing: LightSetName",
        "(int, text) -> int: BitmapIsBitmap",
        "(text, int) -> int: BitmapGetHandle BitmapLoad",
        "() -> int: BitmapGetFirstBitmap",
        "(int) -> int: BitmapGetNext BitmapGetTransparentIndex BitmapGetNumberOfPolygonsUsingBitmap "
        "BitmapGetWidth BitmapGetHeight BitmapGetMemory BitmapGetPaletteSize",
        "(int, byte, byte, byte) -> int: BitmapRgbColorToIndex",
        "(int, byte, byte ref, byte ref, byte ref) -> int: BitmapIndexToRgb",
        "(int, int ref, int ref, int ref) -> int: BitmapGetTransparentRgb",
        "(int, int, int) -> int: BitmapResample",
        "(int) -> nothing: BitmapUnload",
        "(int) -> text: BitmapGetName",
        "(int) -> short: BitmapGetPalette",
        "(int, byte, byte, byte, byte) -> int: BitmapSetPaletteColor",
        "(int, text) -> nothing: BitmapSave",
        "(int, int, int, double, double, int) -> int: BitmapMerge",
        "(int, text) -> int: TrackIsTrack",
        "(text) -> int: TrackGetUsingName",
        "(int) -> int: TrackIsCyclic TrackGetNumberOfPoints TrackGetNext TrackGetSaveFlag",
        "(int) -> text: TrackGetName",
        "(int, text) -> nothing: TrackSetName",
        "() -> int: TrackGetFirstTrack",
        "(int, int, double array) -> int: TrackGetPoint",
        "(int, int, int) -> double: TrackGetPointElement",
        "(int) -> double: TrackGetPoints",
        "(int, double array) -> int: TrackFindClosestPointOnTrack",
        "(text, int, double array, int) -> int: TrackCreate",
        "(int, double ref, int) -> nothing: TrackSetPointsBuffer",
        "(int, int) -> nothing: TrackSetNumberOfPoints TrackSetSaveFlag",
        "(int) -> nothing: TrackDelete",
        "() -> nothing: TrackDeleteAll",
    };
    int listed = 0;
    for (const char* line : shapes) {
        const std::string text = line;
        // For "(int, text) -> int: PolygonIsPolygon PointIsPoint" close is 10 and colon is 18. The
        // kinds are the 9 characters from position 1, the result is the 3 characters from position
        // 15, and the methods start at position 20. For "() -> int" the text of the kinds is empty
        // and Split gives an empty list.
        const auto close = text.find(") -> ");
        const auto colon = text.find(": ");
        const std::vector<std::string> kinds = Split(text.substr(1, close - 1), ",");
        const std::string result = text.substr(close + 5, colon - close - 5);
        for (const std::string& method : Split(text.substr(colon + 2), " ")) {
            // Counts each name as it is read, whether or not a row is found for it; RowOf reports
            // a missing row itself.
            ++listed;
            const Row& r = RowOf(method);
            std::vector<std::string> rowKinds;
            // Cuts off the wider engine type, since the shapes describe the interface. A kind
            // without " > " is kept whole, because find then gives npos and substr takes
            // everything. The result is treated the same way below.
            for (const std::string& k : r.kinds)
                rowKinds.push_back(k.substr(0, k.find(" > ")));
            EXPECT_EQ(rowKinds, kinds) << method;
            EXPECT_EQ(r.result.substr(0, r.result.find(" > ")), result) << method;
            // The shapes say nothing about argument names, so only their number is checked here;
            // some of the names follow after the loop.
            EXPECT_EQ(r.names.size(), r.kinds.size()) << method;
        }
    }
    // As many as there are slots from 268 to 535. A method dropped from the lists would otherwise
    // simply go untested.
    EXPECT_EQ(listed, 268);
    // The unnamed first parameter is the family's handle.
    EXPECT_EQ(RowOf("PolygonDelete").names, std::vector<std::string>{"PolygonHandle"});
    EXPECT_EQ(RowOf("PointGetXyz").names, (std::vector<std::string>{"PointHandle", "XyzArray3Ofdouble"}));
    EXPECT_EQ(RowOf("GroupMove").names,
              (std::vector<std::string>{"GroupHandle", "StepArray3Ofdouble", "spaceflag"}));
    EXPECT_EQ(RowOf("TrackGetPoint").names,
              (std::vector<std::string>{"TrackHandle", "PointIndex", "PtArray3Ofdouble"}));
    EXPECT_EQ(RowOf("LightGetFirstLight").names, std::vector<std::string>{});
    // The engine's memory address is wider than the word the interface was given.
    EXPECT_EQ(RowOf("BitmapGetMemory").result, "int > const uint8_t*");
}

// Compares the kinds written in the table with the signatures that the compiler deduced from the
// engine's functions. An engine function that gains, loses or changes a parameter fails here until
// its row is brought into line.
TEST(PassThroughTable, KindsMatchTheEngineWhereItHasTheFunction) {
    int present = 0;
    for (const Row& r : Rows()) {
        if (!r.present)
            continue;
        ++present;
        // A copy, because the text form below cuts parameters off its end while the shared row has
        // to stay as it is.
        std::vector<std::string> params = r.engine.params;
        if (r.result == "text") {
            // The engine's text-result form: the host's buffer and its size come last.
            ASSERT_GE(params.size(), 2u) << r.function;
            // The buffer and its size are the engine's way of returning a text and are not
            // arguments of the interface, so they have no kinds. They are checked here and then
            // removed, which leaves the parameters that the kinds must match one by one. The size
            // check before this keeps the unsigned subtraction from wrapping round.
            EXPECT_EQ(params[params.size() - 2], "char*") << r.function;
            EXPECT_EQ(params.back(), "int32_t") << r.function;
            EXPECT_EQ(r.engine.result, "int32_t") << r.function;
            params.resize(params.size() - 2);
        } else if (r.result == "nothing") {
            // The engine may return an int32_t where the interface has no result. That is
            // accepted, as the method has no place in which to pass the value on.
            EXPECT_TRUE(r.engine.result == "void" || r.engine.result == "int32_t") << r.function;
        } else {
            EXPECT_TRUE(Agrees(r.result, r.engine.result)) << r.function << " returns " << r.engine.result;
        }
        // Ends the test on a wrong count, because the loop below uses one index for both lists.
        ASSERT_EQ(params.size(), r.kinds.size()) << r.function;
        for (size_t i = 0; i < params.size(); ++i)
            EXPECT_TRUE(Agrees(r.kinds[i], params[i]))
                << r.function << " parameter " << i << ": " << params[i];
    }
    // Most of these functions are the editor's own already.
    EXPECT_GT(present, 100);
}

// Covers the rows that name a function but are not marked present. The plug-in has to get a status
// that says so, with the method's full name as its source. If all rows are present, the loop
// checks nothing and only the check for reserved slots remains.
TEST(PassThroughTable, AMethodWithoutItsEngineFunctionAnswersNotAvailable) {
    Host host;
    for (const Row& r : Rows()) {
        if (r.function.empty() || r.present)
            continue;
        // The empty arguments are no obstacle, because such a method has nothing to pass them to.
        // If the row is wrong and the method does look at its arguments, it will give a different
        // answer and the checks below fail.
        const PlgFrkStatus status = r.callWithNothing(host);
        EXPECT_EQ(status.Number, PlgFrkStatus::kNotAvailable) << r.method;
        EXPECT_EQ(status.Description, QStringLiteral("Not available")) << r.method;
        EXPECT_EQ(status.Source.toStdString(), r.method);
    }
    // Reserved slots keep answering the same.
    for (int slot = 49; slot <= 618; ++slot)
        EXPECT_FALSE(RowAt(slot).function.empty()) << "slot " << slot;
}

// A plug-in that passes no place for the result gets error 5 from every pass-through that has a
// result, as from the host's own services, and the engine is not called: no handle is given out.
TEST(PassThroughTable, AMissingResultPlaceIsRefusedBeforeTheEngineIsCalled) {
    // Not mentioned again below. It is here for what its construction sets up, and as a local
    // object it lasts until the end of the test.
    const CubeWorld world;
    Host host;
    // Marks the last handle given out before the loop. If it is 40, the polygon made after the
    // loop has to be 41; a pass-through that had created a polygon in spite of the missing place
    // would have used up 41, and the last check would see 42.
    const int32_t handleBefore = QOR_polygon_create();
    int checked = 0;
    for (const Row& r : Rows()) {
        // Methods without a result are left out because nothing is missing from their arguments:
        // they would go on to call the engine with zero handles. Rows that are not present give
        // the other answer, which the test before this one checks.
        if (!r.present || r.result == "nothing")
            continue;
        ++checked;
        // Every argument value-initialised: the result's place is null, and arrays have no
        // dimensions, which the place's check comes before.
        const PlgFrkStatus status = r.callWithNothing(host);
        // Number, text and source are all compared, as a plug-in sees all three. The number alone
        // would not show which method had refused the call.
        EXPECT_EQ(status.Number, 5) << r.method;
        EXPECT_EQ(status.Description, QStringLiteral("Invalid procedure call or argument")) << r.method;
        EXPECT_EQ(status.Source.toStdString(), r.method);
    }
    // Guards against a loop that passes over nearly everything, for instance if the present marks
    // were lost, in which case the test would succeed without having checked much.
    EXPECT_GT(checked, 300);
    // Handles are given out in order: the next one follows the last without a gap.
    EXPECT_EQ(QOR_polygon_create(), handleBefore + 1);
}
