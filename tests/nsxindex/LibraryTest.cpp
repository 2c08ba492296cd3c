// The driver library as the engine loads it: only its two entry functions are visible, and
// its entry table carries every slot the engine calls.
#include "xbase/NsxAbi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Opens the driver library at NSXDRV_SAN_PATH with RTLD_LOCAL. It checks that only the two entry
// functions resolve, and that the entry table matches this ABI version and size with the engine's
// slots filled. It also checks that loading refuses a mismatched or null callback table.
TEST(NsxLibrary, ExportsOnlyItsTwoEntryFunctions) {
    // RTLD_NOW binds every symbol at open, so an unresolved reference fails here rather than at a
    // later call.
    void* library = dlopen(NSXDRV_SAN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto load = reinterpret_cast<NsxLoadFuncTableFn>(dlsym(library, "LoadFuncTable"));
    auto get = reinterpret_cast<NsxGetFuncTableFn>(dlsym(library, "GetFuncTable"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(get, nullptr);
    // Internal functions and the global must not be exported; dlsym returning null shows they are
    // hidden.
    for (const char* inner : {"_Z8NsxGoTopP6NSXTAG", "_Z7NsxSeekP6NSXTAGPKhti", "g_engine"})
        EXPECT_EQ(dlsym(library, inner), nullptr) << inner;

    const NSXENTRIES* entries = get();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->version, NSX_ABI_VERSION);
    // The size check catches a table laid out from a different NSXENTRIES definition.
    EXPECT_EQ(entries->size, sizeof(NSXENTRIES));
    EXPECT_NE(entries->dbfSeek, nullptr);
    EXPECT_NE(entries->dbfOrderListAdd, nullptr);
    EXPECT_NE(entries->dbfOrderListClear, nullptr);
    EXPECT_NE(entries->dbfOrderListDelete, nullptr);
    EXPECT_NE(entries->dbfOrderListFocus, nullptr);
    EXPECT_NE(entries->dbfOrderListRebuild, nullptr);
    EXPECT_NE(entries->dbfOrderCreate, nullptr);
    EXPECT_NE(entries->dbfOrderInfo, nullptr);
    EXPECT_NE(entries->dbfGoTop, nullptr);
    EXPECT_NE(entries->dbfGoBottom, nullptr);
    EXPECT_NE(entries->dbfSkip, nullptr);
    EXPECT_NE(entries->dbfGoToRecordKey, nullptr);
    EXPECT_NE(entries->dbfRecordWritten, nullptr);
    EXPECT_NE(entries->NsxCustomKeyAddDrop, nullptr);
    // Every pointer in slot7_45 must stay null.
    for (void* unused : entries->slot7_45)
        EXPECT_EQ(unused, nullptr);

    // A callback table of another version is refused.
    NSXCALLBACKS other{};
    other.version = NSX_ABI_VERSION + 1;
    other.size = sizeof other;
    // A version one above NSX_ABI_VERSION returns 0, as does a null table.
    EXPECT_EQ(load(&other), 0);
    EXPECT_EQ(load(nullptr), 0);
    dlclose(library);
}

} // namespace
