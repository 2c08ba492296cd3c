/*
 * Whether an opened tag's ends belong to its table: an index file copied from another table's
 * set opens as a sound file and would be walked as if it were the table's, every statistic
 * silently wrong. Its first and last keys are checked against the records they point to when
 * the file opens; every other key is checked by the engine as the order is first walked in
 * full, when the walk has read them anyway.
 *
 * The check reads two paths of the tree and two records; it writes nothing. It holds only
 * while no other process changes the table (a rewrite changes a record before its key), so
 * the engine asks for it when the table is its alone.
 */
#include "nsxindex/NsxInternal.h"

#include <cstring>

namespace {

/* The key the tag gives record `recno` as the table holds it now, into `key`; false when it
 * cannot be read or made. */
bool KeyOfRecord(WORKAREA* wa, NSXTAG* tag, uint32_t recno, uint8_t* record, uint8_t* key) {
    if (g_engine->TableReadBlock(wa, recno, record, wa->recordLength) != 1)
        return false;
    NSXEXPRVALUE value{};
    if (g_engine->ExprEvaluate(wa, tag->keyExpr, record, recno, &value) != 0)
        return false;
    return NsxExprValueToKey(key, &value, tag) == tag->keyLength;
}

/* The key the tag is positioned on is the key of the record it points to, within the table. */
bool PositionAgrees(WORKAREA* wa, NSXTAG* tag, uint32_t records, uint8_t* record, uint8_t* key) {
    return tag->recno >= 1 && tag->recno <= records &&
           KeyOfRecord(wa, tag, tag->recno, record, key) &&
           std::memcmp(key, tag->curKey, tag->keyLength) == 0;
}

} // namespace

int NsxTagEndsAgree(WORKAREA* wa, NSXTAG* tag, bool* agrees) {
    *agrees = true;
    // A custom tag's keys are the caller's: they need not be its records' keys.
    if (tag->flags & NSX_TAG_CALLERKEY)
        return 0;
    const uint32_t records = g_engine->TableRecordCount(wa);
    const uint32_t raised = NsxRaisedCount();
    uint8_t* record = static_cast<uint8_t*>(NsxAlloc(size_t(wa->recordLength) + 1));
    uint8_t* key = static_cast<uint8_t*>(NsxAlloc(size_t(tag->keyLength) + NSX_KEYBUF_EXTRA));
    const bool ok = record && key;
    if (ok) {
        tag->keyNumber = 0;
        const bool empty = NsxGoTop(tag) != 0;
        if (NsxRaisedCount() == raised) {
            if (empty)
                *agrees = records == 0 || tag->forExpr;
            else
                *agrees = PositionAgrees(wa, tag, records, record, key) && NsxGoBottom(tag) == 0 &&
                          PositionAgrees(wa, tag, records, record, key);
        }
    }
    NsxFree(record);
    NsxFree(key);
    tag->depth = -1;
    tag->recno = 0;
    return ok && NsxRaisedCount() == raised ? 0 : 1;
}
