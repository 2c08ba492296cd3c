/*
 * The boundary between the table engine and its NSX index driver (libnsxdrv.so).
 *
 * A plain C ABI, 64-bit clean. The engine loads the driver with dlopen, calls
 * LoadFuncTable with its callback table and takes the driver's entry table from
 * GetFuncTable. Both sides check NSX_ABI_VERSION. The driver reaches tables, files,
 * locks, expressions, memory and the progress display only through the callbacks;
 * the engine reaches index files only through the entries.
 *
 * Every entry takes the work area first and returns a 16-bit truth value
 * (1 success, 0 failure). Errors are reported by number through RaiseError /
 * RaiseErrorText and never cross the boundary as C++ exceptions.
 */
#ifndef SORTILAN_XBASE_NSXABI_H
#define SORTILAN_XBASE_NSXABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NSX_ABI_VERSION 2u
#define NSX_PATH_MAX 256
#define NSX_ENTRY_SLOTS 80

/* Sharing state of a table's file in the file layer. */
enum NsxSharing {
    NSX_SHARE_EXCLUSIVE = 0,   /* opened for exclusive use: no index lock is taken */
    NSX_SHARE_LOCAL = 1,       /* shared on a local disk without byte-range locks */
    NSX_SHARE_LOCKED = 2       /* shared with byte-range locks (the engine's normal shared mode) */
};

/* File open modes of the file layer. */
enum NsxFileMode {
    NSX_FILE_READONLY = 0,
    NSX_FILE_SHARED = 1,       /* read/write, other processes may open it too */
    NSX_FILE_EXCLUSIVE = 2     /* read/write, no other process may open it */
};

/* Result of evaluating a compiled expression over a record. */
typedef struct NSXEXPRVALUE {
    char type;                 /* 'C' character, 'N' number, 'd' date (julian day), 'L' logical */
    uint16_t length;           /* width of a character result, 8 for N and d, 1 for L */
    double number;             /* N and d results; a blank date is day 0 */
    int16_t logical;           /* L results: non-zero for true */
    const uint8_t* text;       /* C results: `length` bytes, valid until the next evaluation */
} NSXEXPRVALUE;

/* One item of an order request; its value sits at offset 8. */
typedef struct DBITEM {
    uint32_t itemType;
    uint32_t reserved;
    union {
        const char* text;      /* index file or tag name (may be none) */
        int32_t number;        /* order number; -1 when an open fails */
    } value;
} DBITEM;

/* Order list add (first item: index file name), focus (first item: order number);
 * the third item receives the resulting order number. */
typedef struct DBORDERINFO {
    DBITEM item[3];
} DBORDERINFO;

typedef struct DBCONDINFO {
    const char* forText;       /* FOR condition, or none */
    uint16_t descending;
} DBCONDINFO;

#define NSX_CREATE_UNIQUE 0x0001u
#define NSX_CREATE_CUSTOM 0x0002u

typedef struct DBORDERCREATEINFO {
    DBCONDINFO* condition;     /* or none */
    const char* indexName;     /* or none: the production index */
    const char* tagName;
    uint16_t flags;            /* NSX_CREATE_UNIQUE, NSX_CREATE_CUSTOM */
    DBITEM result;             /* receives the new order number */
    DBITEM key;                /* key expression text */
} DBORDERCREATEINFO;

/* Seek value: text, as the engine passes it for seeks and scopes. */
typedef struct NSXVALUE {
    const char* text;
    uint16_t length;
} NSXVALUE;

/*
 * One open table. The engine owns and fills it; the driver reads the table part
 * and owns the order list.
 */
typedef struct _WORKAREA_ {
    /* Order list: tags by order number (orders[0] is order 1). Owned by the driver,
     * allocated with the engine's allocator. */
    void** orders;
    uint16_t orderCount;
    uint16_t orderCapacity;
    uint16_t controllingOrder;     /* order number of the controlling order, 0 = none */
    uint16_t hasProductionIndex;
    int16_t* orderNumberField;     /* read and written by order information 3, 8 and 9 */
    int16_t orderNumberStore;      /* where orderNumberField points unless the engine says else */

    /* Table record. */
    uint32_t recordCount;
    uint32_t recno;                /* current record number, 0 = none */
    uint16_t eof;
    uint16_t bof;
    uint16_t recordLength;         /* including the deletion flag byte */
    uint16_t fieldCount;
    uint8_t* record;               /* current record image (recordLength bytes) */
    uint8_t* savedRecord;          /* image of the record before the pending change */
    uint16_t recordIsNew;          /* the current record was appended and not yet keyed */
    uint16_t oem;                  /* table text is in the OEM code page */
    uint16_t readOnly;
    uint16_t sharing;              /* enum NsxSharing */
    const uint8_t* queryBitmap;    /* bit per record, most significant first; or none */
    uint32_t queryBitmapBytes;

    /* Scope values set on the controlling order (none when not set). */
    const char* scopeTop;
    const char* scopeBottom;

    char tablePath[NSX_PATH_MAX];  /* full path of the table file */
    void* engineTable;             /* the engine's own table record */

    /* Crash recovery. A shared append that was killed after its keys were committed but
     * before the table counted its record leaves that record's image at the next record's
     * place: the engine passes it here with the append that takes the place, and its keys
     * are removed first (or none). */
    const uint8_t* staleRecord;
    /* Set by the driver when an opened index file was left in the middle of a change by a
     * process that died: it may not agree with the table and must be rebuilt. */
    uint16_t indexSuspect;
} WORKAREA;

/*
 * Per-task record handed out by EngineTask: the engine's settings the driver reads,
 * and room for the driver's own per-operation state.
 */
typedef struct NSXTASK {
    uint16_t exact;                /* exact-match setting for compares */
    uint16_t lockTimeoutSeconds;   /* waiting lock time-out, at least 1 */
    uint16_t lockPrompt;           /* after the time-out: 1 raise 6240 and retry, 0 fail */
    uint16_t lockRetries;          /* bound on 6240 retries before the lock fails */
    void* progressWindow;          /* progress display, or none when none is wanted */
    uint16_t sharedPrefixHint;     /* left by the last leaf scan for the next entry coding */
    uint32_t lastScanRecno;        /* record number where the last leaf scan stopped */
    char tempDir[NSX_PATH_MAX];    /* folder for temporary files (the index build's sort file) */
    char customKeyText[NSX_PATH_MAX]; /* key text supplied by the caller for caller-key tags */
    void* lastOpenedIndex;         /* driver: the last index file opened by this task */
    void* driverState[4];          /* driver: build and sort state of the operation under way */
} NSXTASK;

/* Callbacks the engine hands to the driver. */
typedef struct NSXCALLBACKS {
    uint32_t version;              /* NSX_ABI_VERSION */
    uint32_t size;                 /* sizeof(NSXCALLBACKS) */

    /* Keys and memory. */
    int (*FindChar)(const char* text, int ch);
    /* Makes `key` sort just after every key that begins with its first `length` bytes
     * (trailing zero bytes of a character key are not significant); the undo restores the
     * exact bytes. */
    void (*SeekKeyAdjust)(uint8_t* key, uint16_t length, int isChar);
    void (*SeekKeyUndo)(uint8_t* key, uint16_t length, int isChar);
    /* Unsigned byte order over `length` bytes; `exact` has no effect over a fixed length. */
    int16_t (*CompareKeys)(const uint8_t* a, const uint8_t* b, uint16_t length, int oem,
                           int isChar, int exact);
    void* (*Alloc)(size_t size);   /* zero-filled, or none */
    void (*Free)(void* memory);
    NSXTASK* (*Task)(void);
    void (*RaiseError)(int error);
    void (*RaiseErrorText)(int error, const char* text);

    /* Files. Handles are non-negative; -1 is failure (the file layer raises its error). */
    /* Raises 1800 on failure; when the exact name is missing, the name is matched without
     * regard to case. */
    int64_t (*FileOpen)(const char* path, int mode);
    /* O_EXCL when exclusive; the new handle holds a shared presence lock. Raises 1600 on
     * failure, except for an exclusive create of a name that exists. */
    int64_t (*FileCreate)(const char* path, int exclusive);
    int (*FileClose)(int64_t handle);                       /* 0 closed, non-zero failed */
    int (*FileDelete)(const char* path);                    /* 0 deleted */
    int64_t (*FileRead)(int64_t handle, uint64_t offset, void* buffer, uint32_t bytes);
    int64_t (*FileWrite)(int64_t handle, uint64_t offset, const void* buffer, uint32_t bytes);
    int64_t (*FileLength)(int64_t handle);
    int (*FileSetEnd)(int64_t handle, uint64_t length);
    int (*FileSync)(int64_t handle);
    /* Byte-range lock with the task's waiting rules; 0 locked, non-zero failed. */
    int (*FileLock)(int64_t handle, uint64_t offset, uint64_t length);
    int (*FileUnlock)(int64_t handle, uint64_t offset, uint64_t length);
    int (*FileRename)(const char* from, const char* to);    /* 0 renamed, replacing `to` */

    /* Expressions over the work area's record. */
    void* (*ExprCompile)(WORKAREA* wa, const char* text);   /* none: does not compile */
    /* Evaluates over `record` (the work area's current record when none). 0 ok. */
    int (*ExprEvaluate)(WORKAREA* wa, void* expr, const uint8_t* record, uint32_t recno,
                        NSXEXPRVALUE* result);
    int (*ExprFirstField)(WORKAREA* wa, void* expr);        /* 1-based field, 0 none */
    void (*ExprFree)(void* expr);

    /* Table services. */
    /* Reads the record into wa->record: 0 read; non-zero past the end (eof set, blank
     * record). */
    int (*TableGoTo)(WORKAREA* wa, uint32_t recno);
    /* Reads records first.. into buffer; returns how many were read, -1 on failure. */
    int32_t (*TableReadBlock)(WORKAREA* wa, uint32_t first, uint8_t* buffer, uint32_t bytes);
    uint32_t (*TableRecordCount)(WORKAREA* wa);
    int (*TableLock)(WORKAREA* wa);                         /* whole-file lock; 0 locked */
    void (*TableUnlock)(WORKAREA* wa);
    void (*TableResetCaches)(WORKAREA* wa);                 /* scopes, skip and filter caches */
    void (*TableClearQuery)(WORKAREA* wa);
    void (*TableReread)(WORKAREA* wa);                      /* read the current record again */
    int (*TableFlush)(WORKAREA* wa);                        /* complete pending writes; 0 ok */

    /* Progress display of long operations: percent 0..100. */
    void (*Progress)(void* window, int percent);

    /* 1 when the file exists (the name matched as FileOpen matches it), else 0; raises
     * nothing, so that a probe before a create leaves no error behind. */
    int (*FileExists)(const char* path);

    /* A read-only view of `bytes` bytes at `offset` of an open file that shows what other
     * processes write to the file as soon as they write it (a shared mapping); none when the
     * file lies on a file system whose mappings are not known to do so (network, overlay and
     * unknown file systems), when the file does not reach that far, or when the map fails.
     * Raises nothing. The view belongs to the handle: it is released when the handle is
     * closed, and may be replaced by the next call for the same range, so a caller keeps it
     * no longer than one operation. Reading it never raises a signal: bytes the file no
     * longer holds (it was cut short under the program) read as zeros. */
    const void* (*FileMapView)(int64_t handle, uint64_t offset, uint32_t bytes);
} NSXCALLBACKS;

typedef uint16_t (*NSXENTRY)(WORKAREA* wa, ...);

/*
 * The driver's entry table: slots 0..NSX_ENTRY_SLOTS-1. The order entries keep their
 * traditional slot numbers (seek 6, order list 46..50, create 51, order information 52,
 * custom key 75); the navigation and key-maintenance entries the engine needs sit in
 * slots 53..59. Unused slots are none.
 */
typedef struct NSXENTRIES {
    uint32_t version;
    uint32_t size;
    void* slot0_5[6];
    uint16_t (*dbfSeek)(WORKAREA* wa, uint16_t soft, const NSXVALUE* value);         /* 6 */
    void* slot7_45[39];
    uint16_t (*dbfOrderListAdd)(WORKAREA* wa, DBORDERINFO* info);                    /* 46 */
    uint16_t (*dbfOrderListClear)(WORKAREA* wa);                                     /* 47 */
    uint16_t (*dbfOrderListDelete)(WORKAREA* wa, DBORDERINFO* info);                 /* 48 */
    uint16_t (*dbfOrderListFocus)(WORKAREA* wa, DBORDERINFO* info);                  /* 49 */
    uint16_t (*dbfOrderListRebuild)(WORKAREA* wa);                                   /* 50 */
    uint16_t (*dbfOrderCreate)(WORKAREA* wa, DBORDERCREATEINFO* info);               /* 51 */
    /* code, buffer and its size in bytes; the result of codes that return a value is
     * stored in *result. */
    uint16_t (*dbfOrderInfo)(WORKAREA* wa, uint16_t code, void* buffer, uint32_t bufferSize,
                             int32_t* result);                                       /* 52 */
    /* Position on the first / last key of the controlling order: sets wa->recno, eof, bof. */
    uint16_t (*dbfGoTop)(WORKAREA* wa);                                              /* 53 */
    uint16_t (*dbfGoBottom)(WORKAREA* wa);                                           /* 54 */
    /* Move n keys in the controlling order; *moved receives the keys actually moved. */
    uint16_t (*dbfSkip)(WORKAREA* wa, int32_t n, int32_t* moved);                    /* 55 */
    /* Position the controlling order on the key of wa->recno. */
    uint16_t (*dbfGoToRecordKey)(WORKAREA* wa);                                      /* 56 */
    /* A record was written: append (wa->recordIsNew) inserts its keys in every tag,
     * a rewrite replaces the key of wa->savedRecord by the key of wa->record where they
     * differ. */
    uint16_t (*dbfRecordWritten)(WORKAREA* wa, uint32_t recno, uint16_t appended);   /* 57 */
    /* The record numbers of the controlling order's keys in reading order (within the
     * scope) into buffer; *count receives how many keys there are (when that is more than
     * `capacity`, the buffer's content is undefined: call again with room for them). The
     * order's position is left undefined. */
    uint16_t (*dbfOrderRecnos)(WORKAREA* wa, uint32_t* buffer, uint32_t capacity,
                               uint32_t* count);                                    /* 58 */
    /* The table is about to be replaced as a whole (a pack): every index file of the work
     * area is marked on disk as under change (its update counter odd, synced) and stays so,
     * also through its close, until dbfOrderListRebuild rebuilds it. A process killed in
     * between leaves an index that the next open knows to rebuild. */
    uint16_t (*dbfOrderListMarkRebuild)(WORKAREA* wa);                               /* 59 */
    /* Checks that the index files of the work area belong to its table as far as their ends
     * tell, which is cheap; to be called while no other process can change the table. For
     * every tag: the first and last keys are the keys of the records they point to, which lie
     * within the table, and an empty tag without a condition belongs to an empty table.
     * *agrees receives 1 when every check holds, else 0. Damage met on the way raises its
     * error and fails. */
    uint16_t (*dbfOrderListCheck)(WORKAREA* wa, uint16_t* agrees);                   /* 60 */
    void* slot61_74[14];
    uint16_t (*NsxCustomKeyAddDrop)(WORKAREA* wa, const char* tag, uint16_t add);    /* 75 */
    void* slot76_79[4];
} NSXENTRIES;

/* Exported by libnsxdrv.so (C linkage, the only exports). */
typedef uint16_t (*NsxLoadFuncTableFn)(const NSXCALLBACKS* callbacks);
typedef const NSXENTRIES* (*NsxGetFuncTableFn)(void);
uint16_t LoadFuncTable(const NSXCALLBACKS* callbacks);
const NSXENTRIES* GetFuncTable(void);

#ifdef __cplusplus
}

static_assert(offsetof(NSXENTRIES, dbfSeek) == 8 + 6 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfOrderListAdd) == 8 + 46 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfOrderInfo) == 8 + 52 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfRecordWritten) == 8 + 57 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfOrderRecnos) == 8 + 58 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfOrderListMarkRebuild) == 8 + 59 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, dbfOrderListCheck) == 8 + 60 * sizeof(void*));
static_assert(offsetof(NSXENTRIES, NsxCustomKeyAddDrop) == 8 + 75 * sizeof(void*));
static_assert(sizeof(NSXENTRIES) == 8 + NSX_ENTRY_SLOTS * sizeof(void*));
static_assert(offsetof(DBITEM, value) == 8);
#endif

#endif
