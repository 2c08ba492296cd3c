/*
 * The key and FOR expression compiler and evaluator of the table layer (dBASE syntax).
 *
 * An expression is compiled once against a record layout into a tree whose character
 * nodes own fixed buffers; evaluating it then reads the record and allocates nothing
 * (when evaluated into a reused Value). Field references of character type hand out
 * the record's own bytes.
 *
 * Syntax (keywords, functions and field names without regard to case):
 *   literals   'text' "text"  123  1.5  .5  .T. .F. (also .Y. .N.)
 *   fields     NAME of the layout, any type
 *   operators  by falling precedence:
 *                ( )
 *                unary + -                       N
 *                * /                             N (division by zero gives 0)
 *                + -                             N+N, C+C, C-C, d+N, N+d, d-N, d-d (N)
 *                = == # <> != < > <= >= $        same types both sides; $ on C only
 *                .NOT. !                         L
 *                .AND.                           L
 *                .OR.                            L
 *   functions  DTOS(d) C8, DTOC(d) C10, CTOD(c) d, STR(n[,len[,dec]]) (len default 10,
 *              dec default 0, both constant numbers), VAL(c) N, UPPER(c), LOWER(c),
 *              SUBSTR(c,start[,count]), LEFT(c,n), RIGHT(c,n), TRIM(c) (= RTRIM),
 *              LTRIM(c), ALLTRIM(c), IIF(l,a,b), YEAR(d), MONTH(d), DAY(d), DELETED(),
 *              RECNO()
 *
 * Result types: 'C' character, 'N' number, 'd' date (its julian day number; the blank
 * date is 0), 'L' logical. Every character expression has a fixed width known at
 * compile time (a field's width, the sum for concatenation, the argument's width for
 * TRIM/UPPER/LOWER, the constant count for SUBSTR/LEFT/RIGHT, the wider branch for IIF,
 * the length for STR). Inside an expression a character value has its actual length
 * (TRIM(LAST)+FIRST joins the trimmed text); the final result is blank-padded to the
 * expression's width, which is at most 65,535 and may be 0 (the literal '').
 *
 * Date arithmetic adds whole days (the fraction of a number is dropped); the blank date
 * plus or minus days stays blank, and a result outside years 1..9999 is the blank date.
 * C-C moves the trailing blanks of the left text to the end of the result.
 *
 * Character comparisons compare unsigned bytes. `=` (and `#`, `<>`, `!=`, `<`, `<=`,
 * `>`, `>=`) follow dBASE's non-exact rule: the two texts are compared over the length
 * of the shorter one; when that part is equal they are equal if the right one is not
 * longer than the left ("ABCD" = "AB" is true, "AB" = "ABCD" is false and "AB" < "ABCD").
 * `==` compares exactly (same length and bytes). `a $ b` is true when text a occurs in
 * text b. Numbers, dates and logicals compare by value (logicals only with = # <> != ==).
 *
 * A text that does not compile (syntax, unknown field or function, wrong argument
 * count or type, non-constant STR length) throws XbError{kExpressionError,
 * kExpressionErrorText}. Evaluation never fails and reads only the bytes of the fields
 * the expression names and the deletion flag, all of which Compile checked to lie inside
 * the layout's recordLength.
 */
#ifndef SORTILAN_XBASE_EXPRESSION_H
#define SORTILAN_XBASE_EXPRESSION_H

#include "xbase/RecordLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xb {

struct Value {
    char type = 'L';   // 'C', 'N', 'd', 'L'
    double number = 0; // N, and d as its julian day number
    bool logical = false;
    std::string text; // C: exactly ResultLength() bytes
};

class ExprNode;

class Expression {
public:
    /* Compiles text against the layout (which is copied; the expression does not keep a
     * reference to it). Throws XbError 6800 when the text does not compile. */
    static std::unique_ptr<Expression> Compile(std::string_view text, const RecordLayout& layout);

    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    char ResultType() const { return type_; }
    /* Width of a character result; 8 for N and d; 1 for L. */
    uint16_t ResultLength() const { return length_; }
    /* 1-based number of the first field (in reading order of the text) the expression
     * refers to; 0 when it refers to none. */
    int FirstField() const { return firstField_; }
    const std::string& Text() const { return text_; }

    /* Evaluates over `record` (recordLength bytes of the layout) as record number
     * `recno`. One evaluation at a time per expression: the character buffers are the
     * expression's own. */
    Value Evaluate(const uint8_t* record, uint32_t recno) const;

    /* The same into `out`, reusing its text's storage: no allocation once out.text has
     * grown to ResultLength(). */
    void Evaluate(const uint8_t* record, uint32_t recno, Value& out) const;

    /* For a character result: the ResultLength() bytes of the result, valid until the
     * next evaluation; for the other types the result's number or logical is stored in
     * out and the pointer is none. Allocates nothing. */
    const uint8_t* EvaluateRaw(const uint8_t* record, uint32_t recno, Value& out) const;

private:
    Expression();

    std::unique_ptr<ExprNode> root_;
    std::string text_;
    char type_ = 'L';
    uint16_t length_ = 1;
    int firstField_ = 0;
    mutable std::string padded_; // the blank-padded character result
};

} // namespace xb

#endif
