#pragma once

#include "plgfrk/PlgFrk.h"

// A file-format plug-in: File > Export > "Group Text" writes the selected group (the whole world
// when no group is selected) to a group text file (FORMAT.md); File > Import > "Group Text" reads
// one back into a new group.
class GroupText final : public IPlgFrktoZUL {
public:
    PlgFrkStatus WorldChanged() override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus SetHost(IZULtoPlgFrk* host) override;
    PlgFrkStatus PluginType(int32_t* kind) override;
    PlgFrkStatus Undo() override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus Redo() override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus SelectedEntityChanged() override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus ViewPortMouseUp(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) override;
    PlgFrkStatus ViewPortMouseMove(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) override;
    PlgFrkStatus ViewPortPaint(int16_t, int32_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus PluginName(QString* name) override;
    PlgFrkStatus ToolbarMenuCaption(QString* caption) override;
    PlgFrkStatus WantsViewPortEvents(bool* wants) override;
    PlgFrkStatus RootGroupHandle(int32_t handle) override;
    PlgFrkStatus PluginVersion(int32_t* version) override;
    PlgFrkStatus PluginIndex(int32_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus UserLCIDChanged(int32_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus KeyPress(int16_t, int16_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus SupportsImport(bool* supports) override;
    PlgFrkStatus SupportsExport(bool* supports) override;
    PlgFrkStatus Import(int32_t* result) override;
    PlgFrkStatus Export(int32_t* result) override;
    PlgFrkStatus ToolbarFrame(QWidget** frame) override;
    PlgFrkStatus ResetToolbarFrame() override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus ToolbarFlag29(int32_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus ToolbarBandIndex(int32_t* index) override;
    PlgFrkStatus ToolbarBandIndex(int32_t) override { return PlgFrkStatus::Ok(); }
    PlgFrkStatus ToolbarFrameIndex(int32_t* index) override;
    PlgFrkStatus ToolbarFrameIndex(int32_t) override { return PlgFrkStatus::Ok(); }

private:
    // The group to export: the selected one, else the root group.
    int32_t GroupToExport() const;

    IZULtoPlgFrk* host_ = nullptr;
    int32_t root_ = 0;
};
