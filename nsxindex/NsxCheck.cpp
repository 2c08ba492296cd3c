/*
 * Whether an opened tag belongs to its table, as far as that is cheap and sure: an index file
 * copied from another table's set, or an older copy of the set's own, opens as a sound file
 * and would be walked as if it were the table's, every statistic silently short.
 *
 * The checks read the tree (two paths and every leaf) and two records; they write nothing.
 * They hold only while no other process changes the table: a shared append keys its record
 * before the table counts it, and a rewrite changes the record before its key. The engine
 * asks for them when the table is its alone.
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

/* The key the tag is positioned on equals the key of the record it points to. */
bool PositionAgrees(WORKAREA* wa, NSXTAG* tag, uint32_t records, uint8_t* record, uint8_t* key) {
    return tag->recno >= 1 && tag->recno <= records &&
           KeyOfRecord(wa, tag, tag->recno, record, key) &&
           std::memcmp(key, tag->curKey, tag->keyLength) == 0;
}

} // namespace

int NsxTagAgrees(WORKAREA* wa, NSXTAG* tag, bool* agrees) {
    *agrees = true;
    const uint32_t records = g_engine->TableRecordCount(wa);
    const bool custom = (tag->flags & NSX_TAG_CALLERKEY) != 0;
    const uint32_t raised = NsxRaisedCount();
    tag->keyNumber = 0;

    // Every key's record number lies within the table, no record is keyed twice, and a tag
    // without a condition keys every record. Room for one key more than the table has
    // records tells a tree with too many keys.
    uint32_t* recnos = static_cast<uint32_t*>(NsxAlloc((size_t(records) + 1) * sizeof(uint32_t)));
    uint8_t* seen = static_cast<uint8_t*>(NsxAlloc(size_t(records) / 8 + 1));
    uint32_t keys = 0;
    bool ok = recnos && seen && NsxCollectRecnos(tag, recnos, records + 1, &keys);
    if (ok) {
        if (keys > records || (!custom && !tag->forExpr && keys != records))
            *agrees = false;
        for (uint32_t i = 0; i < keys && *agrees; ++i) {
            const uint32_t recno = recnos[i];
            if (recno == 0 || recno > records ||
                (seen[(recno - 1) / 8] & (1u << ((recno - 1) % 8))))
                *agrees = false;
            else
                seen[(recno - 1) / 8] |= uint8_t(1u << ((recno - 1) % 8));
        }
    }
    NsxFree(recnos);
    NsxFree(seen);

    // The first and last keys are the keys of the records they point to.
    if (ok && *agrees && keys > 0 && !custom) {
        uint8_t* record = static_cast<uint8_t*>(NsxAlloc(size_t(wa->recordLength) + 1));
        uint8_t* key = static_cast<uint8_t*>(NsxAlloc(size_t(tag->keyLength) + NSX_KEYBUF_EXTRA));
        ok = record && key;
        if (ok)
            *agrees = NsxGoTop(tag) == 0 && PositionAgrees(wa, tag, records, record, key) &&
                      NsxGoBottom(tag) == 0 && PositionAgrees(wa, tag, records, record, key);
        NsxFree(record);
        NsxFree(key);
    }
    tag->depth = -1;
    tag->recno = 0;
    return ok && NsxRaisedCount() == raised ? 0 : 1;
}
