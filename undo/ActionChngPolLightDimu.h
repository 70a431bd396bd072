#pragma once

#include "undo/PolValueRecord.h"

#include <cstdint>

namespace polvalue {
double ReadLightDimu(int32_t polygon);
} // namespace polvalue

// The record of a light-diminution change of the selected polygons (action code 33). Undo gives
// each polygon its own former value, Redo the new value to all; the panel's spinner then shows
// what the selection has.
class ActionChngPolLightDimu
    : public PolValueRecord<double, polvalue::ReadLightDimu, Document::PolygonProperty::LightDiminution> {
public:
    void Undo() override;
    void Redo() override;

    void SetPrevLightDimu(double value) { prev_ = value; }
    void SetnewLightDimu(double value) { new_ = value; }

private:
    double prev_ = 0.0;
    double new_ = 0.0;
};
