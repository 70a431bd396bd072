#pragma once

#include "plgfrk/PlgFrkPlugin.h"

// A file-format plug-in: File > Export > "Group Text" writes the selected group (the whole world
// when no group is selected) to a group text file (FORMAT.md); File > Import > "Group Text" reads
// one back into a new group.
class GroupText final : public PlgFrkPlugin {
public:
    GroupText();

    // The operations it uses; the base class answers the others.
    PlgFrkStatus SupportsImport(bool* supports) override;
    PlgFrkStatus SupportsExport(bool* supports) override;
    PlgFrkStatus Import(int32_t* result) override;
    PlgFrkStatus Export(int32_t* result) override;

private:
    // The group to export: the selected one, else the root group.
    int32_t GroupToExport() const;
};
