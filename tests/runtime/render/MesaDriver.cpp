// Mesa's software GL driver makes one-time allocations that it never frees and unloads itself at
// exit, so the leak checker sees them without a name. The renderer tests keep the driver loaded
// (its frames then carry its name) and tell the leak checker about those allocations.
#include <dlfcn.h>

#include "RenderFixture.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libgallium\n";
}

namespace lt::test {

void pinMesaDriver() {
    static const bool pinned = [] {
        for (const char* lib : {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            if (dlopen(lib, RTLD_NOW | RTLD_NODELETE)) return true;
        return false;
    }();
    (void)pinned;
}

}  // namespace lt::test
