#pragma once

#include "plgfrk/PlgFrkStatus.h"

#include <QString>
#include <gtest/gtest.h>

// A pass-through that refused an array: error 9, before the engine is called, traced to the
// method.
inline void ExpectRefused(const PlgFrkStatus& status, const char* method) {
    EXPECT_EQ(status.Number, 9) << method;
    EXPECT_EQ(status.Description, QStringLiteral("Subscript out of range"));
    EXPECT_EQ(status.Source, QLatin1String(method));
}
