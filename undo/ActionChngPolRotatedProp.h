#pragma once

#include "undo/PolValueRecord.h"

#include <cstdint>

namespace polvalue {
bool ReadRotated(int32_t polygon);
} // namespace polvalue

// The record of a click on the polygon panel's rotated box (action code 32). The box's state
// before the click is kept; Undo gives each polygon its own former flag, Redo the opposite of
// that state to all; the box then shows what the selection has.
class ActionChngPolRotatedProp
    : public PolValueRecord<bool, polvalue::ReadRotated, Document::PolygonProperty::Rotated> {
public:
    void Undo() override;
    void Redo() override;

    void SetPrevRotatedFlag(bool flag) { prev_ = flag; }
    bool PrevRotatedFlag() const { return prev_; }

private:
    bool prev_ = false;
};
