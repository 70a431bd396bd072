#pragma once

#include "undo/PolValueRecord.h"

#include <cstdint>

namespace polvalue {
int32_t ReadTranslucency(int32_t polygon);
} // namespace polvalue

// The record of a filter-glass (translucency code) change of the selected polygons (action code
// 34). Undo gives each polygon its own former code, Redo the new code to all; the panel then
// shows the first selected polygon's filter without that counting as an edit.
class ActionChngPolTranslucency
    : public PolValueRecord<int32_t, polvalue::ReadTranslucency, Document::PolygonProperty::Filter> {
public:
    void Undo() override;
    void Redo() override;

    void SetPrevTranslucency(int32_t code) { prev_ = code; }
    void SetnewTranslucency(int32_t code) { new_ = code; }
    int32_t PrevTranslucency() const { return prev_; }
    int32_t NewTranslucency() const { return new_; }

private:
    int32_t prev_ = 0;
    int32_t new_ = 0;
};
