#pragma once

#include "math/AppError.h"
#include "plgfrk/PlgFrkArray.h"
#include "plgfrk/PlgFrkStatus.h"
#include "plugins/PluginThread.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

// The host's side of an engine pass-through: what the generated bodies (PassThroughHost.cpp,
// made by plgfrk/GeneratePassThroughs.py) use around their one engine call. A pass-through
// has no error handler: a refused array or a text that cannot be copied ends the call with a
// failure status to the plug-in, and nothing is traced, logged or shown.

// The place where a pass-through writes its result, checked before anything else: a plug-in that
// passes none gets error 5, as from the host's own services, and the engine is not called.
template <class T> T& PassThroughResult(T* place) {
    if (!place)
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return *place;
}

// Raised by PassThroughElement0 for an array the engine must not be given.
struct PassThroughArrayRefused {};

// The address of element 0 of a plug-in's array, after checking that the array has exactly one
// dimension, that index 0 lies within its bounds and that, from element 0 on, it holds at least
// `count` elements (what the parameter's name states: the engine reads or writes that many).
// Anything else raises PassThroughArrayRefused, before the engine is called.
template <class T> T* PassThroughElement0(const PlgFrkArray<T>& array, int64_t count) {
    if (!array.data || array.dimensions != 1)
        throw PassThroughArrayRefused{};
    const int64_t lower = array.bounds[0].lower;
    const int64_t size = array.bounds[0].count;
    const int64_t fromZero = lower + size; // elements from index 0 to the upper bound
    if (lower > 0 || size <= 0 || fromZero < 1 || fromZero < count)
        throw PassThroughArrayRefused{};
    return array.data - lower;
}

// The number of elements of an array that holds `per` values for each of `units` (at least one,
// element 0).
inline int64_t PassThroughCount(int64_t per, int32_t units) {
    return units > 0 ? per * units : 1;
}

// The 8-bit copy of a plug-in's text that the engine gets; what the engine writes into it is
// the copy's only.
QByteArray PassThroughText(const QString& text);
// The 8-bit copy of a text out parameter: the plug-in's text, filled up with zero characters to
// the size the engine is told it may write (declaredSize) when that is larger. The engine writes
// up to declaredSize characters, its zero included; sizing the copy by the text alone would let a
// declared size larger than the text write past it.
QByteArray PassThroughTextOut(const QString& text, int32_t declaredSize);
// A text out parameter after the call: the whole copy, its length kept.
QString PassThroughTextBack(const QByteArray& copy);
// A text result: the engine writes it into the host's buffer (`char* buffer, int32_t size`,
// the engine's form of text results); a text that filled the buffer is asked for again with a
// larger one, so that long names come back whole.
QString PassThroughTextResult(const std::function<int32_t(char*, int32_t)>& engine);

// Runs one pass-through: the body's failures become the call's status (error 5 for a missing
// result place, error 9 "Subscript out of range" for a refused array, error 7 "Out of memory" for a text copy, an engine-layer error
// with its own number), with the method as source.
template <class Body> PlgFrkStatus PassThrough(const QString& method, Body&& body) noexcept {
    try {
        body();
        return PlgFrkStatus::Ok();
    } catch (const PassThroughArrayRefused&) {
        return PlgFrkStatus::Failure(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"),
                                     method);
    } catch (const std::bad_alloc&) {
        return PlgFrkStatus::Failure(errOutOfMemory, QStringLiteral("Out of memory"), method);
    } catch (const AppError& e) {
        return PlgFrkStatus::Failure(e.Number(), e.Description(), method);
    } catch (...) {
        return PlgFrkStatus::Failure(errInternal, QStringLiteral("Internal error"), method);
    }
}

// The pass-through of plug-in caller (its index, 0 for none): on another thread than the editor's
// it is refused (PluginThread.h) before anything of it runs; otherwise as above.
template <class Body> PlgFrkStatus PassThrough(int32_t caller, const QString& method, Body&& body) noexcept {
    if (!OnEditorThread())
        return RefuseCallFromOtherThread(caller, method);
    return PassThrough(method, std::forward<Body>(body));
}
