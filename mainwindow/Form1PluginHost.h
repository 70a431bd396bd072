#pragma once

#include "plugins/PluginHost.h"

class Form1;

// The host interface that every plug-in receives through SetHost: the editor's services, which
// reach the main window through its PluginWindowHost side, and the engine's functions.
// Operations not provided answer PlgFrkStatus::NotAvailable.
class Form1PluginHost final : public PluginHost {
public:
    explicit Form1PluginHost(Form1& form);
    ~Form1PluginHost() = default;
    Form1PluginHost(const Form1PluginHost&) = delete;
    Form1PluginHost& operator=(const Form1PluginHost&) = delete;

    Form1& Form() const { return form_; }

private:
    Form1& form_;
};
