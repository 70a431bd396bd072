#include "GroupText.h"

#include "GroupTextFormat.h"

#include <QFileDialog>

namespace {
const QString kFilter = QStringLiteral("Group text (*.grouptext);;All files (*)");
// The selection's kind for a group.
constexpr int32_t kEntityGroup = 1;
} // namespace

PlgFrkStatus GroupText::SetHost(IZULtoPlgFrk* host) {
    host_ = host;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::PluginType(int32_t* kind) {
    *kind = PluginKindFileFormat;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::ViewPortMouseUp(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) {
    *handled = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::ViewPortMouseMove(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) {
    *handled = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::PluginName(QString* name) {
    *name = QStringLiteral("Group Text");
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::ToolbarMenuCaption(QString* caption) {
    caption->clear();
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::WantsViewPortEvents(bool* wants) {
    *wants = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::RootGroupHandle(int32_t handle) {
    root_ = handle;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::PluginVersion(int32_t* version) {
    *version = 12;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::SupportsImport(bool* supports) {
    *supports = true;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::SupportsExport(bool* supports) {
    *supports = true;
    return PlgFrkStatus::Ok();
}

int32_t GroupText::GroupToExport() const {
    int32_t kind = 0, handle = 0;
    // A host without the selection service exports the whole world.
    if (host_->IZULtoPlgFrk_GetSelectedEntity(kind, handle).Succeeded() && kind == kEntityGroup && handle)
        return handle;
    return root_;
}

PlgFrkStatus GroupText::Export(int32_t* result) {
    *result = 0;
    if (!host_)
        return PlgFrkStatus::Ok();
    // A name typed without the extension still gets it, so that Import's filter finds the file.
    QFileDialog dialog(nullptr, QStringLiteral("Export Group Text"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("grouptext"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return PlgFrkStatus::Ok();
    return ExportGroupText(*host_, GroupToExport(), dialog.selectedFiles().constFirst());
}

PlgFrkStatus GroupText::Import(int32_t* result) {
    *result = 0;
    if (!host_)
        return PlgFrkStatus::Ok();
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Group Text"), QString(), kFilter);
    if (path.isEmpty())
        return PlgFrkStatus::Ok();
    return ImportGroupText(*host_, path, root_, result);
}

PlgFrkStatus GroupText::ToolbarFrame(QWidget** frame) {
    *frame = nullptr;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::ToolbarBandIndex(int32_t* index) {
    *index = 0;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus GroupText::ToolbarFrameIndex(int32_t* index) {
    *index = 0;
    return PlgFrkStatus::Ok();
}

PLGFRK_EXPORT_PLUGIN(GroupText)
