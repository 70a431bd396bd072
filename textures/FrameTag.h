#pragma once

#include <QString>
#include <cstdint>

// The text record every frame node of the animation editor carries: the bitmap reference (the
// text handed to the engine's bitmap load), the frame time and the transparent colour, each
// field followed by the separator character 1. The colour is red + 256 * green + 65536 * blue;
// a negative value stands for no transparent colour.
namespace FrameTag {

inline constexpr QChar kSeparator = QChar(1);
// What an inserted frame starts with, and what a loaded frame without transparency holds.
inline constexpr int32_t kDefaultTime = 10;
inline constexpr int32_t kNoColour = -1;
inline constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000F);

QString Make(const QString& mapName, const QString& time, const QString& colour);

// The readers take the text up to the separator that ends their field, or to the text's end
// when it is missing (a direction root's empty record reads as empty fields). The numbers raise
// a type mismatch for a field that is not numeric and an overflow outside 32 bits; fractions
// round half to even.
QString ExtractFrmMapName(const QString& tag);
int32_t ExtractTime(const QString& tag);
int32_t ExtractTrnsIndxClr(const QString& tag);

// The record with one field replaced: the time and colour texts as given, the other numeric
// field rewritten in its whole-number form.
QString SetFrmTime(const QString& time, const QString& tag);
QString SetFrmTrnsIndxClr(const QString& colour, const QString& tag);
QString SetFrmMapName(const QString& name, const QString& tag);

// A number's text as the record reads it: whole, half to even; errors as the readers raise.
int32_t ToWhole(const QString& text);
// Whether text is a number ToWhole would read (overflow aside).
bool IsNumeric(const QString& text);

} // namespace FrameTag
