// A driver library that keeps no index: it notes the order entries the engine calls, with
// the record images it sees, so tests can check the engine's side of key maintenance.
#include "xbase/NsxAbi.h"

#include <cstdio>
#include <cstring>

namespace {

struct Call {
    char kind;      // 'A' order list add, 'C' clear, 'W' record written, 'M' mark, 'R' rebuild
    uint32_t recno; // 'M' and 'R': the record count in the table file's header
    uint16_t appended;
    uint16_t sharing;
    uint8_t saved[64];
    uint8_t current[64];
    uint8_t inFile[64];
};

const NSXCALLBACKS* gEngine = nullptr;
NSXENTRIES gEntries{};
Call gCalls[256];
int gCallCount = 0;

Call& Note(char kind, WORKAREA* wa) {
    Call& call = gCalls[gCallCount < 255 ? gCallCount++ : 255];
    std::memset(&call, 0, sizeof call);
    call.kind = kind;
    call.sharing = wa->sharing;
    return call;
}

uint16_t OrderListAdd(WORKAREA* wa, DBORDERINFO* info) {
    Note('A', wa);
    wa->orders = static_cast<void**>(gEngine->Alloc(sizeof(void*)));
    wa->orders[0] = gEngine->Alloc(1);
    wa->orderCount = 1;
    wa->orderCapacity = 1;
    info->item[2].value.number = 1;
    return 1;
}

uint16_t OrderListClear(WORKAREA* wa) {
    Note('C', wa);
    if (wa->orders != nullptr) {
        gEngine->Free(wa->orders[0]);
        gEngine->Free(wa->orders);
    }
    wa->orders = nullptr;
    wa->orderCount = 0;
    wa->orderCapacity = 0;
    return 1;
}

uint16_t RecordWritten(WORKAREA* wa, uint32_t recno, uint16_t appended) {
    Call& call = Note('W', wa);
    call.recno = recno;
    call.appended = appended;
    const uint16_t length = wa->recordLength < 64 ? wa->recordLength : 64;
    std::memcpy(call.saved, wa->savedRecord, length);
    std::memcpy(call.current, wa->record, length);
    uint8_t block[1024];
    if (wa->recordLength <= sizeof block &&
        gEngine->TableReadBlock(wa, recno, block, wa->recordLength) == 1) {
        std::memcpy(call.inFile, block, length);
    }
    return 1;
}

// The record count that the table file's header holds now (the file is read past the
// engine, which may have the table locked).
uint32_t CountInFile(const WORKAREA* wa) {
    uint8_t header[8] = {};
    if (FILE* file = std::fopen(wa->tablePath, "rb")) {
        if (std::fread(header, 1, sizeof header, file) != sizeof header) {
            std::memset(header, 0, sizeof header);
        }
        std::fclose(file);
    }
    return uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
           uint32_t(header[7]) << 24;
}

uint16_t OrderListMarkRebuild(WORKAREA* wa) {
    Note('M', wa).recno = CountInFile(wa);
    return 1;
}

uint16_t OrderListRebuild(WORKAREA* wa) {
    Note('R', wa).recno = CountInFile(wa);
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint16_t
LoadFuncTable(const NSXCALLBACKS* callbacks) {
    gEngine = callbacks;
    return 1;
}

extern "C" __attribute__((visibility("default"))) const NSXENTRIES* GetFuncTable(void) {
    gEntries.version = NSX_ABI_VERSION;
    gEntries.size = sizeof(NSXENTRIES);
    gEntries.dbfOrderListAdd = OrderListAdd;
    gEntries.dbfOrderListClear = OrderListClear;
    gEntries.dbfRecordWritten = RecordWritten;
    gEntries.dbfOrderListMarkRebuild = OrderListMarkRebuild;
    gEntries.dbfOrderListRebuild = OrderListRebuild;
    return &gEntries;
}

// The calls noted so far; `reset` forgets them.
extern "C" __attribute__((visibility("default"))) int RecordingDriverCalls(const void** calls,
                                                                           int reset) {
    const int count = gCallCount;
    *calls = gCalls;
    if (reset != 0) {
        gCallCount = 0;
    }
    return count;
}
