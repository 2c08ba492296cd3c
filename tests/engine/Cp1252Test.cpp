/*
 * Checks the engine's conversion between UTF-8 and code page 1252 in both directions, and what
 * each direction makes of text the other side cannot hold.
 */
#include "engine/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"ABC 09", "ABC 09"},
        {"Café", "Caf\xE9"},
        {"€5", "\x80"
               "5"},
        {"Œuvre – “x”", "\x8Cuvre \x96 \x93x\x94"},
        {"ÿ", "\xFF"},
        {"\xC2\xA0", "\xA0"},
    };
    // Each case must round-trip: the UTF-8 converts to exactly those bytes, and the bytes convert
    // back to the same UTF-8.
    for (const Case& c : cases) {
        EXPECT_EQ(tbl::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(tbl::Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    }
}

TEST(Cp1252, WhatTheCodePageLacksBecomesAQuestionMark) {
    // A character the code page lacks, a byte that is not UTF-8, and a cut-short sequence each
    // become one question mark.
    EXPECT_EQ(tbl::Utf8ToCp1252("日本"), "??");
    EXPECT_EQ(tbl::Utf8ToCp1252("a\xFF"
                                "b"),
              "a?b");                                      // not UTF-8
    EXPECT_EQ(tbl::Utf8ToCp1252("a\xC3"), "a?");           // cut short
    EXPECT_EQ(tbl::Utf8ToCp1252("\xF0\x9F\x98\x80"), "?"); // outside the BMP
    // Going the other way, an unassigned byte becomes the UTF-8 replacement character.
    EXPECT_EQ(tbl::Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");  // unassigned byte
}

} // namespace
