// A driver library that speaks another ABI version: the engine must refuse it by name.
#include "xbase/NsxAbi.h"

namespace {
NSXENTRIES gEntries{};
}

extern "C" __attribute__((visibility("default"))) uint16_t LoadFuncTable(const NSXCALLBACKS*) {
    return 1;
}

extern "C" __attribute__((visibility("default"))) const NSXENTRIES* GetFuncTable(void) {
    gEntries.version = NSX_ABI_VERSION + 1;
    gEntries.size = sizeof(NSXENTRIES);
    return &gEntries;
}
