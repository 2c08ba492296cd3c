/*
 * The driver's order entry points: opening, focusing, closing, creating and rebuilding
 * orders, order information, seek and key-order positioning; the key conversions between
 * the table layer's values and key bytes; the exported LoadFuncTable and GetFuncTable.
 *
 * Key-order positioning walks keys only: deleted records and filters are the engine's to
 * hide, which it does by asking to skip further.
 */
#include "nsxindex/NsxInternal.h"
#include "nsxindex/NsxUnlockedRead.h"

#include <cctype>
#include <cstring>

const NSXCALLBACKS* g_engine = nullptr;

namespace {
/* Errors the driver raised on this thread; an entry that raised one fails. */
thread_local uint32_t t_raised = 0;
thread_local uint32_t t_damage = 0;
} // namespace

uint32_t NsxRaisedCount() {
    return t_raised;
}

uint32_t NsxDamageCount() {
    return t_damage;
}

void* NsxAlloc(size_t size) {
    void* memory = g_engine->Alloc(size);
    if (!memory)
        NsxRaise(NSX_ERR_MEMORY);
    return memory;
}

void NsxFree(void* memory) {
    if (memory)
        g_engine->Free(memory);
}

void NsxRaise(int error) {
    // A read without the lock that meets an error may have met another process's change:
    // it is given up and done again under the lock, which reports real errors.
    if (NsxUnlockedReadGiveUp())
        return;
    ++t_raised;
    t_damage += error == NSX_ERR_FORMAT;
    g_engine->RaiseError(error);
}

void NsxRaiseText(int error, const char* text) {
    if (NsxUnlockedReadGiveUp())
        return;
    ++t_raised;
    t_damage += error == NSX_ERR_FORMAT;
    g_engine->RaiseErrorText(error, text);
}

NSXTASK* NsxTask() {
    return g_engine->Task();
}

namespace {

constexpr size_t kKeyMax = NSX_MAX_KEY + NSX_KEYBUF_EXTRA;

/* Takes the index lock of a shared file for one operation and clears the pinned marks of
 * the tag's cached pages; releases the lock (without commit) at the end. */
class TagOperation {
public:
    TagOperation(WORKAREA* wa, NSXTAG* tag) : wa_(wa), tag_(tag) {
        if (NsxNeedsLock(tag)) {
            took_ = NsxIndexLock(tag) == 0;
            ok_ = took_;
        }
        NsxPageUnpinAll(tag);
    }
    ~TagOperation() {
        if (took_)
            NsxIndexUnlock(wa_, tag_, 0);
    }
    TagOperation(const TagOperation&) = delete;
    TagOperation& operator=(const TagOperation&) = delete;
    bool ok() const { return ok_; }

private:
    WORKAREA* wa_;
    NSXTAG* tag_;
    bool took_ = false;
    bool ok_ = true;
};

bool Flush(WORKAREA* wa) {
    return !g_engine->TableFlush || g_engine->TableFlush(wa) == 0;
}

NSXTAG* RequireControlling(WORKAREA* wa) {
    NSXTAG* tag = NsxControllingTag(wa);
    if (!tag)
        NsxRaise(NSX_ERR_ORDER_SELECT);
    return tag;
}

/* Scope values of the work area in key bytes. */
struct ScopeKeys {
    uint8_t top[kKeyMax];
    uint8_t bottom[kKeyMax];
    uint16_t topLength = 0;
    uint16_t bottomLength = 0;
};

void LoadScope(const WORKAREA* wa, const NSXTAG* tag, ScopeKeys* scope) {
    if (wa->scopeTop && *wa->scopeTop)
        scope->topLength =
            NsxValueToKey(scope->top, wa->scopeTop, uint16_t(std::strlen(wa->scopeTop)), tag);
    if (wa->scopeBottom && *wa->scopeBottom)
        scope->bottomLength = NsxValueToKey(scope->bottom, wa->scopeBottom,
                                            uint16_t(std::strlen(wa->scopeBottom)), tag);
}

/* True when the key lies within the scope in the tag's reading order. */
bool InScope(const NSXTAG* tag, const ScopeKeys& scope, const uint8_t* key) {
    const int dir = tag->descending ? -1 : 1;
    if (scope.topLength && dir * NsxCompareKeys(tag, key, scope.top, scope.topLength) < 0)
        return false;
    if (scope.bottomLength && dir * NsxCompareKeys(tag, key, scope.bottom, scope.bottomLength) > 0)
        return false;
    return true;
}

/* Soft seek in tree order: the first key not below the key (lastNotAbove false) or the
 * last key that is not above it over its length (true). 0 positioned, 1 none. */
int TreeSeek(NSXTAG* tag, const uint8_t* key, uint16_t length, bool lastNotAbove) {
    const uint16_t descending = tag->descending;
    tag->descending = lastNotAbove ? 1 : 0;
    const int r = NsxSeek(tag, key, length, 1);
    tag->descending = descending;
    return r == 3 ? 1 : 0;
}

void TableAtKey(WORKAREA* wa, const NSXTAG* tag) {
    wa->recno = tag->recno;
    wa->eof = 0;
    wa->bof = 0;
}

void TableAtEnd(WORKAREA* wa) {
    wa->recno = 0;
    wa->eof = 1;
}

/* Positions the controlling tag at the first (top) or last (bottom) key in scope. */
int GoEndOnce(WORKAREA* wa, NSXTAG* tag, bool top) {
    ScopeKeys scope;
    LoadScope(wa, tag, &scope);
    tag->keyNumber = 0;
    tag->depth = -1;
    int empty;
    const uint8_t* bound = top ? scope.top : scope.bottom;
    const uint16_t boundLength = top ? scope.topLength : scope.bottomLength;
    if (boundLength) {
        // The top of an ascending order is the first key not below its bound; the bottom
        // the last key not above it; a descending order mirrors both.
        empty = TreeSeek(tag, bound, boundLength, top == (tag->descending != 0));
    } else {
        empty = top ? NsxGoTop(tag) : NsxGoBottom(tag);
    }
    if (empty || tag->recno == 0 || !InScope(tag, scope, tag->curKey))
        TableAtEnd(wa);
    else
        TableAtKey(wa, tag);
    return 1;
}

int GoEnd(WORKAREA* wa, bool top) {
    NSXTAG* tag = RequireControlling(wa);
    if (!tag)
        return 0;
    for (bool first = true;; first = false) {
        NsxReadAttempt op(wa, tag, first);
        if (!op.ok())
            return 0;
        const int result = GoEndOnce(wa, tag, top);
        if (op.Stands())
            return result;
    }
}

void PutText(void* buffer, uint32_t size, const char* text) {
    if (!buffer || size == 0)
        return;
    size_t n = std::strlen(text);
    if (n >= size)
        n = size - 1;
    std::memcpy(buffer, text, n);
    static_cast<char*>(buffer)[n] = 0;
}

template <typename T> void PutValue(void* buffer, uint32_t size, T value) {
    if (buffer && size >= sizeof(T))
        std::memcpy(buffer, &value, sizeof(T));
}

int16_t* OrderNumberField(WORKAREA* wa) {
    return wa->orderNumberField ? wa->orderNumberField : &wa->orderNumberStore;
}

/* The order that codes 3 and 8 name: the order-number field's, else the controlling one. */
NSXTAG* NamedOrder(WORKAREA* wa) {
    int16_t* field = OrderNumberField(wa);
    const int16_t order = *field;
    *field = 0;
    return order > 0 ? NsxOrderTag(wa, uint16_t(order)) : NsxControllingTag(wa);
}

bool SameTextNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

/* A decimal number read from text the same way whatever the process's locale: blanks, a
 * sign, digits and an optional decimal point with digits. */
double ParseDecimal(const char* text, uint16_t length) {
    uint16_t i = 0;
    while (i < length && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    double value = 0.0;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        value = value * 10.0 + (text[i++] - '0');
    if (i < length && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10.0)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

/* A number right-aligned in 24 characters with 8 decimals, independent of the locale;
 * asterisks when it does not fit. */
void FormatNumber24(double value, char* out) {
    std::memset(out, '*', 24);
    const bool negative = value < 0.0;
    const double magnitude = negative ? -value : value;
    if (!(magnitude < 9.0e10))
        return;
    uint64_t scaled = uint64_t(magnitude * 1e8 + 0.5);
    char digits[32];
    int n = 0;
    for (int d = 0; d < 8; ++d, scaled /= 10)
        digits[n++] = char('0' + scaled % 10);
    digits[n++] = '.';
    do {
        digits[n++] = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled > 0);
    if (negative)
        digits[n++] = '-';
    std::memset(out, ' ', 24);
    for (int i = 0; i < n; ++i)
        out[23 - i] = digits[i];
}

/* The current key as text (code 14); its length. */
int32_t KeyAsText(const NSXTAG* tag, void* buffer, uint32_t size) {
    char text[kKeyMax + 32];
    size_t length;
    switch (tag->keyType) {
    case NSX_KEY_NUMERIC:
        FormatNumber24(NsxKeyToDouble(tag->curKey), text);
        length = 24;
        break;
    case NSX_KEY_DATE: {
        // Only a finite day number in range converts; a damaged key shows as no date.
        const double day = NsxKeyToDouble(tag->curKey);
        const bool inRange = day >= 0.0 && day <= double(NSX_MAX_JULIAN);
        NsxJulianToDigits(inRange ? int32_t(day) : 0, text);
        length = 8;
        break;
    }
    default:
        length = tag->keyLength;
        std::memcpy(text, tag->curKey, length);
        break;
    }
    text[length] = 0;
    if (buffer && size > 0) {
        const size_t n = length < size ? length : size - 1;
        std::memcpy(buffer, text, n);
        static_cast<char*>(buffer)[n] = 0;
    }
    return int32_t(length);
}

double ScopedFraction(WORKAREA* wa, NSXTAG* tag, double x, bool toScope) {
    const bool scoped =
        (wa->scopeTop && *wa->scopeTop) || (wa->scopeBottom && *wa->scopeBottom) || wa->queryBitmap;
    if (!scoped)
        return x;
    if (tag->scopeLow == 0.0 && tag->scopeHigh == 0.0)
        NsxScopeRange(wa);
    const double span = tag->scopeHigh - tag->scopeLow;
    if (span <= 0.0)
        return x;
    return toScope ? (x - tag->scopeLow) / span : tag->scopeLow + x * span;
}

/* ---- entries ---- */

/* 1 when a key equal to the value (over its length) was found. A soft seek that finds only
 * a larger key leaves the table on it and returns 0, as does a seek that finds nothing
 * (end of file); failures raise their error besides returning 0. */
uint16_t SeekOnce(WORKAREA* wa, NSXTAG* tag, uint16_t soft, const NSXVALUE* value);

uint16_t EntrySeek(WORKAREA* wa, uint16_t soft, const NSXVALUE* value) {
    NSXTAG* tag = RequireControlling(wa);
    if (!tag || !value || !value->text)
        return 0;
    if (!Flush(wa))
        return 0;
    for (bool first = true;; first = false) {
        NsxReadAttempt op(wa, tag, first);
        if (!op.ok())
            return 0;
        const uint16_t result = SeekOnce(wa, tag, soft, value);
        if (op.Stands())
            return result;
    }
}

uint16_t SeekOnce(WORKAREA* wa, NSXTAG* tag, uint16_t soft, const NSXVALUE* value) {
    tag->keyNumber = 0;
    uint8_t key[kKeyMax];
    const uint16_t length = NsxValueToKey(key, value->text, value->length, tag);
    ScopeKeys scope;
    LoadScope(wa, tag, &scope);
    if (length == 0 || !InScope(tag, scope, key)) {
        TableAtEnd(wa);
        return 0;
    }
    const int r = NsxSeek(tag, key, length, soft);
    if (r == 3 || tag->recno == 0 || !InScope(tag, scope, tag->curKey)) {
        TableAtEnd(wa);
        return 0;
    }
    TableAtKey(wa, tag);
    return r == 0 ? 1 : 0;
}

uint16_t EntryOrderListAdd(WORKAREA* wa, DBORDERINFO* info) {
    if (!info)
        return 0;
    info->item[2].value.number = 0;
    if (!Flush(wa))
        return 0;
    int32_t reported = 0;
    if (!NsxIndexOpen(wa, info->item[0].value.text, &reported)) {
        info->item[2].value.number = -1;
        return 0;
    }
    info->item[2].value.number = reported;
    return 1;
}

uint16_t EntryOrderListClear(WORKAREA* wa) {
    Flush(wa);
    if (!wa->orders)
        return 1;
    NsxResetCaches(wa);
    uint16_t ok = 1;
    while (wa->orderCount > 0) {
        if (!NsxTagClose(wa, wa->orderCount))
            ok = 0;
    }
    NsxFree(wa->orders);
    wa->orders = nullptr;
    wa->orderCount = 0;
    wa->orderCapacity = 0;
    wa->controllingOrder = 0;
    wa->hasProductionIndex = 0;
    return ok;
}

uint16_t EntryOrderListDelete(WORKAREA* wa, DBORDERINFO*) {
    NSXTAG* tag = NsxControllingTag(wa);
    if (!wa->orderCount || !tag)
        return 0;
    Flush(wa);
    NsxResetCaches(wa);
    if (tag->index->lockState != NSX_UNLOCKED)
        NsxIndexUnlock(wa, tag, 0);
    const int r = NsxTagClose(wa, wa->controllingOrder);
    wa->controllingOrder = 0;
    return uint16_t(r);
}

uint16_t EntryOrderListFocus(WORKAREA* wa, DBORDERINFO* info) {
    return info ? uint16_t(NsxOrderFocus(wa, info)) : 0;
}

uint16_t EntryOrderListRebuild(WORKAREA* wa) {
    if (!wa->orderCount)
        return 0;
    Flush(wa);
    if (wa->queryBitmap && g_engine->TableClearQuery)
        g_engine->TableClearQuery(wa);
    else
        NsxResetCaches(wa);
    const uint16_t controlling = wa->controllingOrder;
    const int r = NsxReindex(wa);
    wa->controllingOrder = controlling <= wa->orderCount ? controlling : 0;
    return uint16_t(r);
}

uint16_t EntryOrderCreate(WORKAREA* wa, DBORDERCREATEINFO* info) {
    if (!info)
        return 0;
    info->result.value.number = 0;
    if (!Flush(wa))
        return 0;
    const int r = NsxOrderCreate(wa, info);
    if (r)
        info->result.value.number = wa->controllingOrder;
    return uint16_t(r);
}

uint16_t EntryOrderInfo(WORKAREA* wa, uint16_t code, void* buffer, uint32_t bufferSize,
                        int32_t* result) {
    int32_t ignored = 0;
    return uint16_t(NsxOrderInfo(wa, code, buffer, bufferSize, result ? result : &ignored));
}

uint16_t EntryGoTop(WORKAREA* wa) {
    return uint16_t(NsxEntryGoTop(wa));
}

uint16_t EntryGoBottom(WORKAREA* wa) {
    return uint16_t(NsxEntryGoBottom(wa));
}

uint16_t EntrySkip(WORKAREA* wa, int32_t n, int32_t* moved) {
    int32_t ignored = 0;
    return uint16_t(NsxEntrySkip(wa, n, moved ? moved : &ignored));
}

/* Positions the controlling order on the key of wa->recno; a record without a key (FOR
 * condition) leaves it on the next key. 0 only when the order cannot be used. */
uint16_t EntryGoToRecordKey(WORKAREA* wa) {
    NSXTAG* tag = RequireControlling(wa);
    if (!tag)
        return 0;
    TagOperation op(wa, tag);
    if (!op.ok())
        return 0;
    if (tag->depth < 0 || tag->recno != wa->recno) {
        tag->keyNumber = 0;
        NsxSyncToRecord(wa, tag);
    }
    return 1;
}

/* An entry that raised an error fails, whatever its own result: a damaged page met on
 * the way must never look like the end of the table or a key number of 0. */
template <auto Fn> struct Guarded;
template <typename... A, uint16_t (*Fn)(WORKAREA*, A...)> struct Guarded<Fn> {
    static uint16_t Call(WORKAREA* wa, A... args) {
        const uint32_t before = t_raised;
        const uint16_t result = Fn(wa, args...);
        return t_raised != before ? 0 : result;
    }
};

uint16_t EntryOrderRecnos(WORKAREA* wa, uint32_t* buffer, uint32_t capacity, uint32_t* count) {
    *count = 0;
    NSXTAG* tag = RequireControlling(wa);
    if (!tag || !Flush(wa))
        return 0;
    TagOperation op(wa, tag);
    if (!op.ok())
        return 0;
    tag->keyNumber = 0;
    const bool scoped = (wa->scopeTop && *wa->scopeTop) || (wa->scopeBottom && *wa->scopeBottom);
    if (!scoped) {
        // The whole tree, leaf by leaf, without decoding a key.
        if (!NsxCollectRecnos(tag, buffer, capacity, count))
            return 0;
        if (tag->descending) {
            const uint32_t n = *count < capacity ? *count : capacity;
            for (uint32_t i = 0; i < n / 2; ++i) {
                const uint32_t kept = buffer[i];
                buffer[i] = buffer[n - 1 - i];
                buffer[n - 1 - i] = kept;
            }
        }
        return 1;
    }
    // Within a scope: key by key from its top.
    if (!GoEnd(wa, true))
        return 0;
    const int32_t step = tag->descending ? -1 : 1;
    ScopeKeys scope;
    LoadScope(wa, tag, &scope);
    uint32_t n = 0;
    for (bool more = !wa->eof; more && tag->recno != 0 && InScope(tag, scope, tag->curKey);
         more = NsxKeySkip(tag, step, 1) != 0) {
        if (n < capacity)
            buffer[n] = tag->recno;
        ++n;
    }
    *count = n;
    tag->depth = -1;
    return 1;
}

uint16_t EntryOrderListCheck(WORKAREA* wa, uint16_t* agrees) {
    *agrees = 1;
    if (!Flush(wa))
        return 0;
    for (uint16_t i = 1; i <= wa->orderCount; ++i) {
        NSXTAG* tag = NsxOrderTag(wa, i);
        if (!tag || !tag->index)
            continue;
        TagOperation op(wa, tag);
        bool tagAgrees = true;
        if (!op.ok() || NsxTagEndsAgree(wa, tag, &tagAgrees) != 0)
            return 0;
        if (!tagAgrees) {
            *agrees = 0;
            return 1;
        }
    }
    return 1;
}

NSXENTRIES MakeEntries() {
    NSXENTRIES e;
    std::memset(&e, 0, sizeof e);
    e.version = NSX_ABI_VERSION;
    e.size = sizeof(NSXENTRIES);
    e.dbfSeek = Guarded<EntrySeek>::Call;
    e.dbfOrderListAdd = Guarded<EntryOrderListAdd>::Call;
    e.dbfOrderListClear = Guarded<EntryOrderListClear>::Call;
    e.dbfOrderListDelete = Guarded<EntryOrderListDelete>::Call;
    e.dbfOrderListFocus = Guarded<EntryOrderListFocus>::Call;
    e.dbfOrderListRebuild = Guarded<EntryOrderListRebuild>::Call;
    e.dbfOrderCreate = Guarded<EntryOrderCreate>::Call;
    e.dbfOrderInfo = Guarded<EntryOrderInfo>::Call;
    e.dbfGoTop = Guarded<EntryGoTop>::Call;
    e.dbfGoBottom = Guarded<EntryGoBottom>::Call;
    e.dbfSkip = Guarded<EntrySkip>::Call;
    e.dbfGoToRecordKey = Guarded<EntryGoToRecordKey>::Call;
    e.dbfRecordWritten = Guarded<NsxRecordWritten>::Call;
    e.dbfOrderRecnos = Guarded<EntryOrderRecnos>::Call;
    e.dbfOrderListMarkRebuild = Guarded<NsxMarkForRebuild>::Call;
    e.dbfOrderListCheck = Guarded<EntryOrderListCheck>::Call;
    e.NsxCustomKeyAddDrop = Guarded<NsxCustomKeyAddDrop>::Call;
    return e;
}

const NSXENTRIES g_entries = MakeEntries();

} // namespace

/* ---- key conversions ---- */

uint16_t NsxExprValueToKey(uint8_t* dest, const NSXEXPRVALUE* value, const NSXTAG* tag) {
    switch (tag->keyType) {
    case NSX_KEY_CHAR: {
        if (value->type == 'L' || value->type == 'N' || value->type == 'n' || value->type == 'd')
            return 0;
        const uint16_t n = value->length < tag->keyLength ? value->length : tag->keyLength;
        if (n && value->text)
            std::memcpy(dest, value->text, n);
        std::memset(dest + n, tag->fill, tag->keyLength - n);
        return tag->keyLength;
    }
    case NSX_KEY_LOGICAL:
        if (value->type != 'L')
            return 0;
        dest[0] = value->logical ? 'T' : 'F';
        return 1;
    case NSX_KEY_NUMERIC:
    case NSX_KEY_DATE:
        if (value->type != 'N' && value->type != 'n' && value->type != 'd')
            return 0;
        NsxDoubleToKey(value->number, dest);
        return 8;
    default:
        return 0;
    }
}

uint16_t NsxValueToKey(uint8_t* dest, const char* text, uint16_t length, const NSXTAG* tag) {
    if (!text)
        return 0;
    switch (tag->keyType) {
    case NSX_KEY_CHAR: {
        const uint16_t n = length < tag->keyLength ? length : tag->keyLength;
        std::memcpy(dest, text, n);
        return n;
    }
    case NSX_KEY_LOGICAL:
        dest[0] = length > 0 && std::strchr("TYty", text[0]) && text[0] ? 'T' : 'F';
        return 1;
    case NSX_KEY_NUMERIC:
        NsxDoubleToKey(ParseDecimal(text, length), dest);
        return 8;
    case NSX_KEY_DATE: {
        int32_t jd = 0;
        bool blank = true;
        for (uint16_t i = 0; i < length && blank; ++i)
            blank = text[i] == ' ';
        if (!blank && (length < 8 || !NsxDigitsToJulian(text, &jd)))
            return 0;
        NsxDoubleToKey(double(jd), dest);
        return 8;
    }
    default:
        return 0;
    }
}

uint16_t NsxRecordKey(WORKAREA* wa, NSXTAG* tag, uint8_t* dest) {
    if (tag->flags & NSX_TAG_CALLERKEY) {
        if (NsxKeyGotoRecord(wa, tag, wa->recno) != 0)
            return 0;
        std::memcpy(dest, tag->curKey, tag->keyLength);
        return tag->keyLength;
    }
    NSXEXPRVALUE value{};
    if (g_engine->ExprEvaluate(wa, tag->keyExpr, nullptr, wa->recno, &value) != 0)
        return 0;
    return NsxExprValueToKey(dest, &value, tag);
}

bool NsxForCondition(WORKAREA* wa, NSXTAG* tag, const uint8_t* record, uint32_t recno) {
    if (!tag->forExpr)
        return true;
    NSXEXPRVALUE value{};
    if (g_engine->ExprEvaluate(wa, tag->forExpr, record, recno, &value) != 0)
        return false;
    return value.type == 'L' && value.logical != 0;
}

int NsxKeyFirstField(WORKAREA* wa, NSXTAG* tag) {
    return tag->keyExpr ? g_engine->ExprFirstField(wa, tag->keyExpr) : 0;
}

bool NsxQueryBitTest(const WORKAREA* wa, uint32_t recno) {
    if (!wa->queryBitmap || recno == 0 || (recno - 1) / 8 >= wa->queryBitmapBytes)
        return false;
    return (wa->queryBitmap[(recno - 1) / 8] >> (7 - (recno - 1) % 8)) & 1;
}

/* ---- focus and order information ---- */

int NsxOrderFocus(WORKAREA* wa, DBORDERINFO* info) {
    const int32_t wanted = info->item[0].value.number;
    const uint16_t previous = wa->controllingOrder;
    if (wanted == 0) {
        info->item[2].value.number = previous;
        wa->controllingOrder = 0;
        NsxResetCaches(wa);
        return 1;
    }
    if (wanted == previous) {
        info->item[2].value.number = previous;
        return 1;
    }
    NSXTAG* tag = wanted > 0 && wanted <= 0xFFFF ? NsxOrderTag(wa, uint16_t(wanted)) : nullptr;
    if (!tag) {
        NsxRaise(NSX_ERR_ORDER_SELECT);
        return 0;
    }
    wa->controllingOrder = uint16_t(wanted);
    tag->keyNumber = 0;
    NsxResetCaches(wa);
    info->item[2].value.number = previous;
    return 1;
}

int NsxOrderInfo(WORKAREA* wa, uint16_t code, void* buffer, uint32_t bufferSize, int32_t* result) {
    *result = 0;
    if (code > 90)
        return 0;
    NSXTAG* tag = NsxControllingTag(wa);
    if (!tag && code != 8 && code != 9 && code != 17)
        return 0;
    switch (code) {
    case 1:
        *result = wa->controllingOrder;
        PutValue<int16_t>(buffer, bufferSize, int16_t(wa->controllingOrder));
        return 1;
    case 2:
        PutText(buffer, bufferSize, tag->keyText);
        *result = int32_t(std::strlen(tag->keyText));
        return 1;
    case 3: {
        NSXTAG* named = NamedOrder(wa);
        PutText(buffer, bufferSize, named && named->index ? named->index->path : "");
        return 1;
    }
    case 4: {
        uint32_t number = 0;
        const uint32_t records =
            g_engine->TableRecordCount ? g_engine->TableRecordCount(wa) : wa->recordCount;
        if (records != 0 && !wa->eof && wa->recno != 0) {
            TagOperation op(wa, tag);
            if (!op.ok())
                return 0;
            if (tag->keyNumber == 0 || tag->recno != wa->recno) {
                if (tag->recno != wa->recno)
                    NsxSyncToRecord(wa, tag);
                tag->keyNumber = NsxKeyNumber(wa, tag);
            }
            number = tag->keyNumber;
        }
        *result = int32_t(number);
        PutValue<uint32_t>(buffer, bufferSize, number);
        return 1;
    }
    case 5: {
        const int16_t kind = int16_t((tag->forExpr ? 3 : 1) + (tag->unique ? 1 : 0));
        *result = kind;
        PutValue<int16_t>(buffer, bufferSize, kind);
        return 1;
    }
    case 6: {
        const double x = ScopedFraction(wa, tag, NsxRelativePosition(wa), true);
        PutValue<double>(buffer, bufferSize, x);
        return 1;
    }
    case 7: {
        if (!buffer || bufferSize < sizeof(double))
            return 0;
        double x;
        std::memcpy(&x, buffer, sizeof x);
        NsxGotoRelative(wa, ScopedFraction(wa, tag, x, false));
        return 1;
    }
    case 8: {
        NSXTAG* named = NamedOrder(wa);
        PutText(buffer, bufferSize, named ? named->name : "");
        return 1;
    }
    case 9: {
        uint16_t order = wa->controllingOrder;
        if (buffer && bufferSize > 0) {
            char name[NSX_PATH_MAX];
            const size_t n = strnlen(static_cast<const char*>(buffer),
                                     bufferSize < sizeof name ? bufferSize : sizeof name - 1);
            std::memcpy(name, buffer, n);
            name[n] = 0;
            order = 0;
            for (uint16_t i = 1; i <= wa->orderCount && !order; ++i) {
                const NSXTAG* t = NsxOrderTag(wa, i);
                if (t && SameTextNoCase(t->name, name))
                    order = i;
            }
        }
        *OrderNumberField(wa) = int16_t(order);
        *result = order;
        return 1;
    }
    case 10:
        *result = NsxKeyFirstField(wa, tag);
        PutText(buffer, bufferSize, "");
        return 1;
    case 11:
        PutText(buffer, bufferSize, tag->forText);
        *result = int32_t(std::strlen(tag->forText));
        return 1;
    case 12:
    case 13: {
        const char* scope = code == 12 ? wa->scopeTop : wa->scopeBottom;
        PutText(buffer, bufferSize, scope ? scope : "");
        *result = scope ? int32_t(std::strlen(scope)) : 0;
        return 1;
    }
    case 14: {
        if (wa->eof || wa->recno == 0)
            return 0;
        TagOperation op(wa, tag);
        if (!op.ok())
            return 0;
        if (tag->depth < 0 || tag->recno != wa->recno) {
            tag->keyNumber = 0;
            NsxSyncToRecord(wa, tag);
        }
        if (tag->recno == 0)
            return 0;
        *result = KeyAsText(tag, buffer, bufferSize);
        return 1;
    }
    case 15:
        *result = (int32_t(tag->flags) << 8) & 0x0600;
        return 1;
    case 16:
        *result = tag->descending;
        return 1;
    case 17:
        *result = wa->orderCount;
        return 1;
    case 18:
        NsxResetCaches(wa);
        *result = tag->descending;
        tag->descending = tag->descending ? 0 : 1;
        tag->depth = -1;
        return 1;
    default:
        return 1;
    }
}

/* ---- key-order positioning ---- */

int NsxEntryGoTop(WORKAREA* wa) {
    return GoEnd(wa, true);
}

int NsxEntryGoBottom(WORKAREA* wa) {
    return GoEnd(wa, false);
}

namespace {

/* One step within the leaf of the position, from the tag's cached copy of that leaf: a
 * shared file is locked (and its header checked) once per leaf a walk enters, not once per
 * key. Another process's commit shows from the next leaf on. False when the step leaves
 * the leaf or anything else needs the full path. */
bool StepWithinCachedLeaf(WORKAREA* wa, NSXTAG* tag, int32_t n, int32_t* moved) {
    if ((n != 1 && n != -1) || wa->eof || tag->depth < 0 || tag->recno == 0 ||
        tag->recno != wa->recno || (wa->scopeTop && *wa->scopeTop) ||
        (wa->scopeBottom && *wa->scopeBottom))
        return false;
    const NSXPATHLEVEL& lvl = tag->path[tag->depth];
    const int32_t treeStep = tag->descending ? -n : n;
    if (treeStep > 0 ? lvl.index < 1 || lvl.index >= lvl.count : lvl.index <= 1)
        return false;
    const NSXPAGEBUF* leaf = NsxPageCached(tag, lvl.page);
    if (!leaf || !NsxPageIsLeaf(leaf->page))
        return false;
    // A step back decodes the leaf from the key before it, held by a page above.
    for (int level = 0; level < tag->depth; ++level) {
        if (!NsxPageCached(tag, tag->path[level].page))
            return false;
    }
    NsxPageUnpinAll(tag);
    if (NsxKeySkip(tag, treeStep, 1) == 0)
        return false;
    *moved = n;
    if (tag->keyNumber)
        tag->keyNumber = uint32_t(int64_t(tag->keyNumber) + n);
    TableAtKey(wa, tag);
    return true;
}

/* The (key, record number) a skip starts from: the tag's key when the tag is on the
 * table's record, else the record's own key (the tag is then where that key belongs). */
struct WalkStart {
    uint8_t key[kKeyMax];
    uint32_t recno = 0;
    bool known = false;

    void Take(WORKAREA* wa, NSXTAG* tag) {
        if (tag->depth >= 0 && tag->recno == wa->recno && wa->recno != 0) {
            std::memcpy(key, tag->curKey, tag->keyLength);
        } else if (!(tag->flags & NSX_TAG_CALLERKEY) && wa->recno != 0) {
            if (NsxRecordKey(wa, tag, key) == 0)
                return;
        } else {
            return;
        }
        recno = wa->recno;
        known = true;
    }
    /* True when the tag's key lies beyond the start in tree direction `treeStep`. */
    bool Passed(const NSXTAG* tag, int32_t treeStep) const {
        if (!known)
            return true;
        const int order = NsxComparePair(tag, tag->curKey, tag->recno, key, recno);
        return treeStep > 0 ? order > 0 : order < 0;
    }
};

} // namespace

int NsxEntrySkip(WORKAREA* wa, int32_t n, int32_t* moved) {
    *moved = 0;
    NSXTAG* tag = RequireControlling(wa);
    if (!tag)
        return 0;
    if (tag->index->shared && tag->index->lockState == NSX_UNLOCKED &&
        StepWithinCachedLeaf(wa, tag, n, moved))
        return 1;
    TagOperation op(wa, tag);
    if (!op.ok())
        return 0;
    if (n == 0) {
        if (!wa->eof && (tag->depth < 0 || tag->recno != wa->recno))
            NsxSyncToRecord(wa, tag);
        return 1;
    }
    ScopeKeys scope;
    LoadScope(wa, tag, &scope);
    const int32_t step = n > 0 ? 1 : -1;
    // Tree direction of one step in reading order.
    const int32_t treeStep = tag->descending ? -step : step;
    int32_t remaining = n > 0 ? n : -n;
    // Where the walk starts in tree order: the record's key. Every key the walk reaches lies
    // beyond it in the walk's direction, however the tag was positioned, so a damaged tree
    // cannot lead a walk back over keys it has passed (each step is checked as well).
    WalkStart start;
    if (wa->eof) {
        // From the end of the table backwards: the bottom is the first step.
        if (step > 0 || !NsxEntryGoBottom(wa) || wa->eof)
            return 1;
        --remaining;
        *moved += step;
    } else if (tag->depth < 0 || tag->recno != wa->recno) {
        NsxSyncToRecord(wa, tag);
        start.Take(wa, tag);
        // A record without a key leaves the tag on the next key in tree order, which is
        // already one step forward in tree order.
        if (tag->recno != wa->recno && tag->recno != 0 && tag->depth >= 0 && treeStep > 0) {
            if (!InScope(tag, scope, tag->curKey)) {
                TableAtEnd(wa);
                return 1;
            }
            --remaining;
            *moved += step;
        } else if (tag->depth < 0 && treeStep < 0) {
            tag->depth = -1;
            if (NsxTreeSeek(tag, nullptr, 0, NSX_SEEK_LAST, tag->rootPage, 0) == 0) {
                TableAtEnd(wa);
                return 1;
            }
            --remaining;
            *moved += step;
        }
    } else {
        start.Take(wa, tag);
    }
    while (remaining > 0) {
        if (NsxKeySkip(tag, treeStep, 1) == 0 || !InScope(tag, scope, tag->curKey)) {
            if (tag->keyNumber)
                tag->keyNumber = 0;
            if (step > 0) {
                TableAtEnd(wa);
            } else {
                wa->bof = 1;
                tag->depth = -1;
            }
            return 1;
        }
        --remaining;
        *moved += step;
    }
    if (*moved != 0 && !start.Passed(tag, treeStep)) {
        NsxRaiseText(NSX_ERR_FORMAT, tag->index->path);
        tag->depth = -1;
        tag->recno = 0;
        tag->keyNumber = 0;
        return 0;
    }
    if (tag->keyNumber)
        tag->keyNumber = uint32_t(int64_t(tag->keyNumber) + *moved);
    TableAtKey(wa, tag);
    return 1;
}

void NsxGotoRelative(WORKAREA* wa, double fraction) {
    NSXTAG* tag = NsxControllingTag(wa);
    if (!tag)
        return;
    if (fraction <= 0.0) {
        NsxEntryGoTop(wa);
    } else if (fraction >= 1.0) {
        NsxEntryGoBottom(wa);
    } else {
        TagOperation op(wa, tag);
        if (!op.ok())
            return;
        tag->keyNumber = 0;
        if (!NsxGotoRelativeKey(tag, fraction) || tag->recno == 0) {
            TableAtEnd(wa);
            return;
        }
        // With a query bitmap, on to the first key whose record is in it.
        while (wa->queryBitmap && !NsxQueryBitTest(wa, tag->recno)) {
            if (NsxKeySkip(tag, tag->descending ? -1 : 1, 1) == 0)
                break;
        }
        if (tag->recno == 0) {
            NsxEntryGoBottom(wa);
            return;
        }
        TableAtKey(wa, tag);
    }
    if (!wa->eof && wa->recno && g_engine->TableGoTo)
        g_engine->TableGoTo(wa, wa->recno);
}

/* ---- exports ---- */

extern "C" __attribute__((visibility("default"))) uint16_t
LoadFuncTable(const NSXCALLBACKS* callbacks) {
    if (!callbacks || callbacks->version != NSX_ABI_VERSION ||
        callbacks->size < sizeof(NSXCALLBACKS))
        return 0;
    g_engine = callbacks;
    return 1;
}

extern "C" __attribute__((visibility("default"))) const NSXENTRIES* GetFuncTable(void) {
    return &g_entries;
}
