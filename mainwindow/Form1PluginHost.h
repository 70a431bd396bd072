#pragma once

#include "plugins/PassThroughHost.h"

class Form1;

// The host interface that every plug-in receives through SetHost: the main window's services and
// the engine's functions. Operations not listed here answer PlgFrkStatus::NotAvailable.
class Form1PluginHost final : public PassThroughHost {
public:
    explicit Form1PluginHost(Form1& form) : form_(form) {}
    ~Form1PluginHost() = default;
    Form1PluginHost(const Form1PluginHost&) = delete;
    Form1PluginHost& operator=(const Form1PluginHost&) = delete;

    Form1& Form() const { return form_; }

private:
    Form1& form_;
};
