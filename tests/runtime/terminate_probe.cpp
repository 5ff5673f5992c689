// Ends through std::terminate with an error in flight, as a program does when
// an error escapes a function that may not throw. The test reads what the
// terminate handler that the runtime puts in the C++ runtime's place prints.
#include <stdexcept>

#include "runtime/module.h"

namespace {

void Fail() { throw std::runtime_error("the probe's own error"); }

void MayNotThrow() noexcept { Fail(); }

}  // namespace

int main() {
    cl::SetErrorHandler(nullptr);  // the runtime's module, with its handler, is linked
    MayNotThrow();
    return 0;
}
