// A library that a test plug-in needs (fakes/NeedsALibrary.cpp).
extern "C" __attribute__((visibility("default"))) int OrvaneTestNeededAnswer() {
    return 42;
}
