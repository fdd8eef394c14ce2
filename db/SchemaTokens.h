#ifndef SCHEMATOKENS_H
#define SCHEMATOKENS_H

#include <QByteArray>
#include <QList>

// One token of a schema row's CREATE text, cut as the engine's tokenizer cuts it: blanks and
// comments are skipped, quotes end where the engine ends them, a number is one token. Only
// words can be keywords; quoted names, strings and blobs never are. What the engine would not
// take as a token of a CREATE statement (a parameter, an unfinished quote, a number running
// into letters) comes out as Illegal.
struct SchemaToken
{
    enum Type { Word, QuotedName, String, Blob, Number, Symbol, Illegal };
    Type type;
    // The bytes as the text holds them, quotes included.
    QByteArray text;
    // Where they start in the text.
    int at = 0;

    // A word spelled as `keyword` in any case of ASCII letters, as the engine matches keywords.
    bool is(const char *keyword) const;
    bool isSymbol(char symbol) const;
    // A word, a quoted name or a string, each of which the engine takes as a name there.
    bool isName() const;
    // A word the engine reserves or knows as a keyword in any place.
    bool isKeyword() const;
    // The name without its quotes, a doubled quote standing for itself.
    QByteArray name() const;

    // Every token of `sql`.
    static QList<SchemaToken> tokensOf(const QByteArray &sql);
    // The text from the start of `first` to the end of `last`, blanks and comments between them
    // included, as the engine takes a declared type.
    static QByteArray spanOf(const QByteArray &sql, const SchemaToken &first, const SchemaToken &last);
    // Names compare as the engine compares them: ASCII letters without regard to case, every
    // other byte as it is.
    static bool sameName(const QByteArray &one, const QByteArray &other);
    // The name with its ASCII letters in lower case: equal for names that are the same.
    static QByteArray foldedName(const QByteArray &name);
};

#endif // SCHEMATOKENS_H
