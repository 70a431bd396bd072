#pragma once

#include "plgfrk/PlgFrk.h"

#include <QString>
#include <cstdint>
#include <utility>

// A plug-in's base: every operation of IPlgFrktoZUL with its default answer, so that a plug-in
// overrides only the operations it uses. It keeps what the editor tells it (the host, the root
// group, the plug-in's index, its band and holder) for the plug-in to read.
//
//     class Counter final : public PlgFrkPlugin {
//     public:
//         Counter() : PlgFrkPlugin(QStringLiteral("Counter"), PluginKindFileFormat) {}
//         PlgFrkStatus SupportsExport(bool* supports) override { *supports = true; return Ok(); }
//         PlgFrkStatus Export(int32_t* result) override;   // uses Host() and RootGroup()
//     };
//     PLGFRK_EXPORT_PLUGIN(Counter)
//
// The defaults: PluginName the name given, ToolbarMenuCaption the same name, PluginType the kind
// given, PluginVersion 12 (accepted by this editor); no import or export entries, no tool bar, no
// viewport events (the mouse handlers answer "not handled"); every notice, Undo, Redo, Import
// and Export succeed and do nothing. Overriding one of the two ToolbarBandIndex or
// ToolbarFrameIndex operations hides the other from calls on your class: override both, or add
// `using PlgFrkPlugin::ToolbarBandIndex;`.
class PlgFrkPlugin : public IPlgFrktoZUL {
public:
    PlgFrkStatus WorldChanged() override { return Ok(); }
    PlgFrkStatus SetHost(IZULtoPlgFrk* host) override {
        host_ = host;
        return Ok();
    }
    PlgFrkStatus PluginType(int32_t* kind) override {
        *kind = kind_;
        return Ok();
    }
    PlgFrkStatus Undo() override { return Ok(); }
    PlgFrkStatus Redo() override { return Ok(); }
    PlgFrkStatus SelectedEntityChanged() override { return Ok(); }
    PlgFrkStatus ViewPortMouseUp(int16_t& /*index*/, int16_t& /*button*/, int16_t& /*shift*/, float& /*x*/,
                                 float& /*y*/, bool* handled) override {
        *handled = false;
        return Ok();
    }
    PlgFrkStatus ViewPortMouseMove(int16_t& /*index*/, int16_t& /*button*/, int16_t& /*shift*/, float& /*x*/,
                                   float& /*y*/, bool* handled) override {
        *handled = false;
        return Ok();
    }
    PlgFrkStatus ViewPortPaint(int16_t /*index*/, int32_t /*dc*/) override { return Ok(); }
    PlgFrkStatus PluginName(QString* name) override {
        *name = name_;
        return Ok();
    }
    PlgFrkStatus ToolbarMenuCaption(QString* caption) override {
        *caption = name_;
        return Ok();
    }
    PlgFrkStatus WantsViewPortEvents(bool* wants) override {
        *wants = false;
        return Ok();
    }
    PlgFrkStatus RootGroupHandle(int32_t handle) override {
        rootGroup_ = handle;
        return Ok();
    }
    PlgFrkStatus PluginVersion(int32_t* version) override {
        *version = kAcceptedVersion;
        return Ok();
    }
    PlgFrkStatus PluginIndex(int32_t index) override {
        index_ = index;
        return Ok();
    }
    PlgFrkStatus UserLCIDChanged(int32_t /*lcid*/) override { return Ok(); }
    PlgFrkStatus KeyPress(int16_t /*keyCode*/, int16_t /*shift*/) override { return Ok(); }
    PlgFrkStatus SupportsImport(bool* supports) override {
        *supports = false;
        return Ok();
    }
    PlgFrkStatus SupportsExport(bool* supports) override {
        *supports = false;
        return Ok();
    }
    PlgFrkStatus Import(int32_t* result) override {
        *result = 0;
        return Ok();
    }
    PlgFrkStatus Export(int32_t* result) override {
        *result = 0;
        return Ok();
    }
    PlgFrkStatus ToolbarFrame(QWidget** frame) override {
        *frame = nullptr;
        return Ok();
    }
    PlgFrkStatus ResetToolbarFrame() override { return Ok(); }
    PlgFrkStatus ToolbarFlag29(int32_t /*value*/) override { return Ok(); }
    PlgFrkStatus ToolbarBandIndex(int32_t* index) override {
        *index = bandIndex_;
        return Ok();
    }
    PlgFrkStatus ToolbarBandIndex(int32_t index) override {
        bandIndex_ = index;
        return Ok();
    }
    PlgFrkStatus ToolbarFrameIndex(int32_t* index) override {
        *index = frameIndex_;
        return Ok();
    }
    PlgFrkStatus ToolbarFrameIndex(int32_t index) override {
        frameIndex_ = index;
        return Ok();
    }

protected:
    // The version PluginVersion answers: this editor's version rule accepts it.
    static constexpr int32_t kAcceptedVersion = 12;

    // name: the plug-in's display name and identity; kind: a PluginKind.
    PlgFrkPlugin(QString name, int32_t kind) : name_(std::move(name)), kind_(kind) {}

    static PlgFrkStatus Ok() { return PlgFrkStatus::Ok(); }

    // The editor's host, null before SetHost.
    IZULtoPlgFrk* Host() const { return host_; }
    // The world's root group, 0 while there is no world.
    int32_t RootGroup() const { return rootGroup_; }
    // The plug-in's index in the editor's table: what AddPluginAction takes.
    int32_t Index() const { return index_; }
    const QString& Name() const { return name_; }

private:
    QString name_;
    int32_t kind_ = PluginKindFileFormat;
    IZULtoPlgFrk* host_ = nullptr;
    int32_t rootGroup_ = 0;
    int32_t index_ = 0;
    int32_t bandIndex_ = 0;
    int32_t frameIndex_ = 0;
};
