// The parser of key and FOR expressions: text to a tree of ExprNode, types and widths worked
// out as it goes, every error the expression error.
#include "xbase/ExprNode.h"

#include "xbase/Numbers.h"

#include <cmath>

namespace xb {

namespace {

// The dotted words .AND., .OR. and .NOT. and the logical literals get kinds of their own. Every
// operator and punctuation mark shares Symbol and is told apart by its text.
enum class Tok { End, Number, String, Ident, Symbol, True, False, And, Or, Not };

// The text is a view into the parsed source or into the static two-character table, never an owned
// copy. It stays valid only while the source text does.
struct Token {
    Tok kind = Tok::End;
    std::string_view text; // identifier, symbol or string contents
    double number = 0;
};

using NodePtr = std::unique_ptr<ExprNode>;

// A recursive descent parser with one token of lookahead in token_. Each Parse level handles one
// precedence band and calls the next tighter one, so precedence comes from call order alone. Types
// and widths are settled as each node is built, so a type error fails at once.
class Parser {
public:
    // Reads the first token here, so every Parse method can assume token_ already holds the next
    // unread token.
    Parser(std::string_view text, const RecordLayout& layout) : text_(text), layout_(layout) {
        Next();
    }

    // The whole text must be consumed: in "A B", ParseOr stops at the identifier B and the
    // leftover token fails.
    NodePtr ParseAll() {
        NodePtr node = ParseOr();
        if (token_.kind != Tok::End)
            Fail();
        return node;
    }

    // Set by the first FieldReference call. Fields are resolved in the order they are read, so
    // this is the leftmost field named in the text, 1-based.
    int firstField = 0;

private:
    // Only blanks and tabs separate tokens. At the end of the text token_ is left as the default
    // End token.
    void Next() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
        token_ = Token{};
        if (pos_ >= text_.size())
            return;
        const size_t start = pos_;
        const char c = text_[pos_];
        const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
        const auto isAlpha = [](char ch) {
            return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
        };
        // A dot starts a number only when a digit follows, so ".5" is a number while ".T." goes on
        // to the dotted-word branch.
        if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
            while (pos_ < text_.size() && isDigit(text_[pos_]))
                ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '.') {
                ++pos_;
                while (pos_ < text_.size() && isDigit(text_[pos_]))
                    ++pos_;
            }
            token_.kind = Tok::Number;
            token_.number = ParseNumber(text_.substr(start, pos_ - start));
            return;
        }
        // A dotted word runs to the next dot and is matched without regard to case: ".t." gives
        // True and ".n." gives False. Any other word, or a missing closing dot, fails.
        if (c == '.') {
            const size_t close = text_.find('.', pos_ + 1);
            if (close == std::string_view::npos)
                Fail();
            const std::string_view word = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            if (SameWord(word, "AND"))
                token_.kind = Tok::And;
            else if (SameWord(word, "OR"))
                token_.kind = Tok::Or;
            else if (SameWord(word, "NOT"))
                token_.kind = Tok::Not;
            else if (SameWord(word, "T") || SameWord(word, "Y"))
                token_.kind = Tok::True;
            else if (SameWord(word, "F") || SameWord(word, "N"))
                token_.kind = Tok::False;
            else
                Fail();
            return;
        }
        // A string has no escapes and ends at the next quote of the same kind, so the other quote
        // may appear inside, as in "it's". The token text excludes the quotes.
        if (c == '\'' || c == '"') {
            const size_t close = text_.find(c, pos_ + 1);
            if (close == std::string_view::npos)
                Fail();
            token_.kind = Tok::String;
            token_.text = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return;
        }
        // Identifiers start with a letter or underscore and go on with letters, digits and
        // underscores. Whether one is a field or a function is decided later by a following '('.
        if (isAlpha(c)) {
            while (pos_ < text_.size() && (isAlpha(text_[pos_]) || isDigit(text_[pos_])))
                ++pos_;
            token_.kind = Tok::Ident;
            token_.text = text_.substr(start, pos_ - start);
            return;
        }
        // The two-character symbols are tried first so that "<=" is not read as "<" followed by
        // "=". Their token text points into this static table.
        static constexpr std::string_view kTwoChar[] = {"==", "<>", "!=", "<=", ">="};
        for (std::string_view symbol : kTwoChar) {
            if (text_.substr(pos_, 2) == symbol) {
                pos_ += 2;
                token_.kind = Tok::Symbol;
                token_.text = symbol;
                return;
            }
        }
        // Any other character, such as '%' or ';', fails here rather than being skipped.
        if (std::string_view("+-*/()=#<>$!,").find(c) == std::string_view::npos)
            Fail();
        ++pos_;
        token_.kind = Tok::Symbol;
        token_.text = text_.substr(start, 1);
    }

    bool IsSymbol(std::string_view s) const {
        return token_.kind == Tok::Symbol && token_.text == s;
    }

    void Expect(std::string_view s) {
        if (!IsSymbol(s))
            Fail();
        Next();
    }

    /* Counts the nesting of the recursive descent. */
    class Nesting {
    public:
        // Increments the shared depth_ and fails past kMaxDepth. The destructor undoes the count
        // on every exit, including a thrown failure.
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > kMaxDepth)
                Fail();
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };

    // Counting nesting here covers every parenthesis and function argument, since both re-enter
    // ParseOr. The loop builds .OR. chains to the left.
    NodePtr ParseOr() {
        const Nesting nesting(depth_);
        NodePtr left = ParseAnd();
        while (token_.kind == Tok::Or) {
            Next();
            left = Logical(Op::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    NodePtr ParseAnd() {
        NodePtr left = ParseNot();
        while (token_.kind == Tok::And) {
            Next();
            left = Logical(Op::And, std::move(left), ParseNot());
        }
        return left;
    }

    // .NOT. binds looser than the relations, so ".NOT. A = B" is NOT (A = B). "!=" is lexed as one
    // symbol, so only a lone "!" reaches here.
    NodePtr ParseNot() {
        if (token_.kind == Tok::Not || IsSymbol("!")) {
            const Nesting nesting(depth_);
            Next();
            NodePtr operand = ParseNot();
            Require(*operand, 'L');
            return Make(Op::Not, 'L', 0, std::move(operand));
        }
        return ParseRelation();
    }

    // The loop lets relations chain to the left. "A < B = .T." becomes (A < B) = .T., which checks
    // as L against L.
    NodePtr ParseRelation() {
        NodePtr left = ParseSum();
        static constexpr std::pair<std::string_view, Rel> kRelations[] = {
            {"=", Rel::Equal},      {"==", Rel::Exact},    {"#", Rel::NotEqual},
            {"<>", Rel::NotEqual},  {"!=", Rel::NotEqual}, {"<", Rel::Less},
            {"<=", Rel::LessEqual}, {">", Rel::Greater},   {">=", Rel::GreaterEqual},
            {"$", Rel::In}};
        for (;;) {
            const auto found = std::find_if(std::begin(kRelations), std::end(kRelations),
                                            [this](const auto& r) { return IsSymbol(r.first); });
            if (found == std::end(kRelations))
                return left;
            Next();
            NodePtr right = ParseSum();
            const char t = left->type;
            const Rel rel = found->second;
            // Both sides must have the same type letter. $ takes only characters, and logicals
            // allow only the equality forms: ".T. < .F." fails.
            if (t != right->type || (rel == Rel::In && t != 'C') ||
                (t == 'L' && rel != Rel::Equal && rel != Rel::Exact && rel != Rel::NotEqual))
                Fail();
            left = Make(Op::Compare, 'L', 0, std::move(left), std::move(right));
            left->rel = rel;
            left = Fold(std::move(left));
        }
    }

    // Each operand pair picks the node. For example, N-d and d+d fall through to the failure
    // below.
    NodePtr ParseSum() {
        NodePtr left = ParseProduct();
        while (IsSymbol("+") || IsSymbol("-")) {
            const bool plus = token_.text == "+";
            Next();
            NodePtr right = ParseProduct();
            const char lt = left->type;
            const char rt = right->type;
            if (lt == 'N' && rt == 'N') {
                left = Make(plus ? Op::Add : Op::Sub, 'N', 0, std::move(left), std::move(right));
            } else if (lt == 'C' && rt == 'C') {
                // A concatenation's width is the sum of its parts, so C10 + C20 gives 30. A sum
                // over 65535 fails.
                const int width = left->width + right->width;
                if (width > kMaxCharWidth)
                    Fail();
                left = Make(plus ? Op::Concat : Op::ConcatMove, 'C', width, std::move(left),
                            std::move(right));
            } else if (lt == 'd' && rt == 'N') {
                left = Make(Op::DatePlus, 'd', 0, std::move(left), std::move(right));
                left->sign = plus ? 1 : -1;
            } else if (plus && lt == 'N' && rt == 'd') {
                // The arguments are swapped so that a DatePlus node always holds its date first.
                // The default sign of +1 applies.
                left = Make(Op::DatePlus, 'd', 0, std::move(right), std::move(left));
            } else if (!plus && lt == 'd' && rt == 'd') {
                left = Make(Op::DateDiff, 'N', 0, std::move(left), std::move(right));
            } else {
                Fail();
            }
            left = Fold(std::move(left));
        }
        return left;
    }

    NodePtr ParseProduct() {
        NodePtr left = ParseUnary();
        while (IsSymbol("*") || IsSymbol("/")) {
            const Op op = token_.text == "*" ? Op::Mul : Op::Div;
            Next();
            NodePtr right = ParseUnary();
            Require(*left, 'N');
            Require(*right, 'N');
            left = Fold(Make(op, 'N', 0, std::move(left), std::move(right)));
        }
        return left;
    }

    // Unary plus only checks that the operand is N and returns it unchanged, so "+'A'" fails.
    // Unary minus is folded, so "-5" becomes the constant -5.
    NodePtr ParseUnary() {
        if (IsSymbol("-") || IsSymbol("+")) {
            const Nesting nesting(depth_);
            const bool minus = token_.text == "-";
            Next();
            NodePtr operand = ParseUnary();
            Require(*operand, 'N');
            return minus ? Fold(Make(Op::Neg, 'N', 0, std::move(operand))) : std::move(operand);
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary() {
        // The token is copied because Next overwrites token_ before the branches use it.
        const Token token = token_;
        switch (token.kind) {
        case Tok::Number: {
            Next();
            NodePtr node = Make(Op::Const, 'N', 0);
            node->number = token.number;
            return node;
        }
        case Tok::String: {
            Next();
            if (token.text.size() > kMaxCharWidth)
                Fail();
            NodePtr node = Make(Op::Const, 'C', static_cast<int>(token.text.size()));
            node->constText = std::string(token.text);
            return node;
        }
        case Tok::True:
        case Tok::False: {
            Next();
            NodePtr node = Make(Op::Const, 'L', 0);
            node->logical = token.kind == Tok::True;
            return node;
        }
        case Tok::Ident:
            Next();
            if (IsSymbol("("))
                return ParseFunction(token.text);
            return FieldReference(token.text);
        case Tok::Symbol:
            if (token.text == "(") {
                Next();
                NodePtr inner = ParseOr();
                Expect(")");
                return inner;
            }
            // Reached by any symbol other than '(', by End (an empty text, or a trailing "A +")
            // and by a stray .AND./.OR./.NOT.
            Fail();
        default:
            Fail();
        }
    }

    NodePtr FieldReference(std::string_view name) {
        // A result of 0 is treated as an unknown field. Any other result is a 1-based index into
        // layout_.fields.
        const int number = layout_.FindField(name);
        if (number == 0)
            Fail();
        const Field& field = layout_.fields[number - 1];
        // Offset 0 is refused, and the field must end inside the record. Offset 1 with width 10
        // needs a recordLength of at least 11, which is what lets evaluation read the field
        // without checks.
        if (field.offset < 1 || field.width == 0 ||
            field.offset + field.width > layout_.recordLength)
            Fail();
        if (firstField == 0)
            firstField = number;
        NodePtr node;
        switch (field.type) {
        case 'C':
            node = Make(Op::FieldC, 'C', field.width);
            break;
        case 'N':
            node = Make(Op::FieldN, 'N', 0);
            break;
        // A date field's expression type is the lowercase 'd', the julian-day form that the date
        // operators and functions require.
        case 'D':
            node = Make(Op::FieldD, 'd', 0);
            break;
        case 'L':
            node = Make(Op::FieldL, 'L', 0);
            break;
        default:
            Fail();
        }
        node->offset = field.offset;
        node->fieldWidth = field.width;
        return node;
    }

    struct Function {
        std::string_view name;
        Op op;
        int minArgs;
        int maxArgs;
    };

    // Names match without regard to case, and RTRIM is another name for TRIM. The argument count
    // is checked only after every argument has parsed.
    NodePtr ParseFunction(std::string_view name) {
        static constexpr Function kFunctions[] = {
            {"DTOS", Op::Dtos, 1, 1},       {"DTOC", Op::Dtoc, 1, 1},
            {"CTOD", Op::Ctod, 1, 1},       {"STR", Op::Str, 1, 3},
            {"VAL", Op::Val, 1, 1},         {"UPPER", Op::Upper, 1, 1},
            {"LOWER", Op::Lower, 1, 1},     {"SUBSTR", Op::Substr, 2, 3},
            {"LEFT", Op::Left, 2, 2},       {"RIGHT", Op::Right, 2, 2},
            {"TRIM", Op::Trim, 1, 1},       {"RTRIM", Op::Trim, 1, 1},
            {"LTRIM", Op::LTrim, 1, 1},     {"ALLTRIM", Op::AllTrim, 1, 1},
            {"IIF", Op::Iif, 3, 3},         {"YEAR", Op::Year, 1, 1},
            {"MONTH", Op::Month, 1, 1},     {"DAY", Op::Day, 1, 1},
            {"DELETED", Op::Deleted, 0, 0}, {"RECNO", Op::Recno, 0, 0}};
        const auto found =
            std::find_if(std::begin(kFunctions), std::end(kFunctions),
                         [name](const Function& f) { return SameWord(name, f.name); });
        if (found == std::end(kFunctions))
            Fail();
        Expect("(");
        std::vector<NodePtr> args;
        if (!IsSymbol(")")) {
            args.push_back(ParseOr());
            while (IsSymbol(",")) {
                Next();
                args.push_back(ParseOr());
            }
        }
        Expect(")");
        if (static_cast<int>(args.size()) < found->minArgs ||
            static_cast<int>(args.size()) > found->maxArgs)
            Fail();
        // Made with a placeholder type and no arguments. Once the arguments are moved in, SetDepth
        // must run again, and Type then sets the real type, width and buffer.
        NodePtr node = Make(found->op, 'C', 0);
        node->args = std::move(args);
        SetDepth(*node);
        Type(*node);
        return Fold(std::move(node));
    }

    /* Checks the arguments of a function node and sets its result type and width. */
    void Type(ExprNode& node) {
        auto& args = node.args;
        const auto arg = [&](size_t i, char type) { Require(*args[i], type); };
        // The argument has already been folded, so STR(X, 5+5) passes as the constant 10 while
        // STR(X, N) fails.
        const auto constant = [&](size_t i) {
            Require(*args[i], 'N');
            if (args[i]->op != Op::Const)
                Fail();
            return ToCount(args[i]->number);
        };
        switch (node.op) {
        case Op::Dtos:
        case Op::Dtoc:
            arg(0, 'd');
            SetType(node, 'C', node.op == Op::Dtos ? 8 : 10);
            break;
        case Op::Ctod:
            arg(0, 'C');
            SetType(node, 'd', 0);
            break;
        case Op::Str: {
            arg(0, 'N');
            const int length = args.size() > 1 ? constant(1) : 10;
            const int decimals = args.size() > 2 ? constant(2) : 0;
            if (length < 1 || length > 255 || decimals < 0 || decimals > 30)
                Fail();
            node.decimals = decimals;
            // The length and decimals now live on the node, so only the number argument is kept
            // for evaluation. STR(X) gets width 10.
            args.resize(1);
            SetType(node, 'C', length);
            break;
        }
        case Op::Val:
            arg(0, 'C');
            SetType(node, 'N', 0);
            break;
        case Op::Upper:
        case Op::Lower:
        case Op::Trim:
        case Op::LTrim:
        case Op::AllTrim:
            arg(0, 'C');
            SetType(node, 'C', args[0]->width);
            break;
        case Op::Substr: {
            arg(0, 'C');
            arg(1, 'N');
            int width = args[0]->width;
            if (args[1]->op == Op::Const)
                width = std::max(0, width - std::max(ToCount(args[1]->number), 1) + 1);
            if (args.size() > 2) {
                arg(2, 'N');
                if (args[2]->op == Op::Const)
                    width = std::min(width, std::max(ToCount(args[2]->number), 0));
            }
            SetType(node, 'C', width);
            break;
        }
        case Op::Left:
        case Op::Right: {
            arg(0, 'C');
            arg(1, 'N');
            int width = args[0]->width;
            if (args[1]->op == Op::Const)
                width = std::min(width, std::max(ToCount(args[1]->number), 0));
            SetType(node, 'C', width);
            break;
        }
        case Op::Iif:
            arg(0, 'L');
            if (args[1]->type != args[2]->type)
                Fail();
            // For non-character branches the width passed here is dropped by SetType.
            SetType(node, args[1]->type, std::max(args[1]->width, args[2]->width));
            break;
        case Op::Year:
        case Op::Month:
        case Op::Day:
            arg(0, 'd');
            SetType(node, 'N', 0);
            break;
        case Op::Deleted:
            // DELETED() needs at least one record byte to read.
            if (layout_.recordLength < 1)
                Fail();
            SetType(node, 'L', 0);
            break;
        case Op::Recno:
            SetType(node, 'N', 0);
            break;
        default:
            Fail();
        }
    }

    static void Require(const ExprNode& node, char type) {
        if (node.type != type)
            Fail();
    }

    static void SetType(ExprNode& node, char type, int width) {
        node.type = type;
        // Only character nodes keep a width. Only the operations that write their own text get a
        // blank buffer of that width, and it is resized each time Type re-types a node.
        node.width = type == 'C' ? width : 0;
        const bool buildsText = node.op == Op::Dtos || node.op == Op::Dtoc || node.op == Op::Str ||
                                node.op == Op::Upper || node.op == Op::Lower ||
                                node.op == Op::Concat || node.op == Op::ConcatMove;
        node.buffer.assign(buildsText ? static_cast<size_t>(node.width) : 0, ' ');
    }

    // A null b, or both null, gives a unary or leaf node. op is set before SetType, which decides
    // on it whether to allocate a buffer.
    static NodePtr Make(Op op, char type, int width, NodePtr a = nullptr, NodePtr b = nullptr) {
        auto node = std::make_unique<ExprNode>();
        node->op = op;
        if (a)
            node->args.push_back(std::move(a));
        if (b)
            node->args.push_back(std::move(b));
        SetDepth(*node);
        SetType(*node, type, width);
        return node;
    }

    // A node's depth is one more than its deepest argument. The check catches trees that grow
    // through the left-associative loops, such as "A+A+A+...", which never deepen the parser's
    // recursion that Nesting counts.
    static void SetDepth(ExprNode& node) {
        for (const NodePtr& arg : node.args)
            node.depth = std::max(node.depth, arg->depth + 1);
        if (node.depth > kMaxDepth)
            Fail();
    }

    static NodePtr Logical(Op op, NodePtr a, NodePtr b) {
        Require(*a, 'L');
        Require(*b, 'L');
        return Fold(Make(op, 'L', 0, std::move(a), std::move(b)));
    }

    /* A node whose arguments are all constants is replaced by its value. Only field,
     * DELETED() and RECNO() nodes read the record, and they have no arguments, so the
     * evaluation below never touches one. */
    static NodePtr Fold(NodePtr node) {
        // Leaves come back unchanged: constants, fields, DELETED() and RECNO(). This keeps
        // record-reading nodes out of folding.
        if (node->args.empty())
            return node;
        for (const NodePtr& arg : node->args) {
            if (arg->op != Op::Const)
                return node;
        }
        ExprSlot value;
        // Evaluated with no record and recno 0.
        node->Eval(nullptr, 0, value);
        NodePtr folded = Make(Op::Const, node->type, node->width);
        folded->number = value.number;
        folded->logical = value.logical;
        if (node->type == 'C')
            folded->constText.assign(reinterpret_cast<const char*>(value.text), value.length);
        return folded;
    }

    // The caller's text must outlive the parser, since tokens are views into it. Compile keeps its
    // own copy.
    std::string_view text_;
    const RecordLayout& layout_;
    size_t pos_ = 0;
    int depth_ = 0;
    Token token_;
};

} // namespace

std::unique_ptr<Expression> Expression::Compile(std::string_view text, const RecordLayout& layout) {
    Parser parser(text, layout);
    // Parsing runs before anything is stored, so a failure thrown by ParseAll frees the partly
    // built expression.
    std::unique_ptr<Expression> expression(new Expression());
    expression->root_ = parser.ParseAll();
    expression->text_ = std::string(text);
    expression->type_ = expression->root_->type;
    expression->firstField_ = parser.firstField;
    switch (expression->type_) {
    case 'C':
        // A character width is at most 65535, so it fits the uint16_t.
        expression->length_ = static_cast<uint16_t>(expression->root_->width);
        break;
    case 'L':
        expression->length_ = 1;
        break;
    default:
        // N and d results are reported as 8 bytes, the size of a double.
        expression->length_ = 8;
        break;
    }
    // The blank-padded result buffer is sized once here, so evaluating a character result needs no
    // allocation. It stays empty for the literal '' and for types other than C.
    expression->padded_.assign(expression->type_ == 'C' ? expression->length_ : 0, ' ');
    return expression;
}

} // namespace xb
