#pragma once

#include "app/Notifier.h"

#include <QString>
#include <array>
#include <cstdint>

// The status bar as the program sees it: the texts of its six panels and the progress display in
// its last one. Code of any layer writes here and reads the progress state back; the main
// window's status bar listens to the notices and shows what they tell. It belongs to the window,
// not to the open world, so closing a world leaves it as it is.
class StatusLine {
public:
    static constexpr int kPanels = 6;
    // The panel of messages: the busy text, a save's progress, plug-ins' status texts.
    static constexpr int kMessagePanel = 6;

    // The text of panel number (1 to kPanels); other numbers are ignored. Each write is told,
    // even of the text the panel already has.
    void SetPanelText(int number, const QString& text);
    QString PanelText(int number) const;
    // A text of the message panel (6) that holds a path, a folder the user is told of, as it
    // appears in text: where the panel is too narrow for the whole text, the path is shortened in
    // its middle, and the panel's tool tip holds it whole.
    void SetMessageWithPath(const QString& text, const QString& path);
    // The path the message panel's text holds; empty when none.
    QString MessagePath() const { return messagePath_; }

    // A notice in the message panel (6) that ClearNotice takes away again, unless something else
    // has written the panel since.
    void ShowNotice(const QString& text);
    void ClearNotice();

    // The progress display: on (starting again at 0) or off, its maximum and its value. Each
    // call is told, even one that changes nothing.
    void SetProgressMode(bool on);
    bool InProgressMode() const { return progressMode_; }
    void SetProgressMax(int32_t max);
    int32_t ProgressMax() const { return progressMax_; }
    void SetProgressCurrent(int32_t value);
    int32_t ProgressCurrent() const { return progressCurrent_; }

    // Empty panels and no progress, as a new status bar shows; nothing is told.
    void Reset();

    Notifier<int, QString> PanelTextChanged; // number, text
    Notifier<bool> ProgressModeChanged;
    Notifier<int32_t> ProgressMaxChanged;
    Notifier<int32_t> ProgressCurrentChanged;

private:
    // A progress bar's range until it is given another.
    static constexpr int32_t kDefaultProgressMax = 100;

    std::array<QString, kPanels> panels_;
    QString messagePath_;
    QString notice_;
    bool progressMode_ = false;
    int32_t progressMax_ = kDefaultProgressMax;
    int32_t progressCurrent_ = 0;
};

// The one status line of the program.
StatusLine& GetStatusLine();
