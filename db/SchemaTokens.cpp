/*
 * Cuts the CREATE text of a schema row into tokens the way the engine's tokenizer does, and gives
 * the name tests that schema reading builds on. tokensOf walks the bytes once, choosing a token
 * kind from the first one or two bytes, and hands quotes and numbers to quoteEnd and numberEnd to
 * find where they stop. Each token keeps its bytes and start offset; spanOf uses the offsets to
 * cut a declared type back out of the same text. Names compare by folding ASCII letters only.
 */
#include "SchemaTokens.h"

#include <sqlite3.h>

namespace
{
bool isBlank(char byte)
{
    // A space, or a control byte from tab through carriage return: tab, line feed, vertical tab,
    // form feed and carriage return.
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isHexDigit(char byte)
{
    return isDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// The bytes a word may begin with, and those it goes on with.
bool startsWord(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    // Every byte from 0x80 up counts as a letter, so a UTF-8 name in any script stays one word.
    return value >= 0x80 || (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') || value == '_';
}

bool continuesWord(char byte)
{
    return startsWord(byte) || isDigit(byte) || byte == '$';
}

// The end of the quote that opens at `at`: past its closing quote, or -1 when it never closes.
int quoteEnd(const QByteArray &sql, int at)
{
    const char open = sql.at(at);
    const char close = open == '[' ? ']' : open;
    for (int end = at + 1; end < sql.size(); ++end) {
        if (sql.at(end) != close)
            continue;
        // A doubled closing quote stands for itself; brackets have no escape.
        if (close != ']' && end + 1 < sql.size() && sql.at(end + 1) == close) {
            ++end;
            continue;
        }
        return end + 1;
    }
    return -1;
}

// The end of the number that starts at `at`, and whether letters run on from it.
int numberEnd(const QByteArray &sql, int at, bool &illegal)
{
    const int size = sql.size();
    const auto byteAt = [&sql, size](int index) { return index < size ? sql.at(index) : '\0'; };
    int end = at;
    // A hex number needs at least one hex digit after 0x: "0x" alone reads as the digit 0 with x
    // running on, and so comes out Illegal.
    if (byteAt(at) == '0' && (byteAt(at + 1) == 'x' || byteAt(at + 1) == 'X') && isHexDigit(byteAt(at + 2))) {
        end = at + 3;
        while (isHexDigit(byteAt(end)))
            ++end;
    } else {
        while (isDigit(byteAt(end)))
            ++end;
        if (byteAt(end) == '.') {
            ++end;
            while (isDigit(byteAt(end)))
                ++end;
        }
        const char sign = byteAt(end + 1);
        // The exponent is taken only when digits follow the e, with an optional sign: "1e5" and
        // "2.5E-3" are whole, while in "1e" the e is left to the loop below and the token is
        // Illegal.
        if ((byteAt(end) == 'e' || byteAt(end) == 'E') &&
            (isDigit(sign) || ((sign == '+' || sign == '-') && isDigit(byteAt(end + 2))))) {
            end += 2;
            while (isDigit(byteAt(end)))
                ++end;
        }
    }
    illegal = false;
    // A number must not run straight into a word: "12abc" is one Illegal token spanning all five
    // bytes.
    while (continuesWord(byteAt(end))) {
        illegal = true;
        ++end;
    }
    return end;
}
} // namespace

bool SchemaToken::is(const char *keyword) const
{
    return type == Word && qstricmp(text.constData(), keyword) == 0;
}

bool SchemaToken::isSymbol(char symbol) const
{
    return type == Symbol && text.size() == 1 && text.at(0) == symbol;
}

bool SchemaToken::isName() const
{
    return type == Word || type == QuotedName || type == String;
}

bool SchemaToken::isKeyword() const
{
    return type == Word && sqlite3_keyword_check(text.constData(), text.size()) != 0;
}

QByteArray SchemaToken::name() const
{
    if (type != QuotedName && type != String)
        return text;
    // The first and last bytes are the opening and closing quote, since tokensOf gives these types
    // only to quotes that close.
    const QByteArray inner = text.mid(1, text.size() - 2);
    if (text.at(0) == '[')
        return inner;
    const QByteArray quote(1, text.at(0));
    QByteArray name = inner;
    // A doubled quote of the same kind collapses: "a""b" gives a"b. Words, blobs and Illegal
    // tokens come back as they are.
    return name.replace(quote + quote, quote);
}

QList<SchemaToken> SchemaToken::tokensOf(const QByteArray &sql)
{
    // The engine reads the text up to its first zero byte.
    const QByteArray text = sql.left(sql.indexOf('\0') < 0 ? sql.size() : sql.indexOf('\0'));
    QList<SchemaToken> tokens;
    const int size = text.size();
    int at = 0;
    const auto add = [&](Type type, int end) {
        tokens.append({type, text.mid(at, end - at), at});
        at = end;
    };
    while (at < size) {
        const char byte = text.at(at);
        const char next = at + 1 < size ? text.at(at + 1) : '\0';
        if (isBlank(byte)) {
            ++at;
        } else if (byte == '-' && next == '-') {
            const int end = text.indexOf('\n', at);
            // A comment of either kind that never ends runs to the end of the text and leaves no
            // token.
            at = end < 0 ? size : end + 1;
        } else if (byte == '/' && next == '*') {
            const int end = text.indexOf("*/", at + 2);
            at = end < 0 ? size : end + 2;
        } else if (byte == '\'' || byte == '"' || byte == '`' || byte == '[') {
            // An unclosed quote takes the rest of the text as one Illegal token.
            const int end = quoteEnd(text, at);
            if (end < 0)
                add(Illegal, size);
            else
                add(byte == '\'' ? String : QuotedName, end);
        } else if ((byte == 'x' || byte == 'X') && next == '\'') {
            int end = at + 2;
            while (end < size && isHexDigit(text.at(end)))
                ++end;
            // A blob needs an even count of hex digits and its closing quote: x'abc' has three
            // digits and is Illegal. x'0g is Illegal too, cut just past the g.
            const bool whole = end < size && text.at(end) == '\'' && (end - at - 2) % 2 == 0;
            add(whole ? Blob : Illegal, whole ? end + 1 : qMin(end + 1, size));
        } else if (isDigit(byte) || (byte == '.' && isDigit(next))) {
            bool illegal = false;
            const int end = numberEnd(text, at, illegal);
            add(illegal ? Illegal : Number, end);
        } else if (startsWord(byte)) {
            int end = at + 1;
            while (end < size && continuesWord(text.at(end)))
                ++end;
            add(Word, end);
        } else {
            // Parameters ($, @, :, #, ?) have no place in a schema.
            const bool parameter = byte == '$' || byte == '@' || byte == ':' || byte == '#' || byte == '?';
            // Every other byte is a one-byte Symbol, so an operator such as <= comes out as two
            // tokens.
            add(parameter ? Illegal : Symbol, at + 1);
        }
    }
    return tokens;
}

QByteArray SchemaToken::spanOf(const QByteArray &sql, const SchemaToken &first, const SchemaToken &last)
{
    // first and last must come from the same text, with first not after last; the span reaches the
    // last byte of last.
    return sql.mid(first.at, last.at + last.text.size() - first.at);
}

bool SchemaToken::sameName(const QByteArray &one, const QByteArray &other)
{
    return foldedName(one) == foldedName(other);
}

QByteArray SchemaToken::foldedName(const QByteArray &name)
{
    QByteArray folded = name;
    for (char &byte : folded) {
        // Only A to Z fold; bytes from 0x80 up stay as they are, so names that differ only in
        // non-ASCII case stay different.
        if (byte >= 'A' && byte <= 'Z')
            byte = char(byte - 'A' + 'a');
    }
    return folded;
}
