#pragma once

#include <QString>

class QWidget;
struct CaptionTable;

// The application's help file name, as the main window's caption routine last set it (it
// follows the interface language).
extern QString gAppHelpFile;

// Writes every entry of table into form's controls, found by object name, in table order. A
// control or a property that is missing raises AppError, except in a table that skips failing
// entries (the main window's): there it is passed over and the later entries still apply. A text
// the string source cannot give arrives empty.
void ApplyCaptionTable(QWidget* form, const CaptionTable& table);

// Keeps window at least as wide as its title bar needs to show the whole title, and no narrower
// than its controls need. The caption routines do it for every dialog; a window that sets its
// title later calls it itself.
void KeepTitleWhole(QWidget& window);

// One caption routine per window: each window's load calls its own.
void SetCaptions_Form1(QWidget* form);
void SetCaptions_frmPrefrences(QWidget* form);
void SetCaptions_frmTransformParameters(QWidget* form);
void SetCaptions_frmTextureMapping(QWidget* form);
void SetCaptions_formAbout(QWidget* form);
void SetCaptions_formAlign(QWidget* form);
void SetCaptions_formAnimation(QWidget* form);
void SetCaptions_formAtmsEffect(QWidget* form);
void SetCaptions_formBend(QWidget* form);
void SetCaptions_formCamChaseParams(QWidget* form);
void SetCaptions_formCreateTrack(QWidget* form);
void SetCaptions_formDisplace(QWidget* form);
void SetCaptions_formDuplicate(QWidget* form);
void SetCaptions_formError(QWidget* form);
void SetCaptions_formGrpProperties(QWidget* form);
void SetCaptions_formMirror(QWidget* form);
void SetCaptions_formSelectionWindow(QWidget* form);
void SetCaptions_formSurfaceSimplification(QWidget* form);
void SetCaptions_formTemplate(QWidget* form);
void SetCaptions_formTip(QWidget* form);
void SetCaptions_formTrnsClrPcr(QWidget* form);
void SetCaptions_frmLightMapParameterInput(QWidget* form);

// The splash window takes no texts from the string table.
void SetCaptions_formSplash(QWidget* form);
