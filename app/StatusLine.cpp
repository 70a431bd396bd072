/*
 * Stores the status bar's texts and progress values, then tells the listeners, so that one reading
 * back sees the new state. The message path and the notice depend on the message panel's text and
 * are checked or dropped as that text changes.
 */
#include "app/StatusLine.h"

void StatusLine::SetPanelText(int number, const QString& text) {
    if (number < 1 || number > kPanels)
        return;
    panels_[static_cast<std::size_t>(number - 1)] = text;
    // A plain text holds no path, so the old one must go before the listeners ask for it.
    if (number == kMessagePanel)
        messagePath_.clear();
    PanelTextChanged.Emit(number, text);
}

void StatusLine::SetMessageWithPath(const QString& text, const QString& path) {
    panels_[kMessagePanel - 1] = text;
    messagePath_ = text.contains(path) ? path : QString();
    PanelTextChanged.Emit(kMessagePanel, text);
}

QString StatusLine::PanelText(int number) const {
    if (number < 1 || number > kPanels)
        return {};
    return panels_[static_cast<std::size_t>(number - 1)];
}

void StatusLine::ShowNotice(const QString& text) {
    notice_ = text;
    SetPanelText(kMessagePanel, text);
}

void StatusLine::ClearNotice() {
    // When something else has written the panel since, the texts differ: the newer one stays and
    // only the notice is forgotten.
    if (!notice_.isEmpty() && PanelText(kMessagePanel) == notice_)
        SetPanelText(kMessagePanel, QString());
    notice_.clear();
}

void StatusLine::SetProgressMode(bool on) {
    progressMode_ = on;
    // The restart at 0 raises no ProgressCurrentChanged; listeners must take it from
    // ProgressModeChanged. Switching off keeps the last value.
    if (on)
        progressCurrent_ = 0;
    ProgressModeChanged.Emit(on);
}

void StatusLine::SetProgressMax(int32_t max) {
    progressMax_ = max;
    ProgressMaxChanged.Emit(max);
}

void StatusLine::SetProgressCurrent(int32_t value) {
    progressCurrent_ = value;
    ProgressCurrentChanged.Emit(value);
}

void StatusLine::Reset() {
    panels_ = {};
    messagePath_.clear();
    notice_.clear();
    progressMode_ = false;
    progressMax_ = kDefaultProgressMax;
    progressCurrent_ = 0;
}

StatusLine& GetStatusLine() {
    static StatusLine line;
    return line;
}
