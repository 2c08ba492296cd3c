// What the key and FOR expression parser and evaluator share, and nothing else includes: the
// operations of a compiled node, the node itself with its result slot, and the text helpers
// both sides use (ASCII and Windows-1252 case, the non-exact text compare). The parser
// (ExprParse.cpp) builds a tree of ExprNode; the evaluator (ExprEval.cpp) walks it.
#ifndef SORTILAN_XBASE_EXPRNODE_H
#define SORTILAN_XBASE_EXPRNODE_H

#include "xbase/Expression.h"
#include "xbase/XbDate.h"
#include "xbase/XbError.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xb::expr {

enum class Op : uint8_t {
    Const,
    FieldC,
    FieldN,
    FieldD,
    FieldL,
    Neg,
    Not,
    And,
    Or,
    Add,
    Sub,
    Mul,
    Div,
    DatePlus, // date + number, number + date, date - number
    DateDiff, // date - date
    Concat,
    ConcatMove, // C - C: the left's trailing blanks go to the end
    Compare,
    Dtos,
    Dtoc,
    Ctod,
    Str,
    Val,
    Upper,
    Lower,
    Substr,
    Left,
    Right,
    Trim,
    LTrim,
    AllTrim,
    Iif,
    Year,
    Month,
    Day,
    Deleted,
    Recno
};

enum class Rel : uint8_t { Equal, Exact, NotEqual, Less, LessEqual, Greater, GreaterEqual, In };

constexpr int kMaxCharWidth = 65535;
// Bound on the nesting of the text and the depth of the tree, so that neither the parser
// nor the evaluation can exhaust the stack on a hostile text.
constexpr int kMaxDepth = 200;

[[noreturn]] inline void Fail() {
    throw XbError(kExpressionError, kExpressionErrorText);
}

inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool SameWord(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != upper[i])
            return false;
    }
    return true;
}

/* Upper- and lower-case maps of Windows-1252 text. */
struct CaseMaps {
    std::array<uint8_t, 256> upper;
    std::array<uint8_t, 256> lower;
    CaseMaps() {
        for (int c = 0; c < 256; ++c)
            upper[c] = lower[c] = static_cast<uint8_t>(c);
        const auto pair = [this](int up, int low) {
            upper[low] = static_cast<uint8_t>(up);
            lower[up] = static_cast<uint8_t>(low);
        };
        for (int c = 'A'; c <= 'Z'; ++c)
            pair(c, c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c) {
            if (c != 0xD7)
                pair(c, c + 32);
        }
        pair(0x8A, 0x9A); // S caron
        pair(0x8C, 0x9C); // OE
        pair(0x8E, 0x9E); // Z caron
        pair(0x9F, 0xFF); // Y diaeresis
    }
};

inline const CaseMaps& Case() {
    static const CaseMaps maps;
    return maps;
}

/* A double as an int for counts and positions, clamped so that the cast is defined. */
inline int ToCount(double value) {
    if (!(value > -1e6))
        return -1000000;
    if (value > 1e6)
        return 1000000;
    return static_cast<int>(value);
}

/* Character compare under the non-exact rule: over the shorter length; equal there means
 * equal unless the right text is longer. */
inline int CompareText(const uint8_t* a, size_t la, const uint8_t* b, size_t lb) {
    const size_t n = std::min(la, lb);
    const int c = n > 0 ? std::memcmp(a, b, n) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return lb <= la ? 0 : -1;
}

inline bool Contains(const uint8_t* needle, size_t ln, const uint8_t* hay, size_t lh) {
    const std::string_view h(reinterpret_cast<const char*>(hay), lh);
    return h.find(std::string_view(reinterpret_cast<const char*>(needle), ln)) !=
           std::string_view::npos;
}

inline bool IsDay(double jd) {
    return jd >= kFirstJulianDay && jd <= kLastJulianDay;
}

} // namespace xb::expr

namespace xb {

using namespace expr;

/* Result of one node: a number (N, and d as a julian day), a logical, or text of
 * `length` bytes owned by the record, a constant or a node's buffer. */
struct ExprSlot {
    double number = 0;
    bool logical = false;
    const uint8_t* text = nullptr;
    size_t length = 0;
};

class ExprNode {
public:
    Op op = Op::Const;
    char type = 'L';
    int width = 0; // character results: the largest length the node gives
    Rel rel = Rel::Equal;
    uint32_t offset = 0; // fields
    uint8_t fieldWidth = 0;
    int decimals = 0;      // STR
    int sign = 1;          // date arithmetic: +1 adds the days, -1 subtracts them
    int depth = 1;         // of the subtree
    double number = 0;     // constants
    bool logical = false;  // constants
    std::string constText; // character constants
    std::vector<std::unique_ptr<ExprNode>> args;
    mutable std::vector<uint8_t> buffer; // width bytes for nodes that build text

    void Eval(const uint8_t* record, uint32_t recno, ExprSlot& out) const;

private:
    void EvalCompare(const uint8_t* record, uint32_t recno, ExprSlot& out) const;
    void EvalFunction(const uint8_t* record, uint32_t recno, ExprSlot& out) const;
};

} // namespace xb

#endif
