// A shared library that exports no plug-in factory.
extern "C" __attribute__((visibility("default"))) int NotAPluginAnswer() {
    return 42;
}
