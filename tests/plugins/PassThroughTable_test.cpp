// The slot table of the engine pass-throughs against the interface's rules: slots, names, kinds,
// and the engine's own types where the engine has the function.
#include "engine/Qor.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PassThroughHost.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// The position of a virtual method in its class's table (the Itanium ABI keeps one plus the
// byte offset of the entry in a pointer to a virtual member).
template <class Member> int VtableIndex(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    std::uintptr_t word = 0;
    std::memcpy(&word, &member, sizeof(word));
    return word & 1 ? static_cast<int>((word - 1) / sizeof(void*)) : -1;
}

// Calls a method with every argument value-initialised: a method without its engine function
// answers before it looks at any.
template <class R, class... Args>
PlgFrkStatus CallWithNothing(IZULtoPlgFrk& host, R (IZULtoPlgFrk::*m)(Args...)) {
    std::tuple<std::remove_cvref_t<Args>...> values{};
    return std::apply([&](auto&... v) { return (host.*m)(v...); }, values);
}

// The engine's C types as the kinds' words, for the C++ side of the check.
template <class T> std::string CType() {
    if constexpr (std::is_same_v<T, void>)
        return "void";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int32_t";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "int16_t";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "int64_t";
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
struct EngineSignature {
    std::string result;
    std::vector<std::string> params;
};
template <class R, class... P> EngineSignature SignatureOf(R (*)(P...)) {
    return {CType<R>(), {CType<P>()...}};
}

// Which engine types a kind accepts.
bool Agrees(const std::string& kind, const std::string& c) {
    const auto wide = kind.find(" > ");
    if (wide != std::string::npos)
        return kind.substr(wide + 3) == c;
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
    return it != accepted.end() && std::find(it->second.begin(), it->second.end(), c) != it->second.end();
}

struct Row {
    int slot = 0;
    std::string function, method, result;
    std::vector<std::string> kinds, names;
    int vtableIndex = -1;
    bool present = false;
    PlgFrkStatus (*callWithNothing)(IZULtoPlgFrk&) = nullptr;
    EngineSignature engine;
};

std::vector<std::string> Split(const std::string& text, const char* by) {
    std::vector<std::string> out;
    for (const QString& s : QString::fromStdString(text).split(QString::fromLatin1(by), Qt::SkipEmptyParts))
        out.push_back(s.trimmed().toStdString());
    return out;
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
#define PASS_THROUGH_RESERVED(slot, member) r.push_back(Row{slot, {}, {}, {}, {}, {}, VtableIndex(member)});
#define PASS_THROUGH_ROW(slot, function, method, result, kinds, names, member, present)                      \
    r.push_back(Row{slot, function, method, result, Split(kinds, ","), Split(names, ","),                    \
                    VtableIndex(member), present,                                                            \
                    [](IZULtoPlgFrk& h) { return CallWithNothing(h, member); }});
#define PASS_THROUGH_ENGINE(slot, function) r.back().engine = SignatureOf(&function);
#include "tests/PassThroughTable.inc"
#undef PASS_THROUGH_RESERVED
#undef PASS_THROUGH_ROW
#undef PASS_THROUGH_ENGINE
        return r;
    }();
    return rows;
}

const Row& RowOf(const std::string& method) {
    for (const Row& r : Rows())
        if (r.method == "IZULtoPlgFrk_Qor" + method)
            return r;
    static const Row none;
    ADD_FAILURE() << "no row for " << method;
    return none;
}

// The naming rule, written out again: the words after QOR_, each with its first character in
// capitals.
std::string NameByRule(const std::string& function) {
    std::string name = "IZULtoPlgFrk_Qor";
    bool start = true;
    for (char c : function.substr(4)) {
        if (c == '_') {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name;
}

class Host final : public PassThroughHost {};

} // namespace

TEST(PassThroughTable, EverySlotFrom49To618SitsAtItsPlaceInTheInterface) {
    ASSERT_EQ(Rows().size(), 570u);
    for (size_t i = 0; i < Rows().size(); ++i) {
        EXPECT_EQ(Rows()[i].slot, 49 + static_cast<int>(i));
        // Slot 4 is the interface's first operation.
        EXPECT_EQ(Rows()[i].vtableIndex, Rows()[i].slot - 4) << "slot " << Rows()[i].slot;
    }
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_GetAppDecimalAccuracy), 48 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_FakeDeleteCamera), 619 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_UnDeleteTrack), 626 - 4);
    EXPECT_EQ(kPlgFrkLayoutVersion, 1);
}

TEST(PassThroughTable, NamesFollowTheRuleAndItsExamples) {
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
    int filled = 0;
    for (const Row& r : Rows()) {
        if (r.function.empty())
            continue;
        ++filled;
        EXPECT_EQ(r.method, NameByRule(r.function)) << "slot " << r.slot;
    }
    EXPECT_EQ(filled, 96 + 99 + 89 + 80 + 39 + 44);
    EXPECT_EQ(RowOf("GroupTransformUsingMatrix4x4").function, "QOR_group_transform_using_matrix4x4");
    EXPECT_EQ(RowOf("TrackGetPointElement").function, "QOR_track_get_point_element");
}

// The families' order as the interface has it, each run after the one before.
TEST(PassThroughTable, FamiliesStandInTheirOrderFromSlot268) {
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
    ASSERT_EQ(expected.size(), 268u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Rows()[268 - 49 + i].method, expected[i]) << "slot " << 268 + i;
    EXPECT_EQ(RowOf("PolygonIsPolygon").slot, 268);
    EXPECT_EQ(RowOf("PointIsPoint").slot, 268 + 88);
    EXPECT_EQ(RowOf("GroupGetUsingName").slot, 268 + 99);
    EXPECT_EQ(RowOf("LightCreate").slot, 268 + 99 + 89);
    EXPECT_EQ(RowOf("BitmapIsBitmap").slot, 268 + 99 + 89 + 40);
    EXPECT_EQ(RowOf("TrackIsTrack").slot, 268 + 99 + 89 + 40 + 21);
    EXPECT_EQ(RowOf("TrackGetSaveFlag").slot, 535);
}

// The shape lists, grouped as they are written: argument kinds, result, methods.
TEST(PassThroughTable, KindsMatchTheShapeLists) {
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
        const auto close = text.find(") -> ");
        const auto colon = text.find(": ");
        const std::vector<std::string> kinds = Split(text.substr(1, close - 1), ",");
        const std::string result = text.substr(close + 5, colon - close - 5);
        for (const std::string& method : Split(text.substr(colon + 2), " ")) {
            ++listed;
            const Row& r = RowOf(method);
            std::vector<std::string> rowKinds;
            for (const std::string& k : r.kinds)
                rowKinds.push_back(k.substr(0, k.find(" > ")));
            EXPECT_EQ(rowKinds, kinds) << method;
            EXPECT_EQ(r.result.substr(0, r.result.find(" > ")), result) << method;
            EXPECT_EQ(r.names.size(), r.kinds.size()) << method;
        }
    }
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

TEST(PassThroughTable, KindsMatchTheEngineWhereItHasTheFunction) {
    int present = 0;
    for (const Row& r : Rows()) {
        if (!r.present)
            continue;
        ++present;
        std::vector<std::string> params = r.engine.params;
        if (r.result == "text") {
            // The engine's text-result form: the host's buffer and its size come last.
            ASSERT_GE(params.size(), 2u) << r.function;
            EXPECT_EQ(params[params.size() - 2], "char*") << r.function;
            EXPECT_EQ(params.back(), "int32_t") << r.function;
            EXPECT_EQ(r.engine.result, "int32_t") << r.function;
            params.resize(params.size() - 2);
        } else if (r.result == "nothing") {
            EXPECT_TRUE(r.engine.result == "void" || r.engine.result == "int32_t") << r.function;
        } else {
            EXPECT_TRUE(Agrees(r.result, r.engine.result)) << r.function << " returns " << r.engine.result;
        }
        ASSERT_EQ(params.size(), r.kinds.size()) << r.function;
        for (size_t i = 0; i < params.size(); ++i)
            EXPECT_TRUE(Agrees(r.kinds[i], params[i]))
                << r.function << " parameter " << i << ": " << params[i];
    }
    // Most of these functions are the editor's own already.
    EXPECT_GT(present, 100);
}

TEST(PassThroughTable, AMethodWithoutItsEngineFunctionAnswersNotAvailable) {
    Host host;
    for (const Row& r : Rows()) {
        if (r.function.empty() || r.present)
            continue;
        const PlgFrkStatus status = r.callWithNothing(host);
        EXPECT_EQ(status.Number, PlgFrkStatus::kNotAvailable) << r.method;
        EXPECT_EQ(status.Description, QStringLiteral("Not available")) << r.method;
        EXPECT_EQ(status.Source.toStdString(), r.method);
    }
    // Reserved slots keep answering the same.
    EXPECT_EQ(host.Reserved49().Number, PlgFrkStatus::kNotAvailable);
}

namespace {

// A row's parameters in the words of the camera family's table: an int (also one widened to a
// 64-bit window handle) or a reference is a word, a double two words, a text s, an int array L[]
// and a double array D[].
std::string Words(const Row& r) {
    std::string out;
    for (const std::string& kind : r.kinds) {
        const std::string k = kind.substr(0, kind.find(" > "));
        const char* w = k == "double"         ? "w, w"
                        : k == "text"         ? "s"
                        : k == "int array"    ? "L[]"
                        : k == "double array" ? "D[]"
                                              : "w";
        out += (out.empty() ? "" : ", ") + std::string(w);
    }
    return out.empty() ? "none" : out;
}

// Shape lists as the families write them, checked as KindsMatchTheShapeLists does; returns how
// many methods they name.
int ExpectShapes(std::initializer_list<const char*> shapes) {
    int listed = 0;
    for (const char* line : shapes) {
        const std::string text = line;
        const auto close = text.find(") -> ");
        const auto colon = text.find(": ");
        const std::vector<std::string> kinds = Split(text.substr(1, close - 1), ",");
        const std::string result = text.substr(close + 5, colon - close - 5);
        for (const std::string& method : Split(text.substr(colon + 2), " ")) {
            ++listed;
            const Row& r = RowOf(method);
            std::vector<std::string> rowKinds;
            for (const std::string& k : r.kinds)
                rowKinds.push_back(k.substr(0, k.find(" > ")));
            EXPECT_EQ(rowKinds, kinds) << method;
            EXPECT_EQ(r.result.substr(0, r.result.find(" > ")), result) << method;
            EXPECT_EQ(r.names.size(), r.kinds.size()) << method;
        }
    }
    return listed;
}

} // namespace

// The camera family's table, slot by slot: function, arguments in words (a 64-bit value as two),
// result. The three arrays of camera values travel with their count, which the engine needs.
TEST(PassThroughTable, CameraFamilyFillsSlots172To267AsItsTableHasIt) {
    struct Expected {
        int slot;
        const char* function;
        const char* words;
        const char* result;
    };
    const Expected table[] = {
        {172, "QOR_camera_is_camera", "w, s", "w"},
        {173, "QOR_camera_get_first_camera", "none", "w"},
        {174, "QOR_camera_get_next_camera", "w", "w"},
        {175, "QOR_camera_get_using_name", "s", "w"},
        {176, "QOR_camera_get_name", "w", "s"},
        {177, "QOR_camera_set_name", "w, s", "none"},
        {178, "QOR_camera_set_distance_from_eye", "w, w, w", "none"},
        {179, "QOR_camera_get_distance_from_eye", "w", "f"},
        {180, "QOR_camera_create", "s", "w"},
        {181, "QOR_camera_get_current", "none", "w"},
        {182, "QOR_camera_set_current", "w, w", "w"},
        {183, "QOR_camera_get_default_camera", "none", "w"},
        {184, "QOR_camera_save", "w, L[]", "none"},
        {185, "QOR_camera_recreate", "s, L[]", "w"},
        {186, "QOR_camera_set_values", "w, L[]", "none"},
        {187, "QOR_camera_get_width", "w", "w"},
        {188, "QOR_camera_get_height", "w", "w"},
        {189, "QOR_camera_get_direction", "w, w, w, w", "none"},
        {190, "QOR_camera_set_direction", "w, w, w, w, w, w, w", "none"},
        {191, "QOR_camera_point_at", "w, w, w, w, w, w, w", "none"},
        {192, "QOR_camera_point_at_2D", "w, w, w", "w"},
        {193, "QOR_camera_set_location", "w, w, w, w, w, w, w", "none"},
        {194, "QOR_camera_get_location", "w, w, w, w", "none"},
        {195, "QOR_camera_set_axis_system", "w, D[], D[], D[]", "w"},
        {196, "QOR_camera_get_axis_system", "w, D[], D[], D[]", "none"},
        {197, "QOR_camera_set_tilt", "w, w, w", "f"},
        {198, "QOR_camera_get_tilt", "w", "f"},
        {199, "QOR_camera_modify_tilt", "w, w, w", "f"},
        {200, "QOR_camera_move", "w, w, w, w, w, w, w, w", "none"},
        {201, "QOR_camera_set_focus", "w, w, w", "f"},
        {202, "QOR_camera_modify_focus", "w, w, w", "f"},
        {203, "QOR_camera_set_zoom", "w, w, w", "f"},
        {204, "QOR_camera_get_zoom", "w", "f"},
        {205, "QOR_camera_modify_zoom", "w, w, w", "f"},
        {206, "QOR_camera_set_head_angle", "w, w, w", "f"},
        {207, "QOR_camera_get_head_angle", "w", "f"},
        {208, "QOR_camera_modify_head_angle", "w, w, w", "f"},
        {209, "QOR_camera_set_bank", "w, w, w", "f"},
        {210, "QOR_camera_get_bank", "w", "f"},
        {211, "QOR_camera_modify_bank", "w, w, w", "f"},
        {212, "QOR_camera_rotate_x", "w, w, w, w", "none"},
        {213, "QOR_camera_rotate_y", "w, w, w, w", "none"},
        {214, "QOR_camera_rotate_z", "w, w, w, w", "none"},
        {215, "QOR_camera_rotate_x_radians", "w, w, w, w", "none"},
        {216, "QOR_camera_rotate_y_radians", "w, w, w, w", "none"},
        {217, "QOR_camera_rotate_z_radians", "w, w, w, w", "none"},
        {218, "QOR_camera_convert_point_to_world_space", "w, D[], D[]", "w"},
        {219, "QOR_camera_convert_point_to_camera_space", "w, D[], D[]", "w"},
        {220, "QOR_camera_delete", "w", "w"},
        {221, "QOR_camera_delete_all", "none", "none"},
        {222, "QOR_camera_get_track_name", "w", "s"},
        {223, "QOR_camera_get_track_handle", "w", "w"},
        {224, "QOR_camera_set_track", "w, w", "w"},
        {225, "QOR_camera_get_track_offset", "w, D[]", "w"},
        {226, "QOR_camera_set_track_offset", "w, D[]", "w"},
        {227, "QOR_camera_get_next_point_on_track", "w", "w"},
        {228, "QOR_camera_set_next_point_on_track", "w, w", "w"},
        {229, "QOR_camera_set_object_to_chase", "w, w", "none"},
        {230, "QOR_camera_get_chased_object", "w", "w"},
        {231, "QOR_camera_set_camera_to_chase", "w, w", "none"},
        {232, "QOR_camera_get_chased_camera", "w", "w"},
        {233, "QOR_camera_set_group_to_chase", "w, w", "none"},
        {234, "QOR_camera_get_chased_group", "w", "w"},
        {235, "QOR_camera_get_chase_offset", "w, D[]", "w"},
        {236, "QOR_camera_set_chase_offset", "w, D[]", "w"},
        {237, "QOR_camera_get_chase_softness", "w", "f"},
        {238, "QOR_camera_set_chase_softness", "w, w, w", "none"},
        {239, "QOR_camera_get_chase_type", "w", "w"},
        {240, "QOR_camera_set_chase_type", "w, w", "none"},
        {241, "QOR_camera_set_chase_distance", "w, w, w", "none"},
        {242, "QOR_camera_get_chase_distance", "w", "f"},
        {243, "QOR_camera_advance", "w", "none"},
        {244, "QOR_camera_get_speed", "w, D[]", "none"},
        {245, "QOR_camera_set_speed", "w, D[]", "none"},
        {246, "QOR_camera_get_absolute_speed", "w", "f"},
        {247, "QOR_camera_set_absolute_speed", "w, w, w", "none"},
        {248, "QOR_camera_get_force", "w, D[]", "none"},
        {249, "QOR_camera_set_force", "w, D[]", "none"},
        {250, "QOR_camera_set_max_speed", "w, w, w", "none"},
        {251, "QOR_camera_get_max_speed", "w", "f"},
        {252, "QOR_camera_set_friction", "w, w, w", "none"},
        {253, "QOR_camera_get_friction", "w", "f"},
        {254, "QOR_camera_set_elasticity", "w, w, w", "none"},
        {255, "QOR_camera_get_elasticity", "w", "f"},
        {256, "QOR_camera_get_location_to_fit_rectangle", "w, w, w, w, w, D[]", "w"},
        {257, "QOR_camera_move_toward_point_2D", "w, w, w, w, w", "w"},
        {258, "QOR_camera_advance_all", "none", "none"},
        {259, "QOR_camera_set_name_to_chase", "w, s", "none"},
        {260, "QOR_camera_get_name_to_chase", "w", "s"},
        {261, "QOR_camera_set_save_flag", "w, w", "none"},
        {262, "QOR_camera_get_save_flag", "w", "w"},
        {263, "QOR_camera_set_perspective_projection", "w", "none"},
        {264, "QOR_camera_set_parallel_projection", "w, w, w", "none"},
        {265, "QOR_camera_is_perspective_projection", "w", "w"},
        {266, "QOR_camera_get_parallel_projection_width", "w", "w"},
        {267, "QOR_camera_get_parallel_projection_height", "w", "w"},
    };
    ASSERT_EQ(std::size(table), 96u);
    const std::map<std::string, std::string> results = {
        {"w", "int"}, {"f", "double"}, {"s", "text"}, {"none", "nothing"}};
    for (const Expected& e : table) {
        const Row& r = Rows()[e.slot - 49];
        SCOPED_TRACE(e.function);
        EXPECT_EQ(r.slot, e.slot);
        EXPECT_EQ(r.function, e.function);
        EXPECT_EQ(r.method, NameByRule(e.function));
        EXPECT_TRUE(r.present) << "the engine lacks it";
        std::string words = e.words;
        if (e.slot >= 184 && e.slot <= 186)
            words += ", w";
        EXPECT_EQ(Words(r), words);
        EXPECT_EQ(r.result.substr(0, r.result.find(" > ")), results.at(e.result));
    }
    // The Part's own examples of the rule in this block.
    EXPECT_EQ(RowOf("CameraGetFirstCamera").slot, 173);
    EXPECT_EQ(RowOf("CameraPointAt2D").slot, 192);
    EXPECT_EQ(RowOf("CameraRotateXRadians").slot, 215);
    EXPECT_EQ(RowOf("CameraSave").names,
              (std::vector<std::string>{"CameraHandle", "CameraValues", "ValueCount"}));
    // The window a camera is made current for is the engine's 64-bit window handle.
    EXPECT_EQ(RowOf("CameraSetCurrent").kinds.back(), "int > int64_t");
    // The camera family ends where the polygon family begins.
    EXPECT_EQ(RowOf("PolygonIsPolygon").slot, 268);
}

TEST(PassThroughTable, EntityCardUtilitiesMathAndTheAppendedRunCloseTheRunAt618) {
    const char* const order =
        "EntityCreateLightmap 3DCardCheckHardwareSupport 3DCardUse 3DCardUseDetailed 3DCardIsUsed"
        " 3DCardSetFullScreenMode 3DCardIsFullScreenMode 3DCardSetWindowMode 3DCardHideDriverSelectionWindow"
        " 3DCardIsDriverSelectionWindowVisible 3DCardAllowSoftwareEmulation UtilitiesFileToMemory"
        " UtilitiesPasteResourceBitmap UtilitiesPasteBitmap UtilitiesCopyBitmapOnDc "
        "UtilitiesLoadBitmapFromFile"
        " UtilitiesSaveBitmap UtilitiesResampleBitmap UtilitiesJpg2bmp UtilitiesBmp2jpg "
        "UtilitiesConvert3dFormats"
        " UtilitiesRgb16ToRgb24 UtilitiesIsWindows98 UtilitiesSaveScreenshot MathGetSquareDistance"
        " MathGetDistance MathDoesSegmentIntersectPlane MathGetDistanceBetweenPointAndLine"
        " MathGetClosestPointOnLine MathIsPointOnSegment MathPointsToPlane MathGetPlanePointRelations"
        " MathIsClockwise MathIsClockwiseFromDirection MathGetReflectedDirection MathProduct MathCross"
        " MathNormalizeVector MathGetVectorLength"
        " PolygonGetPatchType EngineSetPatchesOffset EngineGetPatchesOffset GroupDisable GroupIsDisable"
        " GroupSetBitmap UtilitiesSaveBitmap24 PolygonShiftBitmap PolygonShiftBitmapIncludingFractions"
        " EngineReduceNumberOfBitmaps PolygonGetReleaseSaveFlag PolygonGetFurthestPoint"
        " EngineSetStereoscopicMode EngineGetStereoscopicModeName EngineSwitchStereoscopicMode"
        " EngineGetStereoscopicMode EngineAddLayer TrackSetPoint PointGetNormal PolygonAttachMyOwnData"
        " PolygonGetMyOwnData EngineIgnoreBackFacedPolygonsForCollisionDetection"
        " 3DCardIsMultipleTextureBlendingSupported EngineIgnoreDynamicObjectsForCollisionDetection"
        " PolygonUpdateAnimation CameraGetTransformationMatrix PolygonGetFirstPatch PolygonGetNextPatch"
        " PolygonGetPatchFather EngineSetMaxNumOfPointsPerPolygon EngineGetMaxNumOfPointsPerPolygon"
        " 3DCardSetAntialiasing 3DCardIsAntialiasingSupported PolygonSetBilinearFiltering CameraGetLocation1"
        " CameraSetLocation1 CameraGetDirection1 CameraSetDirection1 EngineWriteToLogFile EngineSetTurboMode"
        " UtilitiesCutImage EngineGetLayerAt2DPoint EntityGetNameToChase EngineSetCoordinatesAutoCorrectMode";
    const std::vector<std::string> names = Split(order, " ");
    ASSERT_EQ(names.size(), 39u + 44u);
    for (size_t i = 0; i < names.size(); ++i) {
        const Row& r = Rows()[536 - 49 + i];
        EXPECT_EQ(r.method, "IZULtoPlgFrk_Qor" + names[i]) << "slot " << 536 + i;
        EXPECT_TRUE(r.present) << r.function << ": the engine lacks it";
    }
    EXPECT_EQ(Rows()[535 - 49].method, "IZULtoPlgFrk_QorTrackGetSaveFlag");
    EXPECT_EQ(Rows().back().slot, 618);
    EXPECT_EQ(RowOf("EngineSetCoordinatesAutoCorrectMode").vtableIndex + 1,
              VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_FakeDeleteCamera));

    // Spellings kept as the engine has them: a lower-case d, digits inside and at the end of words.
    const std::pair<const char*, const char*> spellings[] = {
        {"Qor3DCardUseDetailed", "QOR_3D_card_use_detailed"},
        {"QorUtilitiesConvert3dFormats", "QOR_utilities_convert_3d_formats"},
        {"QorUtilitiesSaveBitmap24", "QOR_utilities_save_bitmap24"},
        {"QorUtilitiesJpg2bmp", "QOR_utilities_jpg2bmp"},
        {"QorUtilitiesRgb16ToRgb24", "QOR_utilities_rgb16_to_rgb24"},
        {"QorCameraGetLocation1", "QOR_camera_get_location1"},
        {"QorCameraSetDirection1", "QOR_camera_set_direction1"},
        {"QorEngineGetLayerAt2DPoint", "QOR_engine_get_layer_at_2D_point"},
    };
    for (const auto& [method, function] : spellings)
        EXPECT_EQ(RowOf(std::string(method).substr(3)).function, function) << method;
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QorUtilitiesConvert3dFormats), 556 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QorUtilitiesSaveBitmap24), 581 - 4);
    EXPECT_EQ(VtableIndex(&IZULtoPlgFrk::IZULtoPlgFrk_QorCameraGetLocation1), 609 - 4);
}

TEST(PassThroughTable, KindsFrom536MatchTheShapeLists) {
    const int listed = ExpectShapes({
        "(int, int, int, double, int, int) -> int: EntityCreateLightmap",
        "() -> int: 3DCardCheckHardwareSupport 3DCardIsUsed 3DCardIsFullScreenMode 3DCardSetWindowMode "
        "3DCardIsDriverSelectionWindowVisible",
        "(int) -> int: 3DCardUse",
        "(int, int, int, int, int, int) -> int: 3DCardUseDetailed",
        "(int, int) -> int: 3DCardSetFullScreenMode",
        "(int) -> nothing: 3DCardHideDriverSelectionWindow 3DCardAllowSoftwareEmulation",
        "(text, int ref) -> byte: UtilitiesFileToMemory",
        "(int, int, int) -> nothing: UtilitiesPasteResourceBitmap UtilitiesPasteBitmap",
        "(int, int, int, int, int, int) -> nothing: UtilitiesCopyBitmapOnDc",
        "(text) -> int: UtilitiesLoadBitmapFromFile UtilitiesJpg2bmp UtilitiesBmp2jpg",
        "(int, text) -> int: UtilitiesSaveBitmap UtilitiesSaveScreenshot",
        "(text, text, int, int) -> int: UtilitiesResampleBitmap",
        "(text, text, text, text, int) -> int: UtilitiesConvert3dFormats",
        "(short, byte ref, byte ref, byte ref) -> nothing: UtilitiesRgb16ToRgb24",
        "() -> int: UtilitiesIsWindows98",
        "(double array, double array) -> double: MathGetSquareDistance MathGetDistance MathProduct",
        "(double array, double array, double array, double array) -> int: MathDoesSegmentIntersectPlane "
        "MathGetClosestPointOnLine MathPointsToPlane MathIsClockwiseFromDirection",
        "(double array, double array, double array) -> double: MathGetDistanceBetweenPointAndLine",
        "(double array, double array, double array) -> int: MathIsPointOnSegment MathIsClockwise "
        "MathGetReflectedDirection",
        "(double array, double array, double) -> int: MathGetPlanePointRelations",
        "(double array, double array, double array) -> nothing: MathCross",
        "(double array) -> int: MathNormalizeVector",
        "(double array) -> double: MathGetVectorLength",
        "(int) -> int: PolygonGetPatchType GroupIsDisable PolygonGetReleaseSaveFlag PolygonGetMyOwnData "
        "PolygonGetFirstPatch PolygonGetNextPatch PolygonGetPatchFather",
        "(double) -> nothing: EngineSetPatchesOffset",
        "() -> double: EngineGetPatchesOffset",
        "(int, int) -> nothing: GroupDisable GroupSetBitmap PolygonUpdateAnimation "
        "PolygonSetBilinearFiltering",
        "(int, text) -> int: UtilitiesSaveBitmap24",
        "(int, double, double, int) -> nothing: PolygonShiftBitmap PolygonShiftBitmapIncludingFractions",
        "(int, int, text, text, text, int) -> int: EngineReduceNumberOfBitmaps",
        // The point the engine writes back travels as an array of three.
        "(int, double array) -> int: PolygonGetFurthestPoint",
        "(int, double) -> nothing: EngineSetStereoscopicMode",
        "() -> text: EngineGetStereoscopicModeName",
        "() -> int: EngineSwitchStereoscopicMode EngineGetStereoscopicMode "
        "3DCardIsMultipleTextureBlendingSupported EngineGetMaxNumOfPointsPerPolygon "
        "3DCardIsAntialiasingSupported",
        "(double, double, double, double, int, byte) -> int: EngineAddLayer",
        "(int, int, double array) -> int: TrackSetPoint",
        "(int, double array) -> int: PointGetNormal",
        "(int, int ref) -> nothing: PolygonAttachMyOwnData",
        "(int) -> nothing: EngineIgnoreBackFacedPolygonsForCollisionDetection "
        "EngineIgnoreDynamicObjectsForCollisionDetection EngineSetMaxNumOfPointsPerPolygon "
        "3DCardSetAntialiasing "
        "EngineSetTurboMode EngineSetCoordinatesAutoCorrectMode",
        // The matrix and its inverse travel as arrays with the count of doubles each holds.
        "(int, double array, double array, int) -> nothing: CameraGetTransformationMatrix",
        "(int, double array) -> nothing: CameraGetLocation1 CameraSetLocation1 CameraGetDirection1 "
        "CameraSetDirection1",
        "(text) -> nothing: EngineWriteToLogFile",
        "(text, int, int, text, int) -> int: UtilitiesCutImage",
        "(int, int) -> int: EngineGetLayerAt2DPoint",
        "(int, text out, int) -> int: EntityGetNameToChase",
    });
    EXPECT_EQ(listed, 39 + 44);
    // Window handles are the engine's 64-bit ones; a buffer handle is not cut to a byte.
    EXPECT_EQ(RowOf("UtilitiesPasteBitmap").kinds.front(), "int > int64_t");
    EXPECT_EQ(RowOf("UtilitiesSaveScreenshot").kinds.front(), "int > int64_t");
    EXPECT_EQ(RowOf("UtilitiesFileToMemory").result, "byte > int32_t");
    EXPECT_EQ(RowOf("EntityGetNameToChase").names,
              (std::vector<std::string>{"entity", "buffer", "BufferSize"}));
}
