/*
 * Tests xb::Expression, which compiles dBASE-style expression text against a RecordLayout and
 * evaluates it over a raw record buffer and a record number. The fixture builds a six-field layout
 * and one filled record. Table-driven tests compile each text, check the ResultType and
 * ResultLength fixed at compile time, and compare what Evaluate returns. Other tests cover texts
 * refused with XbError 6800, limits on result width and nesting depth, fields lying outside the
 * record, FirstField, EvaluateRaw's pointer into the record, reuse of a Value, and damaged field
 * bytes.
 */
#include "xbase/Expression.h"
#include "xbase/XbDate.h"
#include "xbase/XbError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kDrawDate = 2452161; // 09/08/2001
// Record number handed to Evaluate; RECNO() must return it.
constexpr uint32_t kRecno = 17;

/* One record of a table with a field of every type. The record buffer is exactly
 * recordLength bytes, so the sanitizer catches any read past it. */
class ExpressionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layout.AddField("NAME", 'C', 10));
        ASSERT_TRUE(layout.AddField("FIRST", 'C', 8));
        ASSERT_TRUE(layout.AddField("AMOUNT", 'N', 8, 2));
        ASSERT_TRUE(layout.AddField("COUNT", 'N', 3));
        ASSERT_TRUE(layout.AddField("DRAWDATE", 'D', 8));
        ASSERT_TRUE(layout.AddField("PAID", 'L', 1));
        // Spaces are the blank form of every field type, so any byte left unwritten reads as
        // empty.
        record.assign(layout.recordLength, ' ');
        // FindField numbers fields from 1, hence the -1 when indexing fields.
        const auto field = [this](const char* name) -> const xb::Field& {
            return layout.fields[layout.FindField(name) - 1];
        };
        xb::WriteText(record.data(), field("NAME"), "Smith");
        xb::WriteText(record.data(), field("FIRST"), "John");
        ASSERT_TRUE(xb::WriteNumber(record.data(), field("AMOUNT"), 123.45));
        ASSERT_TRUE(xb::WriteNumber(record.data(), field("COUNT"), 42));
        ASSERT_TRUE(xb::WriteDate(record.data(), field("DRAWDATE"), kDrawDate));
        xb::WriteLogical(record.data(), field("PAID"), true);
    }

    // Throws xb::XbError on text it refuses rather than returning null, as the refusal test relies
    // on.
    std::unique_ptr<xb::Expression> Compile(const std::string& text) {
        return xb::Expression::Compile(text, layout);
    }

    xb::RecordLayout layout;
    std::vector<uint8_t> record;
};

// The length of result is compared with ResultLength, so the width rules are checked as well as
// the text.
struct TextCase {
    const char* expression;
    const char* result; // exactly ResultLength() bytes
};

// Widths follow fixed rules. + adds widths (NAME+FIRST is 10+8=18). - moves the left operand's
// trailing blanks to the end ("SmithJohn" plus 9 blanks). A non-constant length in SUBSTR or LEFT
// gives the widest possible result (SUBSTR(NAME,2,COUNT) is 10-2+1=9). IIF takes its longer
// branch's width. STR defaults to width 10 and shows '*' when the number does not fit. A blank
// date prints as blanks, or as "  /  /    " through DTOC.
const TextCase kCharacter[] = {
    {"NAME", "Smith     "},
    {"name", "Smith     "},
    {"NAME+FIRST", "Smith     John    "},
    {"TRIM(NAME)+', '+FIRST", "Smith, John         "},
    {"NAME-FIRST", "SmithJohn         "},
    {"NAME-', '-FIRST", "Smith,John          "}, // the blank of ', ' moves too
    {"UPPER(NAME)", "SMITH     "},
    {"lower(FIRST)", "john    "},
    {"UPPER('\xe9t\xe9 \x9a')", "\xc9T\xc9 \x8a"}, // Windows-1252 letters
    {"LOWER('\xc0\xd7Z')", "\xe0\xd7z"},
    {"SUBSTR(NAME,2,3)", "mit"},
    {"SUBSTR(NAME,4)", "th     "},
    {"SUBSTR(NAME,COUNT-40,2)", "mi"},
    {"SUBSTR(NAME,0,2)", "Sm"},
    {"SUBSTR(NAME,20,2)", ""},
    {"SUBSTR(NAME,2,COUNT)", "mith     "},
    {"SUBSTR(NAME,COUNT,2)", "  "},
    {"LEFT(NAME,3)", "Smi"},
    {"LEFT(NAME,-1)", ""},
    {"LEFT(NAME,COUNT)", "Smith     "},
    {"RIGHT(NAME,4)", "    "},
    {"RIGHT(TRIM(NAME),3)", "ith"},
    {"RIGHT(TRIM(NAME),COUNT-40)", "th        "},
    {"TRIM(NAME)", "Smith     "},
    {"RTRIM(FIRST)+NAME", "JohnSmith         "},
    {"LTRIM('  ab')", "ab  "},
    {"ALLTRIM(' a ')+'|'", "a|  "},
    {"DTOS(DRAWDATE)", "20010908"},
    {"DTOC(DRAWDATE)", "09/08/2001"},
    {"DTOS(CTOD(''))", "        "},
    {"DTOC(CTOD(''))", "  /  /    "},
    {"STR(AMOUNT)", "       123"},
    {"STR(AMOUNT,8,1)", "   123.5"},
    {"STR(COUNT,1)", "*"},
    {"STR(-COUNT,5)", "  -42"},
    {"STR(COUNT,2+3)", "   42"},
    {"STR(RECNO(),7)", "     17"},
    {"DTOS(DRAWDATE)+STR(COUNT,3)", "20010908 42"},
    {"IIF(PAID,NAME,'x')", "Smith     "},
    {"IIF(.NOT.PAID,NAME,'longer than ten')", "longer than ten"},
    {"IIF(PAID,'ab',NAME)", "ab        "},
    {"'abc'", "abc"},
    {"\"it's\"", "it's"},
    {"''", ""},
    {"''+''", ""},
    {"''-''", ""},
    {"LEFT(NAME,0)+''", ""},
    {"LEFT(NAME,COUNT-42)-LEFT(FIRST,COUNT-42)", "                  "},
    {"SUBSTR('abcdef',1+1,2)", "bc"},
    {"('a'+'b')+(NAME)", "abSmith     "},
};

// A compiler that sizes a result differently from what evaluation produces fails the length check
// even when the text matches.
TEST_F(ExpressionFixture, CharacterResults) {
    for (const auto& c : kCharacter) {
        SCOPED_TRACE(c.expression);
        const auto expression = Compile(c.expression);
        EXPECT_EQ(expression->ResultType(), 'C');
        EXPECT_EQ(expression->ResultLength(), std::string(c.result).size());
        const xb::Value value = expression->Evaluate(record.data(), kRecno);
        EXPECT_EQ(value.type, 'C');
        EXPECT_EQ(value.text, c.result);
    }
}

// Dates come back as type 'd' with their day number in number, so they are compared as doubles
// like numbers.
struct NumberCase {
    const char* expression;
    char type; // 'N' or 'd'
    double result;
};

// COUNT/0 gives 0, not infinity. Date minus date is a day count of type 'N'. Date plus or minus a
// number stays 'd' and drops the fraction, so DRAWDATE+1.9 is kDrawDate+1. Arithmetic on the blank
// date, or stepping before 01/01/0001, gives the blank date. VAL reads the leading number and
// ignores what follows, and text with no leading number gives 0.
const NumberCase kNumbers[] = {
    {"AMOUNT", 'N', 123.45},
    {"COUNT*2+1", 'N', 85},
    {"-COUNT", 'N', -42},
    {"+COUNT", 'N', 42},
    {"(COUNT+8)/10", 'N', 5},
    {"COUNT/0", 'N', 0},
    {"1+2*3", 'N', 7},
    {"(1+2)*3", 'N', 9},
    {"10-4-3", 'N', 3},
    {"2*-3", 'N', -6},
    {".5+1.", 'N', 1.5},
    {"VAL('  12.5xyz')", 'N', 12.5},
    {"VAL(NAME)", 'N', 0},
    {"VAL(STR(AMOUNT,8,2))", 'N', 123.45},
    {"RECNO()", 'N', kRecno},
    {"recno ( )", 'N', kRecno},
    {"DRAWDATE - CTOD('09/01/2001')", 'N', 7},
    {"YEAR(DRAWDATE)", 'N', 2001},
    {"MONTH(DRAWDATE)", 'N', 9},
    {"DAY(DRAWDATE)", 'N', 8},
    {"YEAR(CTOD(''))", 'N', 0},
    {"IIF(PAID,1,2)", 'N', 1},
    {"DRAWDATE", 'd', kDrawDate},
    {"DRAWDATE+1", 'd', kDrawDate + 1},
    {"1+DRAWDATE", 'd', kDrawDate + 1},
    {"DRAWDATE-7", 'd', 2452154},
    {"DRAWDATE+1.9", 'd', kDrawDate + 1},
    {"CTOD('01/01/2000')", 'd', 2451545},
    {"CTOD('02/05/03')", 'd', 2452676},
    {"CTOD('02/30/2001')", 'd', xb::kBlankDate},
    {"CTOD('')+5", 'd', xb::kBlankDate}, // the blank date stays blank
    {"CTOD('01/01/0001')-1", 'd', xb::kBlankDate},
    {"IIF(PAID,DRAWDATE,CTOD(''))", 'd', kDrawDate},
};

// Every number and date result is declared 8 bytes wide.
TEST_F(ExpressionFixture, NumberAndDateResults) {
    for (const auto& c : kNumbers) {
        SCOPED_TRACE(c.expression);
        const auto expression = Compile(c.expression);
        EXPECT_EQ(expression->ResultType(), c.type);
        EXPECT_EQ(expression->ResultLength(), 8);
        const xb::Value value = expression->Evaluate(record.data(), kRecno);
        EXPECT_EQ(value.type, c.type);
        EXPECT_DOUBLE_EQ(value.number, c.result);
    }
}

struct LogicalCase {
    const char* expression;
    bool result;
};

// Non-exact = compares only over the right operand's length, so NAME = 'Smi' and NAME = '' are
// true, and a longer right side is false; == compares whole values, trailing blanks included.
// Ordering uses unsigned bytes. $ is true when the left text occurs in the right. Precedence,
// tightest first: concatenation, comparison, .NOT., .AND., .OR.
const LogicalCase kLogicals[] = {
    {"PAID", true},
    {".T.", true},
    {".f.", false},
    {".y.", true},
    {".N.", false},
    {".NOT. PAID", false},
    {"!PAID", false},
    {"PAID .AND. COUNT > 40", true},
    {"PAID .and. COUNT > 42", false},
    {".F. .OR. COUNT = 42", true},
    {".F. .or. COUNT = 41", false},
    {"COUNT # 42", false},
    {"COUNT <> 41", true},
    {"COUNT != 42", false},
    {"COUNT <= 42", true},
    {"COUNT >= 43", false},
    {"COUNT < 43", true},
    {"COUNT > 41.5", true},
    {"COUNT == 42", true},
    {"NAME = 'Smi'", true},  // non-exact: over the right's length
    {"'Smi' = NAME", false}, // the right one is longer
    {"NAME = ''", true},
    {"NAME = 'Smith     '", true},
    {"NAME = 'Smith      '", false},
    {"NAME == 'Smith'", false}, // exact
    {"TRIM(NAME) == 'Smith'", true},
    {"NAME # 'Smi'", false},
    {"NAME <> 'Smx'", true},
    {"NAME > 'Sm'", false},
    {"NAME >= 'Sm'", true},
    {"'Sm' < NAME", true},
    {"'Sm' <= NAME", true},
    {"'b' > 'a'", true},
    {"'\xe9' > 'z'", true}, // unsigned bytes
    {"'\x80' > '\x7f'", true},
    {"'mit' $ NAME", true},
    {"'Mit' $ NAME", false},
    {"'' $ NAME", true},
    {"NAME $ 'Smith'", false},
    {"TRIM(NAME) $ 'Mr Smith Jr'", true},
    {"UPPER(name) = 'SMITH'", true},
    {"DRAWDATE > CTOD('09/07/2001')", true},
    {"DRAWDATE = CTOD('9/8/01')", true},
    {"DRAWDATE < CTOD('')", false},
    {"PAID = .T.", true},
    {"PAID # .T.", false},
    {"PAID <> .F.", true},
    {"DELETED()", false},
    {".NOT. DELETED() .AND. PAID", true},
    {".T. .OR. .F. .AND. .F.", true}, // .AND. binds tighter than .OR.
    {"(.T. .OR. .F.) .AND. .F.", false},
    {".NOT. .T. .OR. .T.", true}, // .NOT. binds tighter than .OR.
    {".NOT. COUNT = 42", false},  // comparison binds tighter than .NOT.
    {".NOT. .NOT. PAID", true},
    {"IIF(COUNT > 40, .T., .F.)", true},
    {"'a' + 'b' = 'ab'", true}, // concatenation binds tighter than =
    {"COUNT + 1 > 42", true},
};

// Every logical result is declared 1 byte wide.
TEST_F(ExpressionFixture, LogicalResults) {
    for (const auto& c : kLogicals) {
        SCOPED_TRACE(c.expression);
        const auto expression = Compile(c.expression);
        EXPECT_EQ(expression->ResultType(), 'L');
        EXPECT_EQ(expression->ResultLength(), 1);
        const xb::Value value = expression->Evaluate(record.data(), kRecno);
        EXPECT_EQ(value.type, 'L');
        EXPECT_EQ(value.logical, c.result);
    }
}

// Refused texts include empty or blank text, unknown names and prefixes of names, operators
// applied across mismatched types, wrong argument counts or types, a STR width that is not
// constant or is 0 or 256, STR decimals of 31 or -1, unbalanced quotes or parentheses, leftover
// tokens, logicals compared by order, arithmetic on two dates, and alias syntax.
const char* const kNotCompiling[] = {
    "",
    "   ",
    "NOSUCH",
    "NAM",
    "NAME +",
    "+",
    "NAME + COUNT",
    "COUNT + 'a'",
    "COUNT * 'a'",
    "-NAME",
    "FOO(NAME)",
    "NAME(1)",
    "STR(COUNT, COUNT)",
    "STR(COUNT, 0)",
    "STR(COUNT, 256)",
    "STR(COUNT, 10, 31)",
    "STR(COUNT, 10, -1)",
    "STR(NAME)",
    "SUBSTR(NAME)",
    "SUBSTR(NAME, 'a')",
    "LEFT(NAME,1,2)",
    "DELETED(1)",
    "RECNO(",
    "VAL(COUNT)",
    "UPPER(COUNT)",
    "'abc",
    "\"abc'",
    "(NAME",
    "NAME)",
    "NAME NAME",
    "NAME,",
    ".X.",
    ".AND",
    "PAID < .T.",
    "PAID $ PAID",
    "COUNT $ COUNT",
    "NAME = COUNT",
    "DRAWDATE = 0",
    ".NOT. NAME",
    "PAID .AND. COUNT",
    "COUNT .OR. PAID",
    "IIF(PAID, NAME, COUNT)",
    "IIF(COUNT, 1, 2)",
    "IIF(PAID, 1)",
    "DTOS(NAME)",
    "YEAR(COUNT)",
    "CTOD(DRAWDATE)",
    "DRAWDATE + DRAWDATE",
    "COUNT - DRAWDATE",
    "DRAWDATE * 2",
    "@",
    "NAME ^ 2",
    "1..2",
    "a->NAME",
};

// Every refusal carries the same code and message, so the error does not tell causes apart.
TEST_F(ExpressionFixture, TextsThatDoNotCompileRaise6800) {
    for (const char* text : kNotCompiling) {
        SCOPED_TRACE(std::string("'") + text + "'");
        try {
            Compile(text);
            ADD_FAILURE() << "compiled";
        } catch (const xb::XbError& error) {
            EXPECT_EQ(error.code, 6800);
            EXPECT_STREQ(error.what(), "XBase expression evaluation error");
        }
    }
}

// Eight doublings give 2^8 = 256 copies of the 255-wide W, 65280 bytes. One more W reaches 65535,
// which still compiles, and the extra 'x' goes past it and is refused.
TEST_F(ExpressionFixture, CharacterWidthIsBounded) {
    xb::RecordLayout wide;
    ASSERT_TRUE(wide.AddField("W", 'C', 255));
    std::string text = "W";
    for (int i = 0; i < 8; ++i)
        text = "(" + text + ")+(" + text + ")";
    EXPECT_EQ(xb::Expression::Compile(text, wide)->ResultLength(), 256 * 255);
    text += "+W";
    EXPECT_EQ(xb::Expression::Compile(text, wide)->ResultLength(), 65535);
    text += "+'x'";
    EXPECT_THROW(xb::Expression::Compile(text, wide), xb::XbError);
}

// Nesting 150 deep and a chain of 100 additions still compile and evaluate, giving 42 and
// 100*42=4200. The hostile texts nest or chain far deeper and must raise XbError rather than
// recurse until the stack overflows.
TEST_F(ExpressionFixture, DeepNestingIsRefusedNotOverflowingTheStack) {
    const auto repeat = [](const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += part;
        return text;
    };
    EXPECT_EQ(
        Compile(repeat("(", 150) + "COUNT" + repeat(")", 150))->Evaluate(record.data(), 1).number,
        42);
    EXPECT_EQ(Compile("COUNT" + repeat("+COUNT", 99))->Evaluate(record.data(), 1).number, 4200);
    const std::string hostile[] = {
        repeat("(", 100000) + "COUNT" + repeat(")", 100000),
        repeat("-", 100000) + "COUNT",
        repeat(".NOT. ", 100000) + "PAID",
        "COUNT" + repeat("+COUNT", 100000),
        "NAME" + repeat("+NAME", 5000),
        repeat("UPPER(", 10000) + "NAME" + repeat(")", 10000),
        "PAID" + repeat(" = PAID", 1000),
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_THROW(Compile(text), xb::XbError);
    }
}

TEST_F(ExpressionFixture, FieldOutsideTheRecordDoesNotCompile) {
    // NAME sits at offset 1 and is 10 wide, so FIRST starts at 11. Cutting the record to 14 bytes
    // leaves NAME whole but FIRST and PAID past the end, and Compile rejects fields that do not
    // fit.
    layout.recordLength = static_cast<uint16_t>(layout.fields[1].offset + 3);
    EXPECT_NO_THROW(Compile("NAME"));
    EXPECT_THROW(Compile("FIRST"), xb::XbError);
    EXPECT_THROW(Compile("PAID"), xb::XbError);
}

// FirstField is the 1-based number of the first field met reading left to right, or 0 when no
// field is used, so UPPER(FIRST)+NAME gives 2, not 1.
TEST_F(ExpressionFixture, FirstFieldInReadingOrder) {
    EXPECT_EQ(Compile("UPPER(FIRST)+NAME")->FirstField(), 2);
    EXPECT_EQ(Compile("DRAWDATE")->FirstField(), 5);
    EXPECT_EQ(Compile("STR(COUNT)+DTOS(DRAWDATE)")->FirstField(), 4);
    EXPECT_EQ(Compile("'a'+'b'")->FirstField(), 0);
    EXPECT_EQ(Compile("RECNO()")->FirstField(), 0);
    EXPECT_EQ(Compile("PAID .AND. NAME = 'x'")->FirstField(), 6);
}

TEST_F(ExpressionFixture, KeepsItsText) {
    EXPECT_EQ(Compile("dtos(DRAWDATE)")->Text(), "dtos(DRAWDATE)");
}

// Every blank key evaluates with number 0 and logical false, so only its type tells the keys
// apart.
TEST_F(ExpressionFixture, BlankRecordGivesTypedEmptyValues) {
    // The index code finds a key's type by evaluating it over a blank record.
    std::vector<uint8_t> blank(layout.recordLength);
    xb::BlankRecord(blank.data(), layout);
    const struct {
        const char* text;
        char type;
    } keys[] = {{"DRAWDATE", 'd'}, {"AMOUNT", 'N'}, {"PAID", 'L'}, {"NAME", 'C'}};
    for (const auto& key : keys) {
        const auto expression = Compile(key.text);
        const xb::Value value = expression->Evaluate(blank.data(), 0);
        EXPECT_EQ(value.type, key.type) << key.text;
        EXPECT_EQ(value.number, 0.0) << key.text;
        EXPECT_FALSE(value.logical) << key.text;
    }
    EXPECT_EQ(Compile("DTOS(DRAWDATE)")->Evaluate(blank.data(), 0).text, "        ");
}

// The deletion flag is the record's first byte, ahead of every field offset.
TEST_F(ExpressionFixture, DeletedReadsTheDeletionFlag) {
    const auto expression = Compile("DELETED()");
    record[0] = xb::kRecordDeleted;
    EXPECT_TRUE(expression->Evaluate(record.data(), 1).logical);
    record[0] = xb::kRecordPresent;
    EXPECT_FALSE(expression->Evaluate(record.data(), 1).logical);
}

// The expression holds no record of its own: each call reads only the buffer it is given, so going
// back to the first record gives its text again.
TEST_F(ExpressionFixture, FollowsTheRecordItIsGiven) {
    const auto expression = Compile("DTOS(DRAWDATE)+STR(COUNT,3)");
    std::vector<uint8_t> other = record;
    const xb::Field& count = layout.fields[3];
    ASSERT_TRUE(xb::WriteNumber(other.data(), count, 7));
    ASSERT_TRUE(xb::WriteDate(other.data(), layout.fields[4], xb::JulianDay(1999, 12, 31)));
    EXPECT_EQ(expression->Evaluate(record.data(), 1).text, "20010908 42");
    EXPECT_EQ(expression->Evaluate(other.data(), 2).text, "19991231  7");
    EXPECT_EQ(expression->Evaluate(record.data(), 1).text, "20010908 42");
}

// For a plain character field EvaluateRaw points straight into the record. For computed text it
// points to ResultLength bytes: TRIM(NAME)+'!' is 10+1=11 wide, hence "Smith!     ". For a number
// it returns null and leaves the value in value.number. Evaluating again into the same Value keeps
// its text storage.
TEST_F(ExpressionFixture, FieldKeysHandOutTheRecordBytesAndReuseTheValue) {
    const auto name = Compile("NAME");
    xb::Value value;
    EXPECT_EQ(name->EvaluateRaw(record.data(), 1, value), record.data() + layout.fields[0].offset);
    const auto padded = Compile("TRIM(NAME)+'!'");
    const uint8_t* text = padded->EvaluateRaw(record.data(), 1, value);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), padded->ResultLength()),
              "Smith!     ");
    EXPECT_EQ(Compile("COUNT")->EvaluateRaw(record.data(), 1, value), nullptr);
    EXPECT_EQ(value.number, 42);

    padded->Evaluate(record.data(), 1, value);
    const char* storage = value.text.data();
    for (int i = 0; i < 100; ++i)
        padded->Evaluate(record.data(), 1, value);
    EXPECT_EQ(value.text.data(), storage);
    EXPECT_EQ(value.text, "Smith!     ");
}

// Stars in a number read as 0, letters in a date give the blank date, whose DTOS is eight blanks,
// and '?' in a logical reads false.
TEST_F(ExpressionFixture, DamagedFieldBytesEvaluateSafely) {
    // Bytes another program left in the record: no crash, dBASE readings.
    const auto put = [this](int field, const char* bytes) {
        const xb::Field& f = layout.fields[field];
        std::copy(bytes, bytes + f.width, record.begin() + f.offset);
    };
    put(3, "***");
    put(4, "2001AB08");
    put(5, "?");
    EXPECT_EQ(Compile("COUNT")->Evaluate(record.data(), 1).number, 0);
    EXPECT_EQ(Compile("DRAWDATE")->Evaluate(record.data(), 1).number, xb::kBlankDate);
    EXPECT_EQ(Compile("DTOS(DRAWDATE)")->Evaluate(record.data(), 1).text, "        ");
    EXPECT_FALSE(Compile("PAID")->Evaluate(record.data(), 1).logical);
}

} // namespace
