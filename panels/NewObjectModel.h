#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The New Object panel's values, kept apart from its spinners: a spinner clamps what it is given
// to its bounds (the hidden cap-segments spinner gets 0 below its minimum of 1), and what reaches
// a generator must be what the panel holds, not what a spinner made of it.
class NewObjectModel {
public:
    // The six kinds in the order of the combo box.
    enum Kind { Plane, Box, Sphere, Cone, Cylinder, Torus, KindCount };

    // The fields' bounds: the smallest size the panel offers, and one far beyond any world; the
    // most segments a count takes (the least is the kind's minimum).
    static constexpr double kDimMin = 1e-31;
    static constexpr double kDimMax = 1e9;
    static constexpr int32_t kSegsMax = 1000;

    // One dimension or segment control of a kind: shown or hidden, its caption's message-table
    // entry and its starting value.
    struct Control {
        bool shown = false;
        int32_t caption = 0;
        double value = 0;
    };
    struct KindTable {
        int32_t text = 0; // the kind's message-table entry
        std::array<Control, 3> dims;
        std::array<Control, 3> segs;
        std::array<int32_t, 3> segsMin{};
    };
    static const KindTable& Table(Kind kind);
    // The kind whose message-table text equals text (no regard to case), if any.
    static std::optional<Kind> KindOfText(const QString& text);
    // The kind a command names: its fixed name ("Plane", "Box", "Sphere", "Cone", "Cylinder",
    // "Torus"), the same in every interface language, or else its text in the interface language;
    // no regard to case.
    static std::optional<Kind> KindOfName(const QString& name);

    // Chooses a kind and resets all six values to its starting values.
    void Choose(Kind kind);
    Kind CurrentKind() const { return kind_; }

    double Dim(int index) const { return dims_.at(static_cast<size_t>(index)); }
    int32_t Segs(int index) const { return segs_.at(static_cast<size_t>(index)); }
    void SetDim(int index, double value) { dims_.at(static_cast<size_t>(index)) = value; }
    void SetSegs(int index, int32_t value) { segs_.at(static_cast<size_t>(index)) = value; }

    // Why the current kind cannot be built from the values its generator takes: a dimension that
    // is not a positive number or a count below the kind's minimum, naming the field by its
    // caption; nothing when the values can be built.
    std::optional<QString> Refusal() const;
    // Why a number typed into a dimension field (else a segment field) of the current kind, below
    // its least value or else above its most, is refused, naming the field by its caption.
    QString TypedRefusal(bool dimension, int index, bool belowMinimum) const;

private:
    Kind kind_ = Box;
    std::array<double, 3> dims_{100, 100, 100};
    std::array<int32_t, 3> segs_{1, 1, 1};
};
