#pragma once

// The one entry point of a language component.
//
// A language component is a shared library "Locale Resources/Sat<id>.so" in the program
// folder, <id> being the language id in decimal digits (Sat407.so for language 407). It
// answers the string ids of the built-in table with texts in its own language.
//
// int32_t Sat_GetResourceString(int32_t id, char* buffer, int32_t size)
//   Writes the UTF-8 text of string id into buffer, cut to size - 1 bytes and always ended by
//   a NUL when size > 0; buffer may be null when size is 0. Returns the full length of the text
//   in bytes, without the NUL, so a return of size or more means the text was cut and the
//   caller should ask again with a larger buffer. Returns -1 when the component has no text
//   for id. Must not keep buffer after returning.
//
// int32_t Sat_GetLocaleName(char* buffer, int32_t size)   (optional)
//   Writes the BCP 47 name of the component's language and country ("de-DE") by the same
//   buffer rules and returns its full length. The language list names the component by it.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SAT_GET_RESOURCE_STRING_NAME "Sat_GetResourceString"
#define SAT_GET_LOCALE_NAME_NAME "Sat_GetLocaleName"

typedef int32_t (*SatGetResourceStringFn)(int32_t id, char* buffer, int32_t size);
typedef int32_t (*SatGetLocaleNameFn)(char* buffer, int32_t size);

__attribute__((visibility("default"))) int32_t Sat_GetResourceString(int32_t id, char* buffer, int32_t size);
__attribute__((visibility("default"))) int32_t Sat_GetLocaleName(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
