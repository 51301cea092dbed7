/*
 * Parses, writes back and applies the filter's row conditions. tokenize splits an expression into
 * words, quoted texts and operators ending in an End token. ParseConditions reads those into
 * conditions joined by "and", and text() writes a condition back, quoting where needed so that it
 * parses again. Prepared readies one condition's number, UTF-8 bytes and needle once, and
 * RowsMeeting applies each prepared condition down its column, keeping one flag per row.
 */
#include "engine/rowcondition.h"

#include "engine/celltext.h"
#include "engine/numbervalue.h"
#include "engine/rowfilter.h"

#include <QStringList>
#include <algorithm>
#include <string>

namespace Engine {

namespace {

using Op = RowCondition::Op;

// One token of an expression; a token list that tokenize completes always ends with exactly one
// End.
struct Token
{
    enum class Kind
    {
        Word,     // a bare word
        Quoted,   // a text in double quotes
        Operator, // = != < <= > >= ~ !~
        End
    };
    Kind kind = Kind::End;
    QString text;
};

// A lone '!' does not start an operator and stays part of a word; i must lie inside text.
bool startsOperator(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c == u'=' || c == u'<' || c == u'>' || c == u'~')
        return true;
    return c == u'!' && i + 1 < text.size() && (text[i + 1] == u'=' || text[i + 1] == u'~');
}

// Splits the expression into tokens; false (and error set) for an unclosed quote.
bool tokenize(QStringView text, std::vector<Token> &tokens, QString &error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i == n)
            break;
        Token token;
        // Inside quotes a backslash takes the next character literally, e.g. "a\"b" reads as a"b.
        // A backslash as the last character is kept as it is and leaves the quote unclosed.
        if (text[i] == u'"') {
            token.kind = Token::Kind::Quoted;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\\' && i + 1 < n) {
                    token.text.append(text[i + 1]);
                    i += 2;
                } else if (text[i] == u'"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    token.text.append(text[i++]);
                }
            }
            if (!closed) {
                error = QStringLiteral("a double quote is not closed");
                return false;
            }
        } else if (startsOperator(text, i)) {
            token.kind = Token::Kind::Operator;
            // The two-character operators are <=, >= and !=, and !~ below; "==" reads as "=" twice
            // and "~=" as "~" then "=".
            const bool twoWide =
                i + 1 < n && text[i + 1] == u'=' && text[i] != u'=' && text[i] != u'~';
            const bool notLike = text[i] == u'!' && text[i + 1] == u'~';
            const qsizetype width = (twoWide || notLike) ? 2 : 1;
            token.text = text.sliced(i, width).toString();
            i += width;
        } else {
            token.kind = Token::Kind::Word;
            const qsizetype start = i;
            // A word ends at a blank, a quote or an operator start, so "a<=b" gives three tokens:
            // a, <= and b.
            while (i < n && !text[i].isSpace() && text[i] != u'"' && !startsOperator(text, i))
                ++i;
            token.text = text.sliced(start, i - start).toString();
        }
        tokens.push_back(std::move(token));
    }
    // The End token lets the parser read one token past any token that is not End without a bounds
    // check.
    tokens.push_back(Token{});
    return true;
}

bool isKeyword(const Token &token, QStringView keyword)
{
    // Only bare words count as keywords, so a quoted "and" is an ordinary column or value.
    return token.kind == Token::Kind::Word && token.text.compare(keyword, Qt::CaseInsensitive) == 0;
}

Op operatorOf(const QString &text)
{
    static const std::pair<const char16_t *, Op> ops[] = {
        {u"=", Op::Equal},        {u"!=", Op::NotEqual},    {u"<", Op::Less},
        {u"<=", Op::LessOrEqual}, {u">", Op::Greater},      {u">=", Op::GreaterOrEqual},
        {u"~", Op::Contains},     {u"!~", Op::NotContains},
    };
    for (const auto &[spelling, op] : ops) {
        if (text == QStringView(spelling))
            return op;
    }
    // Falls back to Equal for a spelling not in the table; every operator spelling that tokenize
    // makes is in it.
    return Op::Equal;
}

// The spellings are those operatorOf reads, so text() parses back to the same operator; IsEmpty is
// written as the two words the parser expects.
QString operatorText(Op op)
{
    switch (op) {
    case Op::Equal:
        return QStringLiteral("=");
    case Op::NotEqual:
        return QStringLiteral("!=");
    case Op::Less:
        return QStringLiteral("<");
    case Op::LessOrEqual:
        return QStringLiteral("<=");
    case Op::Greater:
        return QStringLiteral(">");
    case Op::GreaterOrEqual:
        return QStringLiteral(">=");
    case Op::Contains:
        return QStringLiteral("~");
    case Op::NotContains:
        return QStringLiteral("!~");
    case Op::IsEmpty:
        return QStringLiteral("is empty");
    }
    return {};
}

bool comparesNumbers(Op op)
{
    return op == Op::Less || op == Op::LessOrEqual || op == Op::Greater || op == Op::GreaterOrEqual;
}

QString quotedIfNeeded(const QString &text)
{
    // A text stays bare only when tokenize would read it back as one Word. It must not be empty,
    // must hold no blank, quote, backslash or operator start, and must not be a keyword. E.g. a b
    // becomes "a b", and AND becomes "AND" in quotes.
    bool plain = !text.isEmpty();
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        if (text[i].isSpace() || text[i] == u'"' || text[i] == u'\\' || startsOperator(text, i))
            plain = false;
    }
    for (const char16_t *keyword : {u"and", u"is", u"empty"}) {
        if (text.compare(QStringView(keyword), Qt::CaseInsensitive) == 0)
            plain = false;
    }
    if (plain)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // Quotes and backslashes are escaped the way tokenize unescapes them.
        if (c == u'"' || c == u'\\')
            quoted.append(u'\\');
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

QString quoteForMessage(const QString &text)
{
    // Plain quotes for messages only, with no escaping.
    return QStringLiteral("\"%1\"").arg(text);
}

// One condition made ready for many cells.
struct Prepared
{
    // Reads the value as a number, writes it as UTF-8 and builds its ASCII needle once, so each
    // cell costs only the comparison.
    explicit Prepared(const RowCondition &c)
        : condition(c), number(ReadNumber(QStringView(c.value))), needle(c.value)
    {
        CellText::AppendUtf8(c.value, utf8);
        // Non-ASCII units become '\0' in asciiNeedle, which is searched only when asciiNeedleOnly
        // holds.
        for (const char16_t u : needle.units())
            asciiNeedle.push_back(u < 0x80 ? char(u) : '\0');
        asciiNeedleOnly = std::all_of(needle.units().begin(), needle.units().end(),
                                      [](char16_t u) { return u < 0x80; });
    }

    bool contains(QByteArrayView cell) const
    {
        bool ascii = true;
        for (const char c : cell)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // An all-ASCII cell is searched as bytes with A to Z folded; with non-ASCII units in the
        // needle it gives false without decoding. Any other cell is decoded and searched through
        // Needle.
        if (ascii) {
            return asciiNeedleOnly &&
                   FoldedContains(cell.data(), cell.size(), asciiNeedle.data(),
                                  qsizetype(asciiNeedle.size()),
                                  [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
        }
        return needle.foundIn(CellText::ToString(cell));
    }

    bool equal(QByteArrayView cell) const
    {
        // When both the value and the cell read as numbers, they are compared through
        // CompareNumbers. Otherwise the cell's bytes must equal the value's UTF-8 bytes exactly,
        // case included.
        if (number) {
            if (const std::optional<DecimalNumber> value = ReadNumber(cell))
                return CompareNumbers(*value, *number) == 0;
        }
        return cell == QByteArrayView(utf8.data(), qsizetype(utf8.size()));
    }

    bool meets(QByteArrayView cell) const
    {
        switch (condition.op) {
        case Op::Equal:
            return equal(cell);
        case Op::NotEqual:
            return !equal(cell);
        case Op::Contains:
            return contains(cell);
        case Op::NotContains:
            return !contains(cell);
        case Op::IsEmpty:
            return cell.isEmpty();
        case Op::Less:
        case Op::LessOrEqual:
        case Op::Greater:
        case Op::GreaterOrEqual:
            // The four ordering operators fall through to the numeric comparison below.
            break;
        }
        // No cell meets an ordering condition whose value is not a number, and neither does a cell
        // that does not read as one.
        if (!number)
            return false;
        const std::optional<DecimalNumber> value = ReadNumber(cell);
        if (!value)
            return false;
        const std::strong_ordering order = CompareNumbers(*value, *number);
        switch (condition.op) {
        case Op::Less:
            return order < 0;
        case Op::LessOrEqual:
            return order <= 0;
        case Op::Greater:
            return order > 0;
        // Only GreaterOrEqual reaches default here.
        default:
            return order >= 0;
        }
    }

    // Held by reference, so a Prepared must not outlive the condition it was made from.
    const RowCondition &condition;
    std::optional<DecimalNumber> number;
    Needle needle;
    std::string utf8;
    std::string asciiNeedle;
    bool asciiNeedleOnly = true;
};

} // namespace

QString RowCondition::text() const
{
    if (op == Op::IsEmpty)
        return quotedIfNeeded(column) + QStringLiteral(" is empty");
    // A value that reads as a number stays bare; other texts are quoted when needed.
    return quotedIfNeeded(column) + u' ' + operatorText(op) + u' ' + quotedIfNeeded(value);
}

QString ConditionsText(const std::vector<RowCondition> &conditions)
{
    QStringList parts;
    for (const RowCondition &condition : conditions)
        parts.append(condition.text());
    return parts.join(QStringLiteral(" and "));
}

ConditionParse ParseConditions(QStringView expression)
{
    ConditionParse result;
    std::vector<Token> tokens;
    if (!tokenize(expression, tokens, result.error))
        return result;
    using Kind = Token::Kind;
    std::size_t i = 0;
    // fail clears any conditions already read, so a failed parse returns none, only the message.
    const auto fail = [&result](const QString &message) {
        result.conditions.clear();
        result.error = message;
        return result;
    };
    if (tokens[0].kind == Kind::End)
        return fail(QStringLiteral("no condition given"));
    // Each round reads a column (a word or a quoted text), then "is empty" or an operator and a
    // value. E.g. Level >= 10 and Name ~ "ice" gives two conditions.
    while (true) {
        const Token &column = tokens[i];
        if (column.kind == Kind::End)
            return fail(QStringLiteral("a condition is missing after \"and\""));
        if (column.kind == Kind::Operator)
            return fail(QStringLiteral("a column title is missing before \"%1\"").arg(column.text));
        RowCondition condition;
        condition.column = column.text;
        ++i;
        const Token &op = tokens[i];
        if (isKeyword(op, u"is")) {
            if (!isKeyword(tokens[i + 1], u"empty"))
                return fail(QStringLiteral("expected \"empty\" after \"%1 is\"").arg(column.text));
            condition.op = Op::IsEmpty;
            i += 2;
        } else if (op.kind == Kind::Operator) {
            condition.op = operatorOf(op.text);
            const Token &value = tokens[i + 1];
            if (value.kind != Kind::Word && value.kind != Kind::Quoted)
                return fail(QStringLiteral("\"%1 %2\" needs a value").arg(column.text, op.text));
            condition.value = value.text;
            // Ordering operators need a numeric value at parse time; e.g. Level > abc fails here
            // instead of matching no row.
            if (comparesNumbers(condition.op) && !ReadNumber(QStringView(condition.value)))
                return fail(
                    QStringLiteral("\"%1 %2 %3\": %2 compares numbers, and %4 is not one")
                        .arg(column.text, op.text, value.text, quoteForMessage(value.text)));
            i += 2;
        } else if (op.kind == Kind::End) {
            return fail(QStringLiteral("\"%1\" needs an operator (=, !=, <, <=, >, >=, ~, !~) "
                                       "or \"is empty\"")
                            .arg(column.text));
        } else {
            return fail(QStringLiteral("expected an operator (=, !=, <, <=, >, >=, ~, !~) or "
                                       "\"is empty\" after \"%1\", not \"%2\"")
                            .arg(column.text, op.text));
        }
        result.conditions.push_back(std::move(condition));
        // After a condition only the end or "and" may follow; e.g. "a = 1 b = 2" fails at b.
        if (tokens[i].kind == Kind::End)
            return result;
        if (!isKeyword(tokens[i], u"and"))
            return fail(QStringLiteral("expected \"and\" before \"%1\"").arg(tokens[i].text));
        ++i;
    }
}

// Gives one column index per condition, in the same order; RowsMeeting takes a negative index as a
// column not found.
std::vector<int> ConditionColumns(const Listing &listing,
                                  const std::vector<RowCondition> &conditions)
{
    std::vector<int> columns;
    columns.reserve(conditions.size());
    for (const RowCondition &condition : conditions)
        columns.push_back(listing.findColumn(condition.column));
    return columns;
}

bool ValueMeets(QByteArrayView asRead, const RowCondition &condition)
{
    // Builds a Prepared for a single cell, while RowsMeeting builds one per condition.
    return Prepared(condition).meets(asRead);
}

std::vector<char> RowsMeeting(const Listing &listing, const std::vector<RowCondition> &conditions,
                              const std::atomic<bool> *cancel)
{
    const int rows = listing.rowCount();
    // Every row starts as meeting, so an empty condition list lets all rows through.
    std::vector<char> meets(static_cast<std::size_t>(rows), 1);
    const std::vector<int> columns = ConditionColumns(listing, conditions);
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        // A condition on a column the listing lacks makes every row fail.
        if (columns[c] < 0)
            return std::vector<char>(static_cast<std::size_t>(rows), 0);
    }
    // Condition by condition, column by column: each column's cells lie together.
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        const Prepared prepared(conditions[c]);
        for (int row = 0; row < rows; ++row) {
            // Cancel is polled every 4096 rows; a cancelled run returns an empty vector instead of
            // one flag per row.
            if (cancel && (row & 0xFFF) == 0 && cancel->load(std::memory_order_relaxed))
                return {};
            char &flag = meets[static_cast<std::size_t>(row)];
            // A row that has already failed is not tested against later conditions.
            if (flag && !prepared.meets(listing.storedBytes(row, columns[c])))
                flag = 0;
        }
    }
    return meets;
}

} // namespace Engine
