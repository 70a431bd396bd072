#pragma once

#include "undo/UndoRecord.h"

// The record of a bevel (action code 18): only the gesture's total scale. Undo and Redo scale
// the polygons selected at that moment about their present centre, by the reciprocal of the
// amount and by the amount. An amount below the smallest bevel factor is taken as that factor,
// so no replay scales by an infinite or a zero factor.
class ActionBevel : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetBevelAmount(double amount) { amount_ = amount; }
    double BevelAmount() const { return amount_; }

private:
    double amount_ = 1.0;
};
