#pragma once

#include <cstdint>

class QWidget;

// What the preferences window needs of the main window. The main window implements it, so the
// application core does not depend on the main window's code.
class PreferencesHost {
public:
    virtual ~PreferencesHost() = default;

    // The main window itself.
    virtual QWidget* MainWindow() = 0;
    // Around a change of the interface language: before it, the window notes what its texts
    // stand for; after it, it shows all of them in the new language.
    virtual void LanguageChanging() = 0;
    virtual void LanguageChanged() = 0;
    // The undo stack's limit, fixed when the stack was created.
    virtual int32_t UndoStackSize() const = 0;
    // The line density of the first viewport grid.
    virtual int32_t GridLineDensity() const = 0;
    // Sets the line density of all four viewport grids.
    virtual void SetGridLineDensity(int32_t density) = 0;
    // The tool-bar layout commands; they act at once.
    virtual void SaveToolbars() = 0;
    virtual void RestoreToolbars() = 0;
    virtual void ResetToolbar() = 0;
};
