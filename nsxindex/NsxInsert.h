/*
 * Key insertion and deletion: the steps of changing a tag's tree one key at a time that
 * the driver's tests reach directly. NsxKeyInsert, NsxKeyDelete, the record-write contract
 * and the custom-key operation are declared with the other inner functions.
 */
#ifndef SORTILAN_NSXINDEX_NSXINSERT_H
#define SORTILAN_NSXINDEX_NSXINSERT_H

#include "nsxindex/NsxInternal.h"

#include <cstdint>

/* Copies `bytes` bytes of 2-byte leaf entries into dest as 3-byte entries (each record number
 * gains a zero high byte and each entry one byte of length). The widened byte count, or 0
 * when an entry leaves the bytes. */
uint32_t NsxLeafWiden(uint8_t* dest, const uint8_t* entries, uint32_t bytes);

/* The first part of a sequence of leaf entries: entry lengths are added until their sum
 * reaches `target`; a sum above the room of a leaf leaves the last entry out (one entry is
 * always counted). The bytes of the part; *count receives its entries. */
uint32_t NsxLeafSplitPoint(const uint16_t* lengths, uint16_t entries, uint32_t target,
                           uint16_t* count);

/* Removes the current entry of the tag's leaf (the deepest path level), coding the entry
 * that followed it again when it depended on the removed key. The removed key and record
 * number go to key (keyLength bytes) and *recno. 0 removed; 1 removed and the leaf is now
 * empty; -1 the page is damaged (nothing changed). */
int NsxLeafRemove(NSXTAG* tag, NSXPAGEBUF* leaf, uint8_t* key, uint32_t* recno);

/* Inserts the key as the first key of the left-most leaf under `page`, a child of the
 * deepest path level (whose index names it). Used when a key moves out of a branch and the
 * leaf's first entry was coded against that very key. 0 inserted; 1 failed, tree as it was. */
int NsxSubtreeInsert(NSXTAG* tag, uint32_t page, const uint8_t* key, uint32_t recno);

#endif
