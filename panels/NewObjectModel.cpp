/*
 * Describes the kinds of object that can be created and checks the values entered for them. A kind
 * is found from a text or name, and Choose then loads its starting dimensions and segment counts
 * from kKinds. Refusal later tests the current values, limited to those that kPassed says the kind
 * hands on, and returns the message for the first bad one, or nothing. TypedRefusal supplies
 * messages for a single field outside its limits. Both tables are indexed by the kind's number, so
 * their rows must stay in the same order.
 */
#include "panels/NewObjectModel.h"

#include "app/LocaleResources.h"

#include <cmath>

namespace {

using C = NewObjectModel::Control;

// The refusals' texts, naming the field by its caption.
constexpr int32_t kStrNotPositive = 729, kStrBelowMinimum = 730, kStrAboveMaximum = 964;

// Per kind: its text, then for spinners 0, 1 and 2 the dimension and the segment controls (shown,
// caption entry, starting value), then the segment minimums.
const std::array<NewObjectModel::KindTable, NewObjectModel::KindCount> kKinds = {{
    {32,
     {C{false, 113, 0}, C{true, 114, 100}, C{true, 115, 100}},
     {C{false, 141, 0}, C{true, 142, 1}, C{true, 143, 1}},
     {1, 1, 1}},
    {84,
     {C{true, 113, 100}, C{true, 114, 100}, C{true, 115, 100}},
     {C{true, 141, 1}, C{true, 142, 1}, C{true, 143, 1}},
     {1, 1, 1}},
    {33,
     {C{false, 113, 0}, C{false, 114, 0}, C{true, 144, 100}},
     {C{true, 149, 9}, C{false, 142, 0}, C{false, 143, 0}},
     {1, 1, 1}},
    {85,
     {C{false, 113, 0}, C{true, 144, 100}, C{true, 115, 200}},
     {C{false, 145, 0}, C{true, 146, 10}, C{true, 143, 1}},
     {1, 3, 1}},
    {34,
     {C{false, 113, 0}, C{true, 144, 100}, C{true, 115, 300}},
     {C{false, 145, 0}, C{true, 146, 10}, C{true, 143, 1}},
     {1, 3, 1}},
    {35,
     {C{false, 113, 0}, C{true, 147, 200}, C{true, 148, 60}},
     {C{true, 149, 10}, C{true, 146, 8}, C{false, 143, 0}},
     {3, 3, 1}},
}};

// Which values each kind hands its generator: dimension and segment indexes.
struct Passed {
    // Limits the checks in Refusal. A value not handed on may hold anything, such as the 0 that
    // hidden fields start with.
    std::array<bool, 3> dims;
    std::array<bool, 3> segs;
};
// These flags equal the shown flags in kKinds for all six kinds, so a refusal names a field that
// is on display. Change the two tables together.
const std::array<Passed, NewObjectModel::KindCount> kPassed = {{
    {{false, true, true}, {false, true, true}},   // plane
    {{true, true, true}, {true, true, true}},     // box
    {{false, false, true}, {true, false, false}}, // sphere
    {{false, true, true}, {false, true, true}},   // cone: cap segments shape nothing
    {{false, true, true}, {false, true, true}},   // cylinder
    {{false, true, true}, {true, true, false}},   // torus
}};

} // namespace

const NewObjectModel::KindTable& NewObjectModel::Table(Kind kind) {
    // at() throws std::out_of_range for a kind outside the table instead of reading past it.
    return kKinds.at(static_cast<size_t>(kind));
}

std::optional<NewObjectModel::Kind> NewObjectModel::KindOfText(const QString& text) {
    for (int k = 0; k < KindCount; ++k)
        if (gStr[static_cast<size_t>(kKinds[static_cast<size_t>(k)].text)].compare(text,
                                                                                   Qt::CaseInsensitive) == 0)
            return static_cast<Kind>(k);
    return std::nullopt;
}

std::optional<NewObjectModel::Kind> NewObjectModel::KindOfName(const QString& name) {
    // Same order as the rows of kKinds, because the index found becomes the kind: "torus" matches
    // entry 5 whatever its case. These fixed names are tried before the localized texts, so they
    // work in any language.
    static const std::array<QLatin1String, KindCount> kNames = {
        QLatin1String("Plane"), QLatin1String("Box"),      QLatin1String("Sphere"),
        QLatin1String("Cone"),  QLatin1String("Cylinder"), QLatin1String("Torus")};
    for (int k = 0; k < KindCount; ++k)
        if (name.compare(kNames[static_cast<size_t>(k)], Qt::CaseInsensitive) == 0)
            return static_cast<Kind>(k);
    return KindOfText(name);
}

// Overwrites all six values, so earlier entries are lost. The cone, for example, starts with
// dimensions 0, 100, 200 and segments 0, 10, 1.
void NewObjectModel::Choose(Kind kind) {
    kind_ = kind;
    const KindTable& t = Table(kind);
    for (size_t i = 0; i < 3; ++i) {
        dims_[i] = t.dims[i].value;
        segs_[i] = static_cast<int32_t>(t.segs[i].value);
    }
}

std::optional<QString> NewObjectModel::Refusal() const {
    const KindTable& t = Table(kind_);
    const Passed& p = kPassed.at(static_cast<size_t>(kind_));
    // Dimensions are checked before segments. The isfinite test refuses NaN and infinity along
    // with zero and negative numbers.
    for (size_t i = 0; i < 3; ++i)
        if (p.dims[i] && !(std::isfinite(dims_[i]) && dims_[i] > 0))
            return GetLocaleString(kStrNotPositive).arg(gStr[static_cast<size_t>(t.dims[i].caption)]);
    // A cone with segments 0, 2, 1 is refused for its second count, since 2 is below the minimum
    // of 3, while the 0 is skipped as not handed on. Upper limits are not tested here.
    for (size_t i = 0; i < 3; ++i)
        if (p.segs[i] && segs_[i] < t.segsMin[i])
            return GetLocaleString(kStrBelowMinimum)
                .arg(gStr[static_cast<size_t>(t.segs[i].caption)])
                .arg(t.segsMin[i]);
    return std::nullopt;
}

QString NewObjectModel::TypedRefusal(bool dimension, int index, bool belowMinimum) const {
    const KindTable& t = Table(kind_);
    const auto i = static_cast<size_t>(index);
    // index must be 0 to 2; at() throws for anything else.
    const QString caption =
        gStr[static_cast<size_t>(dimension ? t.dims.at(i).caption : t.segs.at(i).caption)];
    // Passing both texts to one arg call fills the places in a single step, so a percent sign in
    // the caption is not taken for a place marker.
    if (!belowMinimum)
        return GetLocaleString(kStrAboveMaximum)
            .arg(caption, dimension ? QString::number(kDimMax, 'f', 0) : QString::number(kSegsMax));
    // Dimensions have no minimum table; their lower limit is being positive, hence the different
    // text without a number.
    return dimension ? GetLocaleString(kStrNotPositive).arg(caption)
                     : GetLocaleString(kStrBelowMinimum).arg(caption).arg(t.segsMin.at(i));
}
