#pragma once

#include "plgfrk/PlgFrkMainWindow.h"
#include "plugins/PluginHost.h"

class Form1;

// The host interface that each plug-in receives through SetHost, one per plug-in: the editor's
// services, which reach the main window through its PluginWindowHost side, and the engine's
// functions.
// Operations not provided answer PlgFrkStatus::NotAvailable. Through its main-window side a
// plug-in reaches the main window itself, whose own public operations it calls by name.
class Form1PluginHost final : public PluginHost, public PlgFrkMainWindowSide {
public:
    Form1PluginHost(Form1& form, int32_t pluginIndex);
    ~Form1PluginHost() = default;
    Form1PluginHost(const Form1PluginHost&) = delete;
    Form1PluginHost& operator=(const Form1PluginHost&) = delete;

    Form1& Form() const { return form_; }
    QObject* MainWindowObject() const override;

private:
    Form1& form_;
};
