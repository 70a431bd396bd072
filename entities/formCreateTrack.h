#pragma once

// Stand-in for the new-track dialog: its custom-track flag and its Ok handler.
class formCreateTrack {
public:
    static formCreateTrack& Instance();
    void cmdOk_Click() {}
    bool CustomMode = false;
};
