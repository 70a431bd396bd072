#pragma once

#include "math/AppError.h"
#include "plgfrk/PlgFrkGuard.h"

// Calls one operation of a plug-in through the framework's edge: a failure status, or an
// exception the plug-in let out, is raised as an AppError with the status's number, description
// and source.
template <class Body> void CallPlugin(const QString& operation, Body&& body) {
    const PlgFrkStatus status = PlgFrkGuarded(operation, std::forward<Body>(body));
    if (status.Failed())
        throw AppError(status.Number, status.Description,
                       status.Source.isEmpty() ? kDefaultErrSource : status.Source);
}
