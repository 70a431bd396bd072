#include "app/FileDialog.h"

#include "app/QtTranslation.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

std::function<QString(const FileDialogRequest&)>& Responder() {
    static std::function<QString(const FileDialogRequest&)> responder;
    return responder;
}

// What the one dialog control keeps from its last use: the name it held, and the folder in which
// the last choice was confirmed (a cancelled dialog leaves that as it was).
struct DialogValues {
    QString fileName;
    QString folder;
};

DialogValues& LastValues() {
    static DialogValues values;
    return values;
}

// The columns of the dialog's detail view.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
// How long the dialog waits for its folder's entries to size its columns by them; a slower folder
// opens at the width the dialog would have without them.
constexpr int kFolderWaitMs = 300;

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

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A name given with its folder opens there; a bare name ("Untitled.wld") opens where the last
// dialog was confirmed, and the first one in the user's documents.
QString StartFolder(const QString& fileName) {
    const QString name = QDir::fromNativeSeparators(fileName);
    if (name.contains(QLatin1Char('/'))) {
        const QString folder = QFileInfo(name).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString& last = LastValues().folder;
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : DocumentsFolder();
}

// The file model writes dates and sizes in the system's locale; the dialog shows them in its own.
class LocaleColumns : public QIdentityProxyModel {
public:
    LocaleColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex entry = mapToSource(index);
            if (index.column() == kDateColumn)
                return locale_.toString(files->lastModified(entry), QLocale::ShortFormat);
            if (index.column() == kSizeColumn && !files->isDir(entry))
                return locale_.formattedDataSize(files->size(entry));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale locale_;
};

// Lets the file model list folder, at most a moment, without taking the user's input meanwhile.
void WaitForEntries(QFileSystemModel& files, const QString& folder) {
    QEventLoop wait;
    QObject::connect(&files, &QFileSystemModel::directoryLoaded, &wait, [&](const QString& loaded) {
        if (QFileInfo(loaded) == QFileInfo(folder))
            wait.quit();
    });
    QTimer::singleShot(kFolderWaitMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// Gives every column after the name the width its heading and its entries need, and the dialog
// the width that shows all of them: translated types and dates are longer than the widths the
// dialog gives them by itself ("Verzeichnis" for a folder). Columns and dialog only grow. It fits
// them as the dialog shows, laid out but not yet on the screen, and again as the entries of each
// folder the user goes to come in.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QFileDialog& dialog, QTreeView& view, const QFileSystemModel& files)
        : QObject(&dialog), dialog_(dialog), view_(view) {
        dialog.installEventFilter(this);
        connect(&files, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
            if (dialog_.isVisible() && QFileInfo(loaded) == QFileInfo(dialog_.directory().absolutePath()))
                Fit();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show)
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit() {
        if (dialog_.viewMode() != QFileDialog::Detail)
            return;
        QHeaderView* header = view_.header();
        // The widest text of a column, as every item view measures it.
        const QAbstractItemView& items = view_;
        int needed = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            int width = header->sectionSize(column);
            if (column > 0) {
                const int fitted = std::max(items.sizeHintForColumn(column), header->sectionSizeHint(column));
                // A stretched last column takes the room left: it needs only its own width.
                const bool stretched = column == header->count() - 1 && header->stretchLastSection();
                width = stretched ? fitted : std::max(width, fitted);
                header->resizeSection(column, width);
            }
            needed += width;
        }
        // The dialog's other parts may take a share of the width it gains: a few rounds settle it.
        for (int round = 0; round < 3; ++round) {
            const int shown =
                view_.viewport()->width() -
                (view_.verticalScrollBar()->isVisible() ? 0 : view_.verticalScrollBar()->sizeHint().width());
            // Never wider than the screen: the view scrolls then.
            const QScreen* screen = dialog_.screen();
            const int width = std::min(dialog_.width() + needed - shown,
                                       screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX);
            if (needed <= shown || width <= dialog_.width())
                return;
            dialog_.resize(width, dialog_.height());
        }
    }

    QFileDialog& dialog_;
    QTreeView& view_;
};

QString RunDialog(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, QString(), request.folder, ToolkitFilter(request.filter));
    // The toolkit's own dialog, which speaks the interface language: a desktop's dialog would speak
    // the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QLocale locale = InterfaceLocale();
    dialog.setLocale(locale);
    dialog.setProxyModel(new LocaleColumns(locale, &dialog));
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).fileName());
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (view && files) {
        // The dialog opens sized for its folder's entries.
        WaitForEntries(*files, request.folder);
        new ColumnFitter(dialog, *view, *files);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().join(QLatin1Char('\n'));
}

} // namespace

QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request) {
    DialogValues& last = LastValues();
    if (!request.fileName.isEmpty())
        last.fileName = request.fileName;
    FileDialogRequest asked = request;
    asked.fileName = last.fileName;
    asked.folder = StartFolder(request.fileName);
    const QString chosen = Responder() ? Responder()(asked) : RunDialog(owner, asked);
    if (!chosen.isEmpty()) {
        last.fileName = chosen.section(QLatin1Char('\n'), 0, 0);
        last.folder = QFileInfo(last.fileName).absolutePath();
    }
    return chosen;
}

void SetFileDialogResponder(std::function<QString(const FileDialogRequest&)> responder) {
    Responder() = std::move(responder);
}

void ForgetFileDialogValues() {
    LastValues() = DialogValues();
}
