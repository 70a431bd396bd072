#include "app/UpDownCounter.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

namespace {

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// As tall as a one-line text box, so that the counter stands beside one as a spin box's arrows
// do; each arrow takes half.
QSize CounterSize() {
    static const int height = QLineEdit().sizeHint().height();
    return {std::max(16, height * 2 / 3), height};
}

} // namespace

UpDownCounter::UpDownCounter(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = ArrowButton(this, Qt::UpArrow, QStringLiteral("Up"));
    down_ = ArrowButton(this, Qt::DownArrow, QStringLiteral("Down"));
    const QSize size = CounterSize();
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(size.width(), size.height() / 2);
        b->setIconSize(QSize(size.width() / 2, size.height() / 4));
        layout->addWidget(b);
    }
    setFixedSize(size.width(), size.height() / 2 * 2);
    // A step is summed in 64 bits: a range may reach the ends of 32 bits.
    const auto step = [this](int64_t by) {
        SetValue(static_cast<int32_t>(std::clamp<int64_t>(int64_t{value_} + by, minimum_, maximum_)));
    };
    connect(up_, &QToolButton::clicked, this, [this, step] { step(increment_); });
    connect(down_, &QToolButton::clicked, this, [this, step] { step(-int64_t{increment_}); });
}

void UpDownCounter::SetValue(int32_t value) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    emit Change();
}

void UpDownCounter::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    SetValue(value_);
}
