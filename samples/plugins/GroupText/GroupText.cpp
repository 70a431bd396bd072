/*
 * A file-format plug-in that offers both import and export to the editor and leaves the reading
 * and writing to GroupTextFormat. Import and Export ask the user for a file, then hand the host, a
 * group handle and the path over. A missing host or a cancelled dialog counts as success with a
 * result of 0.
 */
#include "GroupText.h"

#include "GroupTextFormat.h"

#include <QFileDialog>

namespace {
const QString kFilter = QStringLiteral("Group text (*.grouptext);;All files (*)");
// The selection's kind for a group.
constexpr int32_t kEntityGroup = 1;
} // namespace

GroupText::GroupText() : PlgFrkPlugin(QStringLiteral("Group Text"), PluginKindFileFormat) {}

PlgFrkStatus GroupText::SupportsImport(bool* supports) {
    *supports = true;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::SupportsExport(bool* supports) {
    *supports = true;
    return PlgFrkStatus::Ok();
}

int32_t GroupText::GroupToExport() const {
    // A selected group with handle 0 falls through to the root group, as does a selection of
    // another kind.
    int32_t kind = 0, handle = 0;
    // A host without the selection service exports the whole world.
    if (Host()->IZULtoPlgFrk_GetSelectedEntity(kind, handle).Succeeded() && kind == kEntityGroup && handle)
        return handle;
    return RootGroup();
}

PlgFrkStatus GroupText::Export(int32_t* result) {
    *result = 0;
    if (!Host())
        return PlgFrkStatus::Ok();
    // A name typed without the extension still gets it, so that Import's filter finds the file.
    QFileDialog dialog(nullptr, QStringLiteral("Export Group Text"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("grouptext"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return PlgFrkStatus::Ok();
    // The result stays 0 even after a successful export; only Import passes it on, to receive the
    // new group's handle.
    return ExportGroupText(*Host(), GroupToExport(), dialog.selectedFiles().constFirst());
}

PlgFrkStatus GroupText::Import(int32_t* result) {
    *result = 0;
    if (!Host())
        return PlgFrkStatus::Ok();
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Group Text"), QString(), kFilter);
    if (path.isEmpty())
        return PlgFrkStatus::Ok();
    return ImportGroupText(*Host(), path, RootGroup(), result);
}

PLGFRK_EXPORT_PLUGIN(GroupText)
