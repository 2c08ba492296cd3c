// Evaluation of a compiled expression: each node computes its slot from its arguments' slots.
#include "xbase/ExprNode.h"

#include "xbase/Numbers.h"

#include <cmath>

namespace xb {

// Evaluates this node into out, evaluating its arguments first; only the slot fields that fit the
// node's type are written, and the others keep whatever the caller had in them. Text results point
// into the record, constText or a node's buffer, so they last only until the record changes or
// that node is evaluated again.
void ExprNode::Eval(const uint8_t* record, uint32_t recno, ExprSlot& out) const {
    ExprSlot a;
    ExprSlot b;
    switch (op) {
    // A constant sets all three kinds of value so it serves whatever type the parent reads.
    case Op::Const:
        out.number = number;
        out.logical = logical;
        out.text = reinterpret_cast<const uint8_t*>(constText.data());
        out.length = constText.size();
        return;
    case Op::FieldC:
        // Points straight into the record without copying; the length is the full field width,
        // trailing spaces included.
        out.text = record + offset;
        out.length = fieldWidth;
        return;
    case Op::FieldN:
        out.number = ParseNumber({reinterpret_cast<const char*>(record + offset), fieldWidth});
        return;
    case Op::FieldD: {
        int32_t jd = kBlankDate;
        // Text that DtosToJulian refuses leaves jd at kBlankDate, so a blank or damaged date field
        // evaluates as the blank date.
        DtosToJulian({reinterpret_cast<const char*>(record + offset), fieldWidth}, jd);
        out.number = jd;
        return;
    }
    case Op::FieldL: {
        const uint8_t c = record[offset];
        // Only T, t, Y and y read as true; any other byte, a space included, is false.
        out.logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        return;
    }
    case Op::Neg:
        args[0]->Eval(record, recno, a);
        out.number = -a.number;
        return;
    case Op::Not:
        args[0]->Eval(record, recno, a);
        out.logical = !a.logical;
        return;
    // The second argument is evaluated only when the first is true, and a is reused to hold
    // whichever result decides.
    case Op::And:
        args[0]->Eval(record, recno, a);
        if (a.logical)
            args[1]->Eval(record, recno, a);
        out.logical = a.logical;
        return;
    // The second argument is evaluated only when the first is false.
    case Op::Or:
        args[0]->Eval(record, recno, a);
        if (!a.logical)
            args[1]->Eval(record, recno, a);
        out.logical = a.logical;
        return;
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::DatePlus:
    case Op::DateDiff:
        args[0]->Eval(record, recno, a);
        args[1]->Eval(record, recno, b);
        switch (op) {
        case Op::Add:
            out.number = a.number + b.number;
            break;
        case Op::Sub:
            out.number = a.number - b.number;
            break;
        case Op::Mul:
            out.number = a.number * b.number;
            break;
        case Op::Div:
            // Division by zero gives 0 instead of an infinite or NaN result.
            out.number = b.number == 0 ? 0 : a.number / b.number;
            break;
        case Op::DatePlus: {
            // The date is the first argument. The blank date stays blank, and a day outside
            // the calendar becomes blank.
            const double days = std::trunc(b.number) * sign;
            const double jd = a.number == kBlankDate ? kBlankDate : a.number + days;
            out.number = IsDay(jd) ? jd : kBlankDate;
            break;
        }
        // DateDiff is the plain difference of the two day numbers.
        default:
            out.number = a.number - b.number;
            break;
        }
        return;
    case Op::Concat:
    case Op::ConcatMove: {
        args[0]->Eval(record, recno, a);
        args[1]->Eval(record, recno, b);
        // Writes into this node's buffer, which must hold a.length + b.length bytes.
        uint8_t* p = buffer.data();
        size_t kept = a.length;
        // ConcatMove moves a's trailing spaces behind b: "AB  " and "CD" give "ABCD  ", the same
        // total length as plain concatenation.
        if (op == Op::ConcatMove) {
            while (kept > 0 && a.text[kept - 1] == ' ')
                --kept;
        }
        if (kept > 0)
            std::memcpy(p, a.text, kept);
        if (b.length > 0)
            std::memcpy(p + kept, b.text, b.length);
        if (a.length > kept)
            std::memset(p + kept + b.length, ' ', a.length - kept);
        out.text = p;
        out.length = a.length + b.length;
        return;
    }
    case Op::Compare:
        EvalCompare(record, recno, out);
        return;
    case Op::Deleted:
        out.logical = record[0] == kRecordDeleted;
        return;
    case Op::Recno:
        out.number = recno;
        return;
    default:
        EvalFunction(record, recno, out);
        return;
    }
}

// The comparison follows the first argument's type. For text, In answers through Contains and
// Exact needs equal length and bytes, so neither reaches the relation switch; other text relations
// take their sign from CompareText.
void ExprNode::EvalCompare(const uint8_t* record, uint32_t recno, ExprSlot& out) const {
    ExprSlot a;
    ExprSlot b;
    args[0]->Eval(record, recno, a);
    args[1]->Eval(record, recno, b);
    int c = 0;
    switch (args[0]->type) {
    case 'C':
        if (rel == Rel::In) {
            out.logical = Contains(a.text, a.length, b.text, b.length);
            return;
        }
        if (rel == Rel::Exact) {
            out.logical = a.length == b.length &&
                          (a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0);
            return;
        }
        c = CompareText(a.text, a.length, b.text, b.length);
        break;
    case 'L':
        // Logical values have no order, so c is only 0 or 1 and Less is never true for them.
        c = a.logical == b.logical ? 0 : 1;
        break;
    default:
        c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        break;
    }
    switch (rel) {
    case Rel::Equal:
    case Rel::Exact:
        out.logical = c == 0;
        break;
    case Rel::NotEqual:
        out.logical = c != 0;
        break;
    case Rel::Less:
        out.logical = c < 0;
        break;
    case Rel::LessEqual:
        out.logical = c <= 0;
        break;
    case Rel::Greater:
        out.logical = c > 0;
        break;
    case Rel::GreaterEqual:
        out.logical = c >= 0;
        break;
    // In on numbers, dates or logicals is always false.
    case Rel::In:
        out.logical = false;
        break;
    }
}

void ExprNode::EvalFunction(const uint8_t* record, uint32_t recno, ExprSlot& out) const {
    ExprSlot a;
    // Iif evaluates the condition and then only the chosen branch, straight into out.
    if (op == Op::Iif) {
        args[0]->Eval(record, recno, a);
        args[a.logical ? 1 : 2]->Eval(record, recno, out);
        return;
    }
    args[0]->Eval(record, recno, a);
    switch (op) {
    case Op::Dtos:
        // JulianToDtos writes eight characters into this node's buffer.
        JulianToDtos(static_cast<int32_t>(a.number), reinterpret_cast<char*>(buffer.data()));
        out.text = buffer.data();
        out.length = 8;
        return;
    case Op::Dtoc: {
        int y = 0, m = 0, d = 0;
        // A number that IsDay refuses is treated as blank, so FromJulian refuses it and the blank
        // template is written.
        const int32_t jd = IsDay(a.number) ? static_cast<int32_t>(a.number) : kBlankDate;
        uint8_t* p = buffer.data();
        if (!FromJulian(jd, y, m, d)) {
            std::memcpy(p, "  /  /    ", 10);
        } else {
            // Each part is written right to left with zero padding and a slash after the first
            // two, so 4 July 33 becomes "07/04/0033".
            const int parts[3][2] = {{m, 2}, {d, 2}, {y, 4}};
            int pos = 0;
            for (const auto& [value, digits] : parts) {
                int v = value;
                for (int i = digits - 1; i >= 0; --i) {
                    p[pos + i] = static_cast<uint8_t>('0' + v % 10);
                    v /= 10;
                }
                pos += digits;
                if (pos < 10)
                    p[pos++] = '/';
            }
        }
        out.text = p;
        out.length = 10;
        return;
    }
    case Op::Ctod: {
        int32_t jd = kBlankDate;
        // Text that TextToJulian refuses leaves jd at kBlankDate.
        TextToJulian({reinterpret_cast<const char*>(a.text), a.length}, jd);
        out.number = jd;
        return;
    }
    case Op::Str:
        FormatNumberField(a.number, width, decimals, reinterpret_cast<char*>(buffer.data()));
        out.text = buffer.data();
        out.length = static_cast<size_t>(width);
        return;
    case Op::Val:
        out.number = ParseNumber({reinterpret_cast<const char*>(a.text), a.length});
        return;
    case Op::Upper:
    case Op::Lower: {
        // Case conversion maps each byte through a table indexed by the byte value.
        const auto& map = op == Op::Upper ? Case().upper : Case().lower;
        for (size_t i = 0; i < a.length; ++i)
            buffer[i] = map[a.text[i]];
        out.text = buffer.data();
        out.length = a.length;
        return;
    }
    case Op::Year:
    case Op::Month:
    case Op::Day: {
        int y = 0, m = 0, d = 0;
        // A number that is not a day, or that FromJulian refuses, gives 0 for the year, month and
        // day alike.
        if (!IsDay(a.number) || !FromJulian(static_cast<int32_t>(a.number), y, m, d)) {
            out.number = 0;
            return;
        }
        out.number = op == Op::Year ? y : (op == Op::Month ? m : d);
        return;
    }
    default:
        break;
    }

    // The rest take part of their argument's text without copying it.
    size_t start = 0;
    size_t length = a.length;
    switch (op) {
    case Op::Substr: {
        ExprSlot from;
        args[1]->Eval(record, recno, from);
        // The start is 1-based, values below 1 count as 1, and a start past the end leaves an
        // empty result: SUBSTR of "ABCDE" from 2 for 3 gives start 1, length min(4, 3) = 3, "BCD".
        const int first = std::max(ToCount(from.number), 1);
        start = std::min(static_cast<size_t>(first - 1), a.length);
        length = a.length - start;
        if (args.size() > 2) {
            ExprSlot count;
            args[2]->Eval(record, recno, count);
            length = std::min(length, static_cast<size_t>(std::max(ToCount(count.number), 0)));
        }
        break;
    }
    case Op::Left:
    case Op::Right: {
        ExprSlot count;
        args[1]->Eval(record, recno, count);
        // A negative count gives 0 and a count longer than the text gives all of it; Right then
        // starts at the last length bytes.
        length = std::min(a.length, static_cast<size_t>(std::max(ToCount(count.number), 0)));
        if (op == Op::Right)
            start = a.length - length;
        break;
    }
    case Op::Trim:
    case Op::AllTrim:
    case Op::LTrim:
        // Trim strips trailing spaces, LTrim leading ones and AllTrim both; the leading loop is
        // bounded by the trimmed length, so text of all spaces gives an empty result.
        if (op != Op::LTrim) {
            while (length > 0 && a.text[length - 1] == ' ')
                --length;
        }
        if (op != Op::Trim) {
            while (start < length && a.text[start] == ' ')
                ++start;
            length -= start;
        }
        break;
    default:
        break;
    }
    out.text = a.text + start;
    // Every slice is cut to the node's width.
    out.length = std::min(length, static_cast<size_t>(width));
}

Expression::Expression() = default;
Expression::~Expression() = default;

// Returns the text of a character result padded with spaces or cut to length_, or nullptr for
// logical and numeric results, which go into out instead. A slot of exactly length_ bytes is
// returned without copying; a shorter or longer one is copied into padded_, so the pointer lasts
// only until the next evaluation.
const uint8_t* Expression::EvaluateRaw(const uint8_t* record, uint32_t recno, Value& out) const {
    ExprSlot slot;
    root_->Eval(record, recno, slot);
    out.type = type_;
    switch (type_) {
    case 'C': {
        if (slot.length == length_ && slot.text != nullptr)
            return slot.text;
        auto* padded = reinterpret_cast<uint8_t*>(padded_.data());
        const size_t length = std::min<size_t>(slot.length, length_);
        if (length > 0)
            std::memcpy(padded, slot.text, length);
        std::memset(padded + length, ' ', length_ - length);
        return padded;
    }
    case 'L':
        out.logical = slot.logical;
        return nullptr;
    default:
        out.number = slot.number;
        return nullptr;
    }
}

void Expression::Evaluate(const uint8_t* record, uint32_t recno, Value& out) const {
    const uint8_t* text = EvaluateRaw(record, recno, out);
    if (type_ == 'C')
        out.text.assign(reinterpret_cast<const char*>(text), length_);
    else
        out.text.clear();
}

Value Expression::Evaluate(const uint8_t* record, uint32_t recno) const {
    Value value;
    Evaluate(record, recno, value);
    return value;
}

} // namespace xb
