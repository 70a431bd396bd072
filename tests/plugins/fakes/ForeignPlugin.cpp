// A library with the plug-in entries of a build that does not fit this editor: its interface
// layout (FOREIGN_LAYOUT) and the Qt version it reports (FOREIGN_QT, none when undefined) come
// from its build. Its factory makes no plug-in, so a log that names the factory shows that the
// checks let it through.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t PlgFrkLayoutVersion() {
    return FOREIGN_LAYOUT;
}
#ifdef FOREIGN_QT
extern "C" __attribute__((visibility("default"))) int32_t PlgFrkQtVersion() {
    return FOREIGN_QT;
}
#endif
extern "C" __attribute__((visibility("default"))) void* PlgFrkCreatePlugin() {
    return nullptr;
}
