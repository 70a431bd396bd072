#pragma once

#include "undo/PolValueRecord.h"

#include <cstdint>

namespace polvalue {
bool ReadRotated(int32_t polygon);
void WriteRotated(int32_t polygon, bool rotated);
} // namespace polvalue

// The record of a click on the polygon panel's rotated box (action code 32). The box's state
// before the click is kept; Undo gives each polygon its own former flag and ticks the box as it
// was, Redo sets the opposite of that state on all polygons and on the box. An entry without
// polygons only sets the box.
class ActionChngPolRotatedProp : public PolValueRecord<bool, polvalue::ReadRotated, polvalue::WriteRotated> {
public:
    void Undo() override;
    void Redo() override;

    void SetPrevRotatedFlag(bool flag) { prev_ = flag; }
    bool PrevRotatedFlag() const { return prev_; }

private:
    bool prev_ = false;
};
