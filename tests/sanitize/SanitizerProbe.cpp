// Commits one fault of the kind its argument names, so that the sanitizer build's tests can show
// that every kind of report ends the process with a failure: a check that reported and went on
// would let a faulty test pass. Built and run only in that build; each run is expected to fail.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual int Corners() const { return 0; }
};
struct Square : Shape {
    int Corners() const override { return 4; }
};
struct Circle : Shape {};

// Values the compiler cannot see through, so that each fault happens when the program runs.
volatile int gSmall = 1;
void* volatile gNull = nullptr;

} // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    const int one = gSmall;
    if (kind == "null-argument") {
        char to[4] = {};
        std::memcpy(to, gNull, static_cast<size_t>(one - 1));
        return to[0];
    }
    if (kind == "signed-overflow") {
        int big = INT_MAX - 1 + one;
        big += one;
        return big == 0 ? 1 : 0;
    }
    if (kind == "shift") {
        const int by = 31 + one;
        return (one << by) == 7 ? 1 : 0;
    }
    if (kind == "bad-cast") {
        std::unique_ptr<Shape> shape = one ? std::unique_ptr<Shape>(new Circle) : std::make_unique<Square>();
        return static_cast<Square*>(shape.get())->Corners() == 99 ? 1 : 0;
    }
    if (kind == "heap-overflow") {
        std::vector<int> values(4 + static_cast<size_t>(one - 1));
        return values.data()[4 * one] == 12345 ? 1 : 0;
    }
    if (kind == "use-after-free") {
        auto* value = new int(one);
        delete value;
        return *value == 12345 ? 1 : 0;
    }
    if (kind == "leak") {
        static void* volatile kept;
        kept = std::malloc(64 * static_cast<size_t>(one));
        kept = nullptr;
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s null-argument|signed-overflow|shift|bad-cast|heap-overflow|"
                 "use-after-free|leak\n",
                 argv[0]);
    return 2;
}
