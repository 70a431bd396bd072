#include "app/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

std::function<QString(const FileDialogRequest&)>& Responder() {
    static std::function<QString(const FileDialogRequest&)> responder;
    return responder;
}

// One dialog control serves every use, so a name chosen once is offered the next time.
QString& LastFileName() {
    static QString name;
    return name;
}

// "All|*.a;*.b|A|*.a" becomes "All (*.a *.b);;A (*.a)".
QString ToolkitFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace

QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request) {
    if (!request.fileName.isEmpty())
        LastFileName() = request.fileName;
    QString chosen;
    if (Responder()) {
        FileDialogRequest asked = request;
        asked.fileName = LastFileName();
        chosen = Responder()(asked);
    } else if (request.kind == FileDialogRequest::Kind::Open && request.multiple) {
        chosen =
            QFileDialog::getOpenFileNames(owner, QString(), LastFileName(), ToolkitFilter(request.filter))
                .join(QLatin1Char('\n'));
    } else if (request.kind == FileDialogRequest::Kind::Open) {
        chosen =
            QFileDialog::getOpenFileName(owner, QString(), LastFileName(), ToolkitFilter(request.filter));
    } else {
        chosen = QFileDialog::getSaveFileName(owner, QString(), LastFileName(), ToolkitFilter(request.filter),
                                              nullptr, QFileDialog::DontConfirmOverwrite);
    }
    if (!chosen.isEmpty())
        LastFileName() = chosen;
    return chosen;
}

void SetFileDialogResponder(std::function<QString(const FileDialogRequest&)> responder) {
    Responder() = std::move(responder);
}
