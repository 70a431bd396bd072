/*
 * kestrom.h - the C interface of the Kestrom real-time 3D engine.
 *
 * Every function is listed once, with its documentation, in the family tables under
 * kestrom/api/. This header turns each table entry into a declaration; the editor's engine
 * layer and the plug-in host turn the same entries into their forwarders, so the three can
 * never disagree. Conventions (handles, arrays, texts, failure values) are in README.md.
 */
#ifndef KESTROM_KESTROM_H
#define KESTROM_KESTROM_H

#include "kestrom/named_values.h"

#include <stdint.h>

#if defined(KESTROM_BUILDING)
#define KESTROM_API __attribute__((visibility("default")))
#else
#define KESTROM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define QOR_FN(ret, name, params, args) KESTROM_API ret name params;
#include "kestrom/api/all.inc"
#undef QOR_FN

#ifdef __cplusplus
}
#endif

#endif
