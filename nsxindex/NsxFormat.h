/*
 * The NSX index file format: the byte layout of the header page, the tag directory, tag
 * header pages, branch and leaf pages (offsets and accessors over page images), the
 * coding of leaf entries and the byte forms of keys.
 */
#ifndef SORTILAN_NSXINDEX_NSXFORMAT_H
#define SORTILAN_NSXINDEX_NSXFORMAT_H

#include "xbase/Coding.h"

#include <cstdint>

/* ---------------------------------------------------------------------------------------
 * On-disk layout
 * ------------------------------------------------------------------------------------ */

constexpr uint32_t NSX_PAGE_SIZE = 1024;
constexpr uint32_t NSX_NO_PAGE = 0xFFFFFFFFu;       /* end of the free chain */
constexpr uint32_t NSX_FIRST_TREE_PAGE = 0x800;     /* tree pages of a file never lie below */
constexpr uint32_t NSX_FILEEND_LIMIT = 0xFFFFF800u; /* FileEnd never passes this */
constexpr uint64_t NSX_LOCK_OFFSET = 999999999u;    /* the one-byte index lock */
constexpr int NSX_MAX_DEPTH = 40;                   /* levels of a tag's path */
constexpr int NSX_MAX_TAGS = 63;                    /* directory entries in the header page */
constexpr uint16_t NSX_MAX_KEY = 250;               /* longest key */
constexpr uint16_t NSX_KEYBUF_EXTRA = 16;           /* key buffers hold KeyLength + 16 bytes */
constexpr uint32_t NSX_MAX_RECNO = 0xFFFFFFu;       /* largest record number a leaf holds */
constexpr int32_t NSX_MAX_JULIAN = 5373484;         /* julian day of 12/31/9999 */

/* Header page (NSXHEADER) at offset 0. */
constexpr uint32_t NSX_HDR_SIGNATURE = 0;    /* u16, 0x0069 */
constexpr uint32_t NSX_HDR_TAGCOUNT = 2;     /* u16 */
constexpr uint32_t NSX_HDR_UPDATECOUNT = 4;  /* u16 */
constexpr uint32_t NSX_HDR_FREEPAGEHEAD = 6; /* u32 */
constexpr uint32_t NSX_HDR_FILEEND = 10;     /* u32 */
constexpr uint32_t NSX_HDR_DIRECTORY = 14;   /* TagCount x NSXTAGENTRY */
constexpr uint32_t NSX_HDR_COPY = 14;        /* bytes held in memory */
constexpr uint16_t NSX_HEADER_SIGNATURE = 0x0069;

/* Tag directory entry (NSXTAGENTRY), 16 bytes. */
constexpr uint32_t NSX_TAGENTRY_SIZE = 16;
constexpr uint32_t NSX_TAGENTRY_NAME = 0;  /* 12 bytes, name NUL-terminated */
constexpr uint32_t NSX_TAGENTRY_PAGE = 12; /* u32 TagHeaderPage */
constexpr uint32_t NSX_TAGNAME_WRITTEN = 11;
constexpr uint32_t NSX_TAGNAME_MAX = 10;

/* Tag header page (NSXTAGHEADER). */
constexpr uint32_t NSX_TAGHDR_SIGNATURE = 0;   /* byte, 0x69 */
constexpr uint32_t NSX_TAGHDR_FLAGS = 1;       /* byte */
constexpr uint32_t NSX_TAGHDR_ROOTPAGE = 2;    /* u32 */
constexpr uint32_t NSX_TAGHDR_KEYTYPE = 6;     /* u16 */
constexpr uint32_t NSX_TAGHDR_KEYLENGTH = 8;   /* u16 */
constexpr uint32_t NSX_TAGHDR_UNIQUE = 10;     /* u16 */
constexpr uint32_t NSX_TAGHDR_DESCENDING = 12; /* u16 */
constexpr uint32_t NSX_TAGHDR_COPY = 14;
constexpr uint32_t NSX_TAGHDR_KEYEXPR = 14; /* 256 bytes */
constexpr uint32_t NSX_TAGHDR_KEYEXPR_SIZE = 256;
constexpr uint32_t NSX_TAGHDR_FOREXPR = 270; /* 754 bytes */
constexpr uint32_t NSX_TAGHDR_FOREXPR_SIZE = 754;
constexpr uint32_t NSX_FORTEXT_MAX = 263; /* characters of a FOR text held */
constexpr uint8_t NSX_TAG_SIGNATURE = 0x69;

/* Tag flags. */
constexpr uint8_t NSX_TAG_CUSTOM = 0x04;    /* keys changed only on request */
constexpr uint8_t NSX_TAG_CALLERKEY = 0x02; /* custom tag whose keys the caller supplies */

/* Key types and their fill bytes. */
constexpr uint16_t NSX_KEY_CHAR = 0x0400;
constexpr uint16_t NSX_KEY_LOGICAL = 0x0080;
constexpr uint16_t NSX_KEY_NUMERIC = 0x0008;
constexpr uint16_t NSX_KEY_DATE = 0x0020;

/* Tree pages: byte 0 flags. */
constexpr uint8_t NSX_PAGE_ROOT = 0x01;
constexpr uint8_t NSX_PAGE_LEAF = 0x02;

/* Branch page (NSXBRANCHPAGE) and its entries (NSXBRANCHKEY). */
constexpr uint32_t NSX_BRANCH_FLAGS = 0;     /* byte */
constexpr uint32_t NSX_BRANCH_WIDTH = 1;     /* byte, 4 or 0; readers ignore it */
constexpr uint32_t NSX_BRANCH_COUNT = 2;     /* u16 */
constexpr uint32_t NSX_BRANCH_LEFTCHILD = 4; /* u32 */
constexpr uint32_t NSX_BRANCH_ENTRIES = 8;
constexpr uint32_t NSX_BRANCHKEY_CHILD = 0; /* u32 ChildPage */
constexpr uint32_t NSX_BRANCHKEY_RECNO = 4; /* u32 */
constexpr uint32_t NSX_BRANCHKEY_KEY = 8;   /* KeyLength bytes */
constexpr uint32_t NSX_BRANCH_ROOM = 1015;  /* bytes for entries */

/* Leaf page (NSXLEAFPAGE) and its entries (NSXLEAFKEY).
 *
 * A leaf entry, w being the page's RecnoWidth (2 or 3), coded against the key before it:
 *
 *   offset  size       content
 *   0       w          record number, low byte first
 *   w       1          L, the entry's length; L = w + 1 means "the same key as before" and
 *                      nothing follows
 *   w + 1   1          P, the bytes the key shares with the key before it
 *   w + 2   L - w - 2  the key from byte P on: raw when it is exactly KeyLength - P bytes,
 *                      else coded: trailing fill bytes left out, a run of three or more equal
 *                      bytes (with at least four bytes left) as FF n b, a lone FF as FF 01,
 *                      any other byte as itself
 *
 * Examples (date keys of 8 bytes, w = 2): "20240105" of record 7 after "20240101" shares 7
 * bytes and is 07 00 05 07 35; the same key again for record 8 is 08 00 03. Against no key
 * before it, "AAAAAB  " (fill blank) of record 1 is 01 00 08 00 FF 05 41 42.
 */
constexpr uint32_t NSX_LEAF_FLAGS = 0;      /* byte */
constexpr uint32_t NSX_LEAF_RECNOWIDTH = 1; /* byte, 2 or 3 */
constexpr uint32_t NSX_LEAF_KEYCOUNT = 2;   /* u16 */
constexpr uint32_t NSX_LEAF_BYTESUSED = 4;  /* u16 */
constexpr uint32_t NSX_LEAF_ENTRIES = 6;
constexpr uint32_t NSX_LEAF_ROOM = 1018; /* bytes for entries */

/* Free page: the link to the next free page. */
constexpr uint32_t NSX_FREE_NEXT = 6; /* u32 */

/* Error numbers of the engine's message table that the driver raises. */
constexpr int NSX_ERR_LOCK_EXCLUSIVE = 750; /* "DBF must be opened for EXCLUSIVE use" */
constexpr int NSX_ERR_FORMAT = 800;         /* "INDEX RDE index format error" */
constexpr int NSX_ERR_CREATE = 1600;        /* "File creation error : %s." */
constexpr int NSX_ERR_OPEN = 1800;          /* "File open error : %s." */
constexpr int NSX_ERR_READ = 2100;          /* "File read error" */
constexpr int NSX_ERR_READ_HEADER = 2101;   /* "File read error, index header : %s" */
constexpr int NSX_ERR_WRITE = 2500;         /* "File write error" */
constexpr int NSX_ERR_MEMORY = 4000;        /* "Memory allocation error (Engine)" */
constexpr int NSX_ERR_CLOSE = 4300;         /* "Order close error" */
constexpr int NSX_ERR_KEY_DELETE = 4650;    /* "Order key delete failure" */
constexpr int NSX_ERR_KEY_INSERT = 4750;    /* "Order key insert failure" */
constexpr int NSX_ERR_KEY_POINTER = 4900;   /* "Order key pointer invalid" */
constexpr int NSX_ERR_KEY_ZERO = 5050;      /* "Order key zero length : %s" */
constexpr int NSX_ERR_ORDER_SELECT = 5700;  /* "Order select area invalid" */
constexpr int NSX_ERR_SORT_MEMORY = 5800;   /* "Order sort out of memory" */
constexpr int NSX_ERR_LOCK_WAIT = 6240;     /* "Waiting for lock. Press ENTER to retry." */
constexpr int NSX_ERR_EXPRESSION = 6800;    /* "XBase expression evaluation error" */
constexpr int NSX_ERR_FOR_LOGICAL =
    7800; /* "XBase expression type must evaluate as LOGICAL (FOR conditions)" */

/* Little-endian access to page images: xb::Get16 .. xb::Put32 (xbase/Coding.h). */

/* Page accessors. */
inline bool NsxPageIsLeaf(const uint8_t* page) {
    return (page[0] & NSX_PAGE_LEAF) != 0;
}
inline uint16_t NsxPageCount(const uint8_t* page) {
    return xb::Get16(page + 2);
}
inline void NsxSetPageCount(uint8_t* page, uint16_t n) {
    xb::Put16(page + 2, n);
}
inline uint16_t NsxBranchEntrySize(uint16_t keyLength) {
    return uint16_t(keyLength + 8);
}
inline uint16_t NsxBranchCapacity(uint16_t keyLength) {
    return uint16_t(NSX_BRANCH_ROOM / (keyLength + 8u));
}
/* Entry i (1-based) of a branch page. */
inline uint8_t* NsxBranchEntry(uint8_t* page, uint16_t keyLength, uint16_t i) {
    return page + NSX_BRANCH_ENTRIES + uint32_t(i - 1) * NsxBranchEntrySize(keyLength);
}
inline const uint8_t* NsxBranchEntry(const uint8_t* page, uint16_t keyLength, uint16_t i) {
    return page + NSX_BRANCH_ENTRIES + uint32_t(i - 1) * NsxBranchEntrySize(keyLength);
}
/* Child under index i of a branch (0 = LeftChild). */
inline uint32_t NsxBranchChild(const uint8_t* page, uint16_t keyLength, uint16_t i) {
    return i == 0 ? xb::Get32(page + NSX_BRANCH_LEFTCHILD)
                  : xb::Get32(NsxBranchEntry(page, keyLength, i) + NSX_BRANCHKEY_CHILD);
}
inline uint32_t NsxBranchRecno(const uint8_t* page, uint16_t keyLength, uint16_t i) {
    return xb::Get32(NsxBranchEntry(page, keyLength, i) + NSX_BRANCHKEY_RECNO);
}
inline const uint8_t* NsxBranchKey(const uint8_t* page, uint16_t keyLength, uint16_t i) {
    return NsxBranchEntry(page, keyLength, i) + NSX_BRANCHKEY_KEY;
}
inline uint8_t NsxLeafWidth(const uint8_t* page) {
    return page[NSX_LEAF_RECNOWIDTH];
}
inline uint16_t NsxLeafBytesUsed(const uint8_t* page) {
    return xb::Get16(page + NSX_LEAF_BYTESUSED);
}

/* ---------------------------------------------------------------------------------------
 * File format (NsxFormat.cpp)
 * ------------------------------------------------------------------------------------ */

/* Codes one leaf entry into dest (room for keyLength + 8 bytes); prev is the previous key
 * or none, in which case prefixHint is the shared prefix. Returns the entry length L. */
uint16_t NsxLeafEncode(uint8_t* dest, const uint8_t* prev, const uint8_t* key, uint16_t keyLength,
                       uint32_t recno, uint8_t width, uint8_t fill, uint16_t prefixHint = 0);
/* Decodes the entry at `entry` (at most `room` bytes of page left) into keyBuf, which
 * holds the previous key. Returns the entry length, or 0 when the entry is damaged (its
 * length, prefix or runs leave the key or the room). */
uint16_t NsxLeafDecode(const uint8_t* entry, uint32_t room, uint8_t* keyBuf, uint16_t keyLength,
                       uint8_t width, uint8_t fill);
inline uint32_t NsxLeafRecno(const uint8_t* entry, uint8_t width) {
    return width < 3 ? xb::Get16(entry) : xb::Get24(entry);
}
/* Length of the entry at `entry` (the L byte). */
inline uint8_t NsxLeafEntryLength(const uint8_t* entry, uint8_t width) {
    return entry[width];
}

void NsxDoubleToKey(double value, uint8_t* key);
double NsxKeyToDouble(const uint8_t* key);
int32_t NsxJulianDay(int year, int month, int day); /* 0 when not a date */
/* Eight digits yyyymmdd to a julian day number; false when not a date. */
bool NsxDigitsToJulian(const char* text, int32_t* jd);
void NsxJulianToDigits(int32_t jd, char* out); /* 8 characters, blanks for day 0 */

uint8_t NsxFillByte(uint16_t keyType);
/* True when the key length suits the key type. */
bool NsxKeyLengthFits(uint16_t keyType, uint16_t keyLength);
/* Checks of a page read on open: the header page and a tag header page. */
bool NsxHeaderPageValid(const uint8_t* page);
bool NsxTagHeaderValid(const uint8_t* page);
/* Checks a tree page of a tag: kind, width, a branch's count; a leaf's entries must decode
 * to exactly its KeyCount and BytesUsed. */
bool NsxTreePageValid(const uint8_t* page, uint16_t keyLength, uint8_t fill);
/* NsxTreePageValid's verdicts on `n` page images (each NSX_PAGE_SIZE bytes readable) at
 * once, into valid[0..n): the entries of up to four leaves are walked side by side, so that
 * their chains of entry lengths overlap in the processor instead of running one after the
 * other. */
void NsxTreePagesValid(const uint8_t* const* pages, uint32_t n, uint16_t keyLength, uint8_t fill,
                       bool* valid);

#endif
