/*
 * Turns a group box's title or a label's text into the refusal message; any other widget adds an
 * empty caption.
 */
#include "panels/InvalidParameter.h"

#include "app/LocaleResources.h"
#include "app/MsgBox.h"

#include <QGroupBox>
#include <QLabel>

void ReportInvalidParameter(const QWidget& captioned) {
    QString caption;
    if (const auto* frame = qobject_cast<const QGroupBox*>(&captioned))
        caption = frame->title();
    else if (const auto* label = qobject_cast<const QLabel*>(&captioned))
        caption = label->text();
    caption.remove(QLatin1Char('&'));
    // Trimmed before the colon test, so "Width: " still loses its colon.
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    MsgBox(gStr[116] + caption, vbInformation | vbOKOnly);
}
