#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The texts each window takes from the string table, as data: one table per window, walked in
// order by ApplyCaptionTable (app/Captions.h). Control names are Qt object names; element i of a
// control array is named "<name>_<i>".

// Which property of a control an entry writes.
enum class CaptionTarget {
    Caption,           // the window's title (no control), or a label's, button's, frame's, menu's text
    ToolTip,           // the control's tool tip
    Text,              // a text box's contents
    ComboList,         // a combo box filled with message-table entries, none chosen; later renamed in place
    TabCaption,        // the caption of tab `item` of a tabbed panel
    ListItem,          // the text of entry `item` of a list box or a combo box (counted from 0)
    ToolButtonCaption, // the text of tool-bar button `item` (counted from 1)
    ToolButtonToolTip, // the tool tip of tool-bar button `item` (counted from 1)
    ToolButtonKeyTip,  // the tool tip of the tool-bar button whose object name is `key`
    ToolBarWalk,       // every button j of the tool bar gets string `id` + j as tool tip
    PanelToolTip,      // the tool tip of status-bar panel `item`: the bar's child named "Panel<item>"
    HelpFile,          // the application's help file name, from message-table entry `id`
};

struct CaptionEntry {
    std::string control = {}; // empty: the window itself (Caption) or no control (HelpFile)
    CaptionTarget target = CaptionTarget::Caption;
    int32_t id = 0;       // string id; message-table index for ComboList and HelpFile; base for ToolBarWalk
    int32_t item = 0;     // tab, button or panel number; for ToolBarWalk the designed button count
    std::string key = {}; // ToolButtonKeyTip only
    std::vector<int32_t> list = {}; // ComboList only: message-table indexes in order
};

struct CaptionTable {
    std::string window = {};
    std::vector<CaptionEntry> entries = {};
    // The main window's routine passes over an entry it cannot apply (a control a later part of
    // the window has not built yet) and goes on with the next; every other routine raises the
    // failure to the window's load.
    bool skipFailingEntries = false;
};

// One table per window; each built once.
const CaptionTable& CaptionTable_Form1();
const CaptionTable& CaptionTable_frmPrefrences();
const CaptionTable& CaptionTable_frmTransformParameters();
const CaptionTable& CaptionTable_frmTextureMapping();
const CaptionTable& CaptionTable_formAbout();
const CaptionTable& CaptionTable_formAlign();
const CaptionTable& CaptionTable_formAnimation();
const CaptionTable& CaptionTable_formAtmsEffect();
const CaptionTable& CaptionTable_formBend();
const CaptionTable& CaptionTable_formCamChaseParams();
const CaptionTable& CaptionTable_formCreateTrack();
const CaptionTable& CaptionTable_formDisplace();
const CaptionTable& CaptionTable_formDuplicate();
const CaptionTable& CaptionTable_formError();
const CaptionTable& CaptionTable_formGrpProperties();
const CaptionTable& CaptionTable_formMirror();
const CaptionTable& CaptionTable_formSelectionWindow();
const CaptionTable& CaptionTable_formSurfaceSimplification();
const CaptionTable& CaptionTable_formTemplate();
const CaptionTable& CaptionTable_formTip();
const CaptionTable& CaptionTable_formTrnsClrPcr();
const CaptionTable& CaptionTable_frmLightMapParameterInput();

// Every table above.
std::vector<const CaptionTable*> AllCaptionTables();
