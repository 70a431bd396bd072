/*
 * Converts the QString to UTF-8 and lets GoogleTest's std::string printer format it.
 */
#include "support/QtPrinters.h"

#include <QString>
#include <gtest/gtest-printers.h>
#include <ostream>

void PrintTo(const QString& text, std::ostream* os) {
    *os << ::testing::PrintToString(text.toStdString());
}
