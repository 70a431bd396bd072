/*
 * Lists, for the main window and a set of dialogs, which text number goes to which control and in
 * what role: caption, tool tip, tab, list entry, tool-bar button and so on. The small helpers at
 * the top each fill in one kind of entry, the Build functions assemble the longer or looped
 * tables, and every accessor keeps its table in a function-local static. AllCaptionTables gathers
 * the accessors' tables into one list. The tables are plain data: no text is looked up and no
 * widget is touched here. Many ids serve several tables, so a changed text shows wherever its id
 * is used.
 */
#include "app/CaptionTables.h"

#include "app/Globals.h"

namespace {

using T = CaptionTarget;

// Has the same target as Cap. Each table except Form1's opens with one of these entries.
CaptionEntry Title(int32_t id) {
    return {"", T::Caption, id};
}
// The name is taken by value and moved into the entry, so a literal and the temporary string from
// El both work without a further copy.
CaptionEntry Cap(std::string control, int32_t id) {
    return {std::move(control), T::Caption, id};
}
// A control may have this entry beside a Cap entry, since the targets differ: in Form1, label23_15
// gets caption 161 and tool tip 158.
CaptionEntry Tip(std::string control, int32_t id) {
    return {std::move(control), T::ToolTip, id};
}
// Goes to T::Text rather than T::Caption. Form1 uses it for txtSelectedGrpName and txtSelPolName,
// which get a tool tip of their own as well.
CaptionEntry Txt(std::string control, int32_t id) {
    return {std::move(control), T::Text, id};
}
// The numbers are gStr indexes, not text ids, so they go in the entry's last field while the id
// and index fields stay 0. Mixing up the two kinds of number would pick unrelated texts.
CaptionEntry List(std::string control, std::initializer_list<int32_t> gStrIndexes) {
    return {std::move(control), T::ComboList, 0, 0, {}, gStrIndexes};
}
// The arguments come as position, then id, but the entry stores the id first. Both are int32_t, so
// the compiler would not notice a swap. Tabs count from 0, as tabOptions 0 to 3 show.
CaptionEntry Tab(std::string control, int32_t tab, int32_t id) {
    return {std::move(control), T::TabCaption, id, tab};
}
// Sets one entry of a list, counted from 0, where List covers a whole list. The number is a text
// id here, not a gStr index.
CaptionEntry Item(std::string list, int32_t entry, int32_t id) {
    return {std::move(list), T::ListItem, id, entry};
}
// Buttons count from 1, unlike tabs and list entries: the first button of tlbrCut is 1.
CaptionEntry BtnCap(std::string bar, int32_t button, int32_t id) {
    return {std::move(bar), T::ToolButtonCaption, id, button};
}
// Names one button by its position from 1. Used where the ids of a bar's buttons do not run in
// sequence, or for a bar with one listed button.
CaptionEntry BtnTip(std::string bar, int32_t button, int32_t id) {
    return {std::move(bar), T::ToolButtonToolTip, id, button};
}
// Finds the button by its key instead of its position, so the index field stays 0. The key is an
// identifier that must match the tool bar's own, not a text to translate.
CaptionEntry KeyTip(std::string bar, std::string key, int32_t id) {
    return {std::move(bar), T::ToolButtonKeyTip, id, 0, std::move(key)};
}
// One entry stands for a whole bar: the base goes in the id field and the number of designed
// buttons in the index field. The bases fit the neighbouring ids when button n takes base + n:
// Toolbar1_2, with base 102 and ten buttons, then covers 103 to 112, and Toolbar1_4 starts at 113.
CaptionEntry Walk(std::string bar, int32_t base, int32_t designedButtons) {
    return {std::move(bar), T::ToolBarWalk, base, designedButtons};
}
// Status bar panels count from 1, like tool-bar buttons.
CaptionEntry PanelTip(std::string bar, int32_t panel, int32_t id) {
    return {std::move(bar), T::PanelToolTip, id, panel};
}
// The id field holds a gStr index here, not a text id, so code that reads the field must look at
// the target first.
CaptionEntry HelpFile(int32_t gStrIndex) {
    return {"", T::HelpFile, gStrIndex};
}

// Lets loops name the members of a control array through Indexed, the same helper for every array.
// The conversion is needed because the entry helpers take std::string.
std::string El(const char* array, int index) {
    return Indexed(array, index).toStdString();
}

// Appends the main window's entries block by block: literal ids where they jump about, loops where
// they run in sequence. In those loops the order of the names is the mapping, so a name inserted
// in the middle shifts the id of each name after it. This is the only table here that gives
// CaptionTable a third value.
CaptionTable BuildForm1() {
    CaptionTable t{"Form1", {}, true};
    // Refers to the vector itself, not to an element, so it stays valid while the vector grows and
    // reallocates.
    auto& e = t.entries;
    // Tool tips of the eight tool bars; the walked bars give any extra button the next id.
    e.push_back(Walk("Toolbar1_0", 99, 3));
    e.push_back(HelpFile(14));
    e.push_back(BtnTip("Toolbar1_1", 1, 117));
    e.push_back(Walk("Toolbar1_2", 102, 10));
    e.push_back(BtnTip("Toolbar1_3", 1, 115));
    e.push_back(BtnTip("Toolbar1_4", 1, 113));
    e.push_back(BtnTip("Toolbar1_4", 2, 114));
    e.push_back(BtnTip("Toolbar1_4", 3, 116));
    // 398 breaks the run of this bar's ids (113, 114, 116), so its buttons are listed one by one
    // instead of being walked.
    e.push_back(BtnTip("Toolbar1_4", 4, 398));
    // With base + n, the two buttons take 395 and 396, the ids that chkGrid and chkGridSnap use in
    // frmPrefrences.
    e.push_back(Walk("Toolbar1_5", 394, 2));
    // With base + n, the four buttons take 118 to 121, just below the 122 that opens Toolbar1_7.
    // The base itself, 117, is the tip of Toolbar1_1's button.
    e.push_back(Walk("Toolbar1_6", 117, 4));
    e.push_back(BtnTip("Toolbar1_7", 1, 122));
    e.push_back(BtnTip("Toolbar1_7", 2, 123));
    e.push_back(BtnTip("Toolbar1_7", 3, 397));

    e.push_back(PanelTip("StatusBar1", 1, 124));
    e.push_back(PanelTip("StatusBar1", 2, 125));
    // Gives 126 to 129 to members 0 to 3; 130 is already Frame_15's caption, so a fifth member
    // would need an id from elsewhere.
    for (int i = 0; i < 4; ++i)
        e.push_back(Cap(El("lblPicView", i), 126 + i));
    e.push_back(Tip("tabWorkspace", 318));

    // Light panel.
    e.insert(e.end(),
             {Cap("Frame_15", 130),         Cap("chkLightRaytracing", 131), Cap("chkLightOn", 132),
              Cap("chkAutoUpdate", 133),    Cap("label23_10", 134),         Cap("label23_9", 135),
              Cap("label23_8", 136),        Cap("label23_7", 137),          Cap("label23_6", 138),
              Cap("label23_11", 139),       Cap("Frame_14", 140),           Cap("label23_4", 141),
              Cap("label23_5", 142),        Cap("label23_3", 143),          Cap("Frame_13", 144),
              Cap("label23_2", 141),        Cap("label23_1", 142),          Cap("label23_0", 143),
              Cap("Frame_11", 145),         Cap("Frame_12", 146),           Cap("opnDecayAsSquare", 147),
              Cap("opnDecalLinearly", 148), Cap("opnLightTypeCustom", 149), Cap("opnLightTypeDefault", 150),
              Cap("label23_12", 151)});

    // Texture and camera panels.
    e.insert(e.end(), {Cap("cmdTextureUpdate", 152),
                       Cap("cmdTextureApplyToSel_1", 153),
                       Cap("cmdTextureApplyToSel_0", 154),
                       Cap("cmdCamEditChase", 155),
                       Cap("Frame_7", 156),
                       Cap("label23_22", 141),
                       Cap("label23_21", 142),
                       Cap("label23_20", 143),
                       Cap("Frame_8", 157),
                       Tip("spnCamDistFrmEye", 158),
                       Cap("label23_16", 159),
                       Cap("label23_13", 160),
                       Cap("label23_15", 161),
                       Tip("label23_15", 158),
                       Cap("Frame_6", 162),
                       Cap("label23_19", 141),
                       Cap("label23_18", 142),
                       Cap("label23_17", 143),
                       Cap("cmdEditTexture", 163),
                       Cap("Frame_4", 164),
                       Cap("opnNormal_0", 143),
                       Cap("opnNormal_1", 142),
                       Cap("opnNormal_2", 141),
                       Cap("opnNormal_3", 165),
                       Cap("cmdPlanarMap", 166)});

    // New-object and group panels.
    e.insert(e.end(), {Cap("label23_30", 167), Cap("label23_31", 168), Cap("label23_32", 169),
                       Cap("label23_25", 170), Cap("label23_26", 171), Cap("label23_27", 172),
                       Cap("cmdCreate", 173), Cap("cmdEditGeomChase", 174), Cap("cmdReducePols", 175),
                       Cap("cmdTriangulate", 176), Cap("chkGrpDyn", 177), Txt("txtSelectedGrpName", 178),
                       Tip("txtSelectedGrpName", 179), Tip("cmdGrpClr", 180)});

    // Geometry-editing panels.
    e.insert(e.end(), {Cap("cmdEditPtDelete", 181),
                       Cap("chkIgnoreBackFacedForPtSel", 183),
                       Tip("txtWeldTh", 184),
                       Cap("cmdWeld", 185),
                       Cap("cmdDeletePol", 186),
                       Cap("chkIgnoreBackFacedForPolSel", 187),
                       Cap("label23_14", 188),
                       Cap("label23_23", 189),
                       Cap("chkPolRotated", 190),
                       Cap("chkEditPolTrans", 191),
                       Tip("cmdPoltextureTransparentClr", 192),
                       Cap("label23_29", 193),
                       Cap("cmdFlipPol", 194),
                       Cap("cmdDetachPols", 195),
                       Txt("txtSelPolName", 196),
                       Tip("txtSelPolName", 197),
                       BtnCap("tlbrCut", 1, 198),
                       Cap("cmdSmoothLight", 199),
                       Cap("cmdSmoothClearAll", 200),
                       Tip("updwnSmoothLight", 201),
                       Tip("lblSmoothAng", 202),
                       Cap("label23_24", 203),
                       Cap("label23_28", 204)});

    // Background and track panels.
    e.insert(e.end(),
             {Cap("cmbBkgMap", 205), Cap("label23_35", 206), Cap("label23_34", 207), Cap("label23_36", 208),
              Cap("label23_33", 209), BtnCap("tlbrBtnInsert", 1, 210), Cap("cmdTrkPtDelete", 211)});

    // Workspace tab images.
    e.insert(e.end(), {Tip("Image1_2", 212), Tip("Image1_0", 213), Tip("Image1_5", 214), Tip("Image1_4", 215),
                       Tip("Image1_3", 216), Tip("Image1_1", 217)});

    // Menus.
    e.insert(e.end(),
             {Cap("mnuFile", 218),           Cap("mnuNew", 219),           Cap("mnuOpenFile", 220),
              Cap("mnuAddWorld", 221),       Cap("mnuCloseFile", 222),     Cap("mnuSave", 223),
              Cap("mnuSaveAs", 224),         Cap("mnuImportFile", 399),    Cap("mnuExportFile", 400),
              Cap("mnuExit", 225),           Cap("mnuEdit", 226),          Cap("mnuDelete", 401),
              Cap("mnuUndo", 227),           Cap("mnuRedo", 228),          Cap("mnuSelectAll", 229),
              Cap("mnuSelectInvert", 230),   Cap("mnuHold", 231),          Cap("mnuFetch", 232),
              Cap("mnuPreference", 233),     Cap("mnuView", 234),          Cap("mnuToolbar", 235),
              Cap("mnuStatusBar", 236),      Cap("mnuWorkspace", 237),     Cap("mnuHideSelected", 238),
              Cap("mnuHideUnSelected", 239), Cap("mnuUnhideAll", 240),     Cap("mnuRedrawAllViews", 241),
              Cap("mnuResetViews", 242),     Cap("mnuToolbarBands_", 402), Cap("mnuViewerMode", 244),
              Cap("mnuExpertMode", 245),     Cap("mnuGrp", 246),           Cap("mnuGroup", 246),
              Cap("mnuUngroup", 247),        Cap("mnuAttach", 248),        Cap("mnuDetach", 249),
              Cap("mnuUngroupAll", 250),     Cap("mnuGrpDelete", 251),     Cap("mnuProperties", 252),
              Cap("mnuCreate", 253),         Cap("mnuStdGroups", 254)});
    // Members 0 to 5 take 255 to 260, ending right before mnuCamera's 261.
    for (int i = 0; i < 6; ++i)
        e.push_back(Cap(El("mnuStdGroup", i), 255 + i));
    e.insert(e.end(), {Cap("mnuCamera", 261), Cap("mnuLight", 262), Cap("mnuOmnidirectional", 263),
                       Cap("mnuDirectional", 264), Cap("mnuTrack", 265), Cap("mnuCircular", 266),
                       Cap("mnuCustom", 267), Cap("mnuLightMaps", 268), Cap("mnuHelp", 269),
                       Cap("mnuHelpSubMnu_0", 270), Cap("mnuHelpSubMnu_1", 271), Cap("mnuHelpSubMnu_3", 272),
                       Cap("mnuHelpSubMnu_5", 273)});

    // Pop-up menus.
    e.insert(e.end(), {Cap("mnuWinView", 274),
                       Cap("mnuWinViewTop", 275),
                       Cap("mnuWinViewsBottom", 276),
                       Cap("mnuWinViewLeft", 277),
                       Cap("mnuWinViewRight", 278),
                       Cap("mnuWinViewFront", 279),
                       Cap("mnuWinViewBack", 280),
                       Cap("mnuWinViewPerspective", 281),
                       Cap("mnuWinViewCam", 282),
                       Cap("mnuWinWiewMaxMin", 283),
                       Cap("mnuGroupMenu", 284),
                       Cap("mnuGroupMenuRemoveFrmGrp", 285),
                       Cap("mnuGroupMenuUngroup", 286),
                       Cap("mnuGroupMenuRemoveLight", 287),
                       Cap("mnuGroupMenuRemoveLightMaps", 288),
                       Cap("mnuGroupMenuDelete", 289),
                       Cap("mnuGroupMenuHide", 290),
                       Cap("mnuGroupMenuUnhide", 291),
                       Cap("mnuGroupMenuProperties", 292),
                       Cap("mnuLightMenu", 293)});
    // Six names take 294 to 299 in the order written; the next id, 300, belongs to the
    // mnuCamTrkBkMenu heading below.
    int id = 294;
    for (const char* name : {"mnuLightMenuNew", "mnuLightMenuDelete", "mnuLightMenuHide",
                             "mnuLightMenuUnhide", "mnuLightMenuHideAll", "mnuLightMenuShowAll"})
        e.push_back(Cap(name, id++));
    e.push_back(Cap("mnuCamTrkBkMenu", 300));
    // Set again rather than carried on, because the heading above took 300. The seven names run
    // from 301 to 307.
    id = 301;
    for (const char* name :
         {"mnuCamTrkBkMenuNew", "mnuCamTrkBkMenuDelete", "mnuCamTrkBkMenuSaveCurrent", "mnuCamTrkBkMenuHide",
          "mnuCamTrkBkMenuUnhide", "mnuCamTrkBkMenuHideAll", "mnuCamTrkBkMenuShowAll"})
        e.push_back(Cap(name, id++));
    e.push_back(Cap("mnuTexture", 308));
    // Four names, 309 to 312, between the headings 308 and 313.
    id = 309;
    for (const char* name : {"mnuTextureNew", "mnuTextureEdit", "mnuTextureUpdate", "mnuTextureDelete"})
        e.push_back(Cap(name, id++));
    e.push_back(Cap("mnuModelGallery", 313));
    // Four names, 314 to 317. The next id, 318, is the tool tip of tabWorkspace, so a fifth name
    // added here would show that text.
    id = 314;
    for (const char* name : {"mnuModelGalleryAdd", "mnuModelGalleryAddFolder", "mnuModelGalleryDeleteFolder",
                             "mnuModelGalleryRemove"})
        e.push_back(Cap(name, id++));

    // Edit-mode lists: the main window recognises its modes by these texts.
    e.push_back(List("cmbObj", {3, 4, 5}));
    e.push_back(List("cmbObjEditGeom", {6, 10}));
    // The order of the indexes is the order of the list's entries, which is why they are not
    // sorted: the second entry is gStr 84, not 33.
    e.push_back(List("cmbNewObjType", {32, 84, 33, 85, 34, 35}));

    // The band menu names the tool bars in the order of Toolbar1.
    const int32_t bandIds[] = {631, 117, 632, 115, 633, 395, 634, 635};
    // The bound must match the length of bandIds. Some ids are shared with the bars' own buttons:
    // member 1 takes 117 and member 3 takes 115, the tips of Toolbar1_1 and Toolbar1_3.
    for (int i = 0; i < 8; ++i)
        e.push_back(Cap(El("mnuToolbarBands", i), bandIds[i]));

    // Texts beyond the designed captions, in the language too: the full-screen item, the light
    // types (ambient, diffuse, specular, directional), the track frame's two modes and the
    // polygon filters, each list renamed in place so its choice stays.
    e.push_back(Cap("mnuFullScreenMode", 708));
    // The position in this array is the position in the list. The first three are also the
    // captions of label23_6, label23_7 and label23_8 on the light panel, so those texts change
    // together.
    const int32_t lightTypeIds[] = {138, 137, 136, 710};
    for (int i = 0; i < 4; ++i)
        e.push_back(Item("lstLightType", i, lightTypeIds[i]));
    e.push_back(Item("cmbTrackPoint", 0, 709));
    // The sum is text id 325.
    e.push_back(Item("cmbTrackPoint", 1, 319 + 6));
    // Nine entries take ids 362 (319 + 43 + 0) to 370 (319 + 43 + 8), so the filters' texts must
    // stay in one unbroken run and in the list's order.
    for (int i = 0; i < 9; ++i)
        e.push_back(Item("cmbPolFilter", i, 319 + 43 + i));
    return t;
}

// The four cmdDefault buttons share id 533. Several ids come from other windows: 245 is also the
// main window's mnuExpertMode, 470 is formError's title as well as an entry of lstErrLogBeep, and
// 635 names both a tab here and the last tool-bar band. Rewording one of them changes the other
// place too.
CaptionTable BuildFrmPrefrences() {
    // The "Misc" tab and its Default button keep their designed captions.
    return {"frmPrefrences",
            {Title(532),
             Cap("cmdDefault_0", 533),
             Cap("cmdDefault_1", 533),
             Cap("cmdDefault_2", 533),
             Cap("cmdDefault_3", 533),
             Cap("chkShowSplash", 534),
             Cap("Label2", 535),
             Cap("Label1", 536),
             Cap("Label3", 537),
             Cap("Label6", 538),
             Cap("Label7", 539),
             Cap("Label8", 540),
             Cap("Label9", 541),
             Cap("Frame4", 542),
             Cap("cmdSaveToolbar", 543),
             Cap("cmdRestoreToolbar", 544),
             Cap("Command1", 545),
             Cap("Label5", 546),
             Cap("chkGrid", 395),
             Cap("chkGridSnap", 396),
             Cap("cmdOk", 424),
             Cap("cmdApply", 456),
             Cap("cmdCancel", 425),
             Cap("Label10", 601),
             Cap("chkExpertMode", 245),
             Item("lstErrLogBeep", 0, 637),
             Item("lstErrLogBeep", 1, 470),
             Item("lstErrLogBeep", 2, 638),
             Item("lstErrLogBeep", 3, 639),
             Tab("tabOptions", 0, 628),
             Tab("tabOptions", 1, 629),
             Tab("tabOptions", 2, 630),
             Tab("tabOptions", 3, 635)}};
}

// Ten entries are written out and the loop adds eighteen more, three for each of six label
// numbers. The frames share texts by role: the Rotate and Scale frames numbered 2 both take 552,
// those numbered 1 both take 555, and the three frames numbered 3 take 600.
CaptionTable BuildFrmTransformParameters() {
    CaptionTable t{"frmTransformParameters",
                   {Title(551), Cap("frmRotate2", 552), Cap("frmScale2", 552), Cap("frmMove2", 553),
                    Cap("frmMove1", 554), Cap("frmRotate1", 555), Cap("frmScale1", 555), Cap("frmMove3", 600),
                    Cap("frmRotate3", 600), Cap("frmScale3", 600)}};
    // These arrays are numbered from 1, so the loop runs from 1 to 6 inclusive.
    for (int i = 1; i <= 6; ++i) {
        // Label1 takes the highest of the three ids and Label3 the lowest. The order 143, 142, 141
        // is the one that the option buttons numbered 0 to 2 follow in other dialogs.
        t.entries.push_back(Cap(El("Label1", i), 143));
        t.entries.push_back(Cap(El("Label2", i), 142));
        t.entries.push_back(Cap(El("Label3", i), 141));
    }
    return t;
}

// The two bars are addressed by button key, so rearranging their buttons does not upset the tips,
// but renaming a key does. Ids 103 to 107 and 118 lie in the ranges of the main window's walked
// bars, so both windows can show the same wording.
CaptionTable BuildFrmTextureMapping() {
    return {"frmTextureMapping",
            {Title(547), KeyTip("tbrBottom", "Selected Only", 548), KeyTip("tbrBottom", "Mirror", 549),
             KeyTip("tbrTextureMapping", "Texture On/Off", 550), KeyTip("tbrTextureMapping", "Select", 103),
             KeyTip("tbrTextureMapping", "Move", 104), KeyTip("tbrTextureMapping", "Rotate", 105),
             KeyTip("tbrTextureMapping", "Scale", 106), KeyTip("tbrTextureMapping", "Zoom", 598),
             KeyTip("tbrTextureMapping", "Pan", 107), KeyTip("tbrTextureMapping", "Zoom Extent", 118)}};
}

// Builds sixteen entries. The fixed ids fit between the loops: 415 to 417 for the check boxes, 418
// and 419 for the frames, 420 to 423 for the options, then the common button ids.
CaptionTable BuildFormAlign() {
    CaptionTable t{"formAlign", {Title(112)}};
    for (int i = 0; i < 3; ++i)
        t.entries.push_back(Cap(El("chkCoordinate", i), 415 + i));
    t.entries.push_back(Cap("Frame2", 418));
    t.entries.push_back(Cap("Frame3", 419));
    // Each pass gives the same id to one member of both arrays, so the two groups of options read
    // alike: member 2 of each takes 422.
    for (int i = 0; i < 4; ++i) {
        t.entries.push_back(Cap(El("opnCurrObj", i), 420 + i));
        t.entries.push_back(Cap(El("opnTargetObj", i), 420 + i));
    }
    // 424 and 425 are the ids that cmdOk and cmdCancel take in many of the dialogs. A change to
    // either text reaches all of those.
    t.entries.push_back(Cap("cmdOk", 424));
    t.entries.push_back(Cap("cmdCancel", 425));
    return t;
}

} // namespace

// The table is built on the first call and lives until the program ends. The language guarantees
// that a local static is initialised once even if threads race to it, and the const reference lets
// callers share one copy. The accessors below work the same way.
const CaptionTable& CaptionTable_Form1() {
    static const CaptionTable t = BuildForm1();
    return t;
}

const CaptionTable& CaptionTable_frmPrefrences() {
    static const CaptionTable t = BuildFrmPrefrences();
    return t;
}

const CaptionTable& CaptionTable_frmTransformParameters() {
    static const CaptionTable t = BuildFrmTransformParameters();
    return t;
}

const CaptionTable& CaptionTable_frmTextureMapping() {
    static const CaptionTable t = BuildFrmTextureMapping();
    return t;
}

// The ids run from 405 to 410 in the order of the entries, and no other table here uses them.
const CaptionTable& CaptionTable_formAbout() {
    static const CaptionTable t{"formAbout",
                                {Title(405), Cap("Label1", 406), Cap("Label2", 407), Cap("Label3", 408),
                                 Cap("Label4", 409), Cap("Label5", 410)}};
    return t;
}

const CaptionTable& CaptionTable_formAlign() {
    static const CaptionTable t = BuildFormAlign();
    return t;
}

// cmdApplyFrmTimeAll and cmdApplyTransClrToAll share id 430, so the two buttons cannot be worded
// apart without a new id.
const CaptionTable& CaptionTable_formAnimation() {
    static const CaptionTable t{"formAnimation",
                                {Title(426), Cap("Label1", 427), Tip("Image1", 428), Cap("cmdInsert", 429),
                                 Cap("cmdApplyFrmTimeAll", 430), Cap("cmdApplyTransClrToAll", 430),
                                 Cap("chkTransparent", 431), Tip("txtFrmTime", 432), Cap("Label2", 433),
                                 Cap("cmdOk", 424), Cap("cmdCancel", 425), Cap("cmdRemove", 434)}};
    return t;
}

// Label3 appears twice on purpose: once for its tool tip, 438, which updwnIntensity shares, and
// once for its caption, 440.
const CaptionTable& CaptionTable_formAtmsEffect() {
    static const CaptionTable t{
        "formAtmsEffect",
        {Title(437), Tip("Label3", 438), Tip("updwnIntensity", 438), Cap("Label1", 439), Cap("Label3", 440)}};
    return t;
}

// The axis options run against the ids: member 0 takes 143, member 1 takes 142 and member 2 takes
// 141. Sorting the ids would swap the first and last captions.
const CaptionTable& CaptionTable_formBend() {
    static const CaptionTable t{"formBend",
                                {Title(319), Cap("Frame1", 556), Cap("Frame2", 557),
                                 Cap("chkInteractive", 558), Cap("Label1", 559), Cap("opnAlongAxis_0", 143),
                                 Cap("opnAlongAxis_1", 142), Cap("opnAlongAxis_2", 141), Cap("Label2", 566),
                                 Cap("cmdOk", 424), Cap("cmdCancel", 425)}};
    return t;
}

// Six ids occur twice, 442 to 445, 447 and 449, each on two different labels. The label numbers
// follow no pattern, so an entry has to be matched to its control by name, not by its place in the
// table.
const CaptionTable& CaptionTable_formCamChaseParams() {
    static const CaptionTable t{"formCamChaseParams",
                                {Title(441),
                                 Cap("lblSoftness", 442),
                                 Cap("Label6", 442),
                                 Cap("Label28", 443),
                                 Cap("Label17", 444),
                                 Cap("Label19", 445),
                                 Cap("Label3", 443),
                                 Cap("Label2", 444),
                                 Cap("Label5", 445),
                                 Cap("lblDistance", 446),
                                 Cap("Label1", 447),
                                 Cap("Label16", 447),
                                 Cap("chkTrkFall", 448),
                                 Cap("Label4", 449),
                                 Cap("Frame3", 450),
                                 Cap("Label10", 143),
                                 Cap("Label11", 142),
                                 Cap("Label8", 141),
                                 Cap("Label15", 451),
                                 Cap("Label14", 452),
                                 Cap("Label13", 453),
                                 Cap("Label9", 454),
                                 Cap("Label18", 455),
                                 Cap("cmdApply", 456),
                                 Cap("cmdOk", 424),
                                 Cap("cmdCancel", 425),
                                 Cap("Label7", 449)}};
    return t;
}

// cmdOk takes 461, a text of its own, instead of the 424 that most other dialogs use for this
// button.
const CaptionTable& CaptionTable_formCreateTrack() {
    static const CaptionTable t{"formCreateTrack",
                                {Title(457), Cap("cmdCircular", 458), Cap("cmdCustom", 459),
                                 Cap("Frame1", 460), Cap("cmdOk", 461), Cap("Label2", 462)}};
    return t;
}

// cmdBitmap borrows id 196, which the main window puts in the text of txtSelPolName.
const CaptionTable& CaptionTable_formDisplace() {
    static const CaptionTable t{"formDisplace",
                                {Title(463), Cap("Frame2", 464), Cap("Label2", 465), Cap("Label1", 466),
                                 Cap("opnDir_0", 143), Cap("opnDir_1", 142), Cap("opnDir_2", 141),
                                 Cap("cmdBitmap", 196)}};
    return t;
}

// Label1_0 to Label1_2 take 143 down to 141, the same descending order as the options in formBend
// and formDisplace.
const CaptionTable& CaptionTable_formDuplicate() {
    static const CaptionTable t{"formDuplicate",
                                {Title(467), Cap("Label2", 468), Cap("Frame1", 469), Cap("Label1_0", 143),
                                 Cap("Label1_1", 142), Cap("Label1_2", 141), Cap("cmdOk", 424),
                                 Cap("cmdCancel", 425)}};
    return t;
}

// Title 470 is also the second entry of lstErrLogBeep in frmPrefrences.
const CaptionTable& CaptionTable_formError() {
    static const CaptionTable t{"formError",
                                {Title(470), Cap("cmdQuit", 471), Cap("cmdEmailReport", 472),
                                 Cap("Label3", 473), Cap("Label2", 474), Cap("Label1", 475)}};
    return t;
}

// Shares much of its wording with the main window's group panel: 155, 167 to 169, 177, 178 and 204
// all occur in Form1 too. 178 is a caption here but goes to the text of txtSelectedGrpName there,
// so the new wording has to suit both uses.
const CaptionTable& CaptionTable_formGrpProperties() {
    static const CaptionTable t{"formGrpProperties",
                                {Title(476), Cap("label23_24", 477), Cap("Label2", 178),
                                 Cap("chkGrpDyn", 177), Cap("label23_28", 204), Cap("cmdEditChase", 155),
                                 Cap("Label1_2", 167), Cap("Label1_0", 168), Cap("Label1_1", 169),
                                 Cap("cmdOk", 424), Cap("cmdApply", 456), Cap("cmdCancel", 425)}};
    return t;
}

// The option numbers do not follow the ids: members 0 to 2 take 143 down to 141, members 3 to 5
// take 482 to 484, and member 6 takes 480.
const CaptionTable& CaptionTable_formMirror() {
    static const CaptionTable t{"formMirror",
                                {Title(478), Cap("Frame1", 479), Cap("opnAxis_6", 480), Cap("chkCopy", 481),
                                 Cap("opnAxis_3", 482), Cap("opnAxis_4", 483), Cap("opnAxis_5", 484),
                                 Cap("opnAxis_0", 143), Cap("opnAxis_1", 142), Cap("opnAxis_2", 141),
                                 Cap("cmdOk", 424), Cap("cmdCancel", 425)}};
    return t;
}

// chkGroups takes 214, the id of a tool tip on the main window's Image1_0.
const CaptionTable& CaptionTable_formSelectionWindow() {
    static const CaptionTable t{"formSelectionWindow",
                                {Title(493), Cap("cmdAll", 494), Cap("cmdNone", 495), Cap("chkLights", 496),
                                 Cap("chkCams", 497), Cap("chkGroups", 214), Cap("cmdOk", 424),
                                 Cap("cmdCancel", 425)}};
    return t;
}

// The entries take 498 to 514 without a gap. One of them, UpDown1's 506, is a tool tip, so it must
// not be turned into a caption along with its neighbours.
const CaptionTable& CaptionTable_formSurfaceSimplification() {
    static const CaptionTable t{
        "formSurfaceSimplification",
        {Title(498), Cap("Label3", 499), Cap("Label4", 500), Cap("chkProtectPolClrBndr", 501),
         Cap("chkLockSelVertices", 502), Cap("chkProsGeomOnly", 503), Cap("Command1", 504),
         Cap("chkPrtTxrSm", 505), Tip("UpDown1", 506), Cap("cmdSimplify", 507), Cap("Label1", 508),
         Cap("opnSelectPts", 509), Cap("opnMoveCam", 510), Cap("chkIgnoreBckFaced", 511), Cap("cmdHlp", 512),
         Cap("cmdAbout", 513), Cap("chkZeroErrSimp", 514)}};
    return t;
}

const CaptionTable& CaptionTable_formTemplate() {
    static const CaptionTable t{"formTemplate", {Title(515), Cap("cmdOk", 424), Cap("cmdCancel", 425)}};
    return t;
}

// Has an entry for cmdOk but none for a cancel button.
const CaptionTable& CaptionTable_formTip() {
    static const CaptionTable t{"formTip",
                                {Title(516), Cap("chkLoadTipsAtStartup", 517), Cap("cmdNextTip", 518),
                                 Cap("Label1", 519), Cap("cmdOk", 424)}};
    return t;
}

const CaptionTable& CaptionTable_formTrnsClrPcr() {
    static const CaptionTable t{"formTrnsClrPcr",
                                {Title(520), Cap("Check1", 521), Cap("cmdOk", 424), Cap("cmdCancel", 425)}};
    return t;
}

// cmdCompute gets both a caption, 530, and a tool tip, 531. cmdAbort's 712 lies outside the
// dialog's run of 522 to 531.
const CaptionTable& CaptionTable_frmLightMapParameterInput() {
    static const CaptionTable t{"frmLightMapParameterInput",
                                {Title(522), Cap("Label8", 523), Cap("Label6", 524), Cap("Frame1", 525),
                                 Cap("chkRaytracing", 526), Cap("Label3", 527), Cap("Label2", 528),
                                 Cap("lblMaxSize", 529), Cap("cmdCompute", 530), Tip("cmdCompute", 531),
                                 Cap("cmdAbort", 712)}};
    return t;
}

// Calling this builds all 22 tables that are not built yet. A new table has to be added here by
// hand, or code that goes through this list will not see it.
std::vector<const CaptionTable*> AllCaptionTables() {
    // Taking the addresses is sound because each accessor returns a reference to a static object.
    // The vector is new on each call, but the pointers in it stay the same and must not be
    // deleted.
    return {&CaptionTable_Form1(),
            &CaptionTable_frmPrefrences(),
            &CaptionTable_frmTransformParameters(),
            &CaptionTable_frmTextureMapping(),
            &CaptionTable_formAbout(),
            &CaptionTable_formAlign(),
            &CaptionTable_formAnimation(),
            &CaptionTable_formAtmsEffect(),
            &CaptionTable_formBend(),
            &CaptionTable_formCamChaseParams(),
            &CaptionTable_formCreateTrack(),
            &CaptionTable_formDisplace(),
            &CaptionTable_formDuplicate(),
            &CaptionTable_formError(),
            &CaptionTable_formGrpProperties(),
            &CaptionTable_formMirror(),
            &CaptionTable_formSelectionWindow(),
            &CaptionTable_formSurfaceSimplification(),
            &CaptionTable_formTemplate(),
            &CaptionTable_formTip(),
            &CaptionTable_formTrnsClrPcr(),
            &CaptionTable_frmLightMapParameterInput()};
}
