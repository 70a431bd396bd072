/*
 * Stacks two small arrow buttons and turns their clicks into Clicked(1) and Clicked(-1); the
 * number itself is kept by the owner.
 */
#include "transform/CounterSpinner.h"

#include <QToolButton>
#include <QVBoxLayout>

CounterSpinner::CounterSpinner(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        // Holding an arrow down keeps emitting clicked, one count each time.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        column->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { emit Clicked(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Clicked(-1); });
}
