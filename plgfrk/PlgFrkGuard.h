#pragma once

#include "plgfrk/PlgFrkStatus.h"

#include <exception>

// The edge between the editor and a plug-in: every call across it goes through PlgFrkGuarded,
// so that an exception never leaves the side that threw it. An exception becomes a failure
// status (number PlgFrkStatus::kException, the exception's text as description, source as
// given); a status returned normally passes unchanged. Plug-ins may use it for their own entry
// points too (for example the slots of their tool bar buttons), where an exception must not
// reach the toolkit's event loop.
template <class Body> PlgFrkStatus PlgFrkGuarded(const QString& source, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        return PlgFrkStatus::Failure(PlgFrkStatus::kException, QString::fromLocal8Bit(e.what()), source);
    } catch (...) {
        return PlgFrkStatus::Failure(PlgFrkStatus::kException, QStringLiteral("Unknown exception"), source);
    }
}
