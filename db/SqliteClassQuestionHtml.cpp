// Question text to HTML: picture tags, line-break escapes and keyword highlighting.
#include "db/SqliteClass.h"

#include <QDebug>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

namespace
{
// A picture tag: "[", a file name without "(", ")" or "[", an image extension and "]".
const QRegularExpression &pictureTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[[^(\\[)]*\\.(jpg|gif|png|JPG|GIF|PNG|bmp|BMP)\\]"));
    return pattern;
}

// The bank names pictures by bare file name inside the subject's images folder; a name that
// could reach elsewhere (a separator, a drive, a control character) is not a picture.
bool isBarePictureName(const QString &name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// One picture tag found in a text: where it stands and the file it names.
struct PictureTag
{
    int start;
    int length;
    QString name;
};

// Every picture tag of the text in reading order; a tag whose name is refused stays text.
QList<PictureTag> findPictureTags(const QString &text)
{
    QList<PictureTag> tags;
    QRegularExpressionMatchIterator it = pictureTagPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The file name is the tag without its brackets.
        const QString name = match.captured(0).mid(1, match.capturedLength(0) - 2);
        if (isBarePictureName(name))
            tags.append({match.capturedStart(0), match.capturedLength(0), name});
    }
    return tags;
}

int measurePictureHeight(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        return size.height();
    // Some formats tell their size only once decoded.
    return reader.read().height();
}

// Rebuilds the text with every tag replaced by what `replacement` makes of its file name.
template <typename Replace>
QString replacePictureTags(const QString &text, const QList<PictureTag> &tags, Replace replacement)
{
    QString result;
    result.reserve(text.size() + tags.size() * 64);
    int position = 0;
    for (const PictureTag &tag : tags) {
        result += text.midRef(position, tag.start - position);
        result += replacement(tag.name);
        position = tag.start + tag.length;
    }
    result += text.midRef(position);
    return result;
}

QString pictureHtml(const QString &path, int height)
{
    // Pictures taller than 100 pixels start on a line of their own.
    const QString format =
        height > 100 ? QStringLiteral("<br><br/><img src=\"%1\" />") : QStringLiteral("<img src=\"%1\" />");
    return format.arg(path.toHtmlEscaped());
}

// The text with each picture tag replaced by its image; `lastHeight` receives the height of
// the last distinct picture (0 without any).
QString picturesToHtml(const QString &text, const QList<PictureTag> &tags, const QString &databaseDir, int &lastHeight,
                       bool logLowPictures)
{
    lastHeight = 0;
    // Each distinct file is measured once, in the order of its first tag.
    QHash<QString, int> heights;
    return replacePictureTags(text, tags, [&](const QString &name) {
        const QString path = QStringLiteral("%1/images/%2").arg(databaseDir, name);
        auto known = heights.constFind(name);
        if (known == heights.constEnd()) {
            known = heights.insert(name, measurePictureHeight(path));
            lastHeight = known.value();
            if (logLowPictures && lastHeight <= 100)
                qDebug() << "item.mid (1, item.length () -2):" << name;
        }
        return pictureHtml(path, known.value());
    });
}

QString expandLineBreakEscapes(QString text)
{
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}
} // namespace

QString SqliteClass::toQuestionHtml(const QString &text)
{
    imageHeight = 0;
    const QString expanded = expandLineBreakEscapes(text);
    const QList<PictureTag> tags = findPictureTags(expanded);
    if (tags.isEmpty())
        return expanded; // shown as plain text, line breaks and all
    int lastHeight = 0;
    QString html = picturesToHtml(expanded, tags, getDatabaseDir(), lastHeight, true);
    imageHeight = lastHeight;
    html.remove(QLatin1Char('\r'));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (html.endsWith(QLatin1String("<br>")))
        html.chop(4);
    return html;
}

QString SqliteClass::toOptionHtml(const QString &text)
{
    imageHeight = 0;
    const QString expanded = expandLineBreakEscapes(text);
    const QList<PictureTag> tags = findPictureTags(expanded);
    if (tags.isEmpty())
        return expanded;
    int lastHeight = 0;
    QString html = picturesToHtml(expanded, tags, getDatabaseDir(), lastHeight, false);
    imageHeight = lastHeight;
    // An option is one line: its picture follows the letter directly.
    html.remove(QLatin1Char('\r'));
    html.remove(QLatin1Char('\n'));
    return html;
}

QString SqliteClass::toReportHtml(const QString &text)
{
    int lastHeight = 0;
    return picturesToHtml(text, findPictureTags(text), getDatabaseDir(), lastHeight, false);
}

QString SqliteClass::removeImageTags(const QString &text)
{
    return replacePictureTags(text, findPictureTags(text), [](const QString &) { return QString(); });
}

namespace
{
// One piece of an HTML text: a whole tag, or one character of text written raw or as an entity.
struct HtmlUnit
{
    int start;
    int length;
    bool isTag;
    QString character; // the character the text piece stands for; empty for a tag
};

// The length of the tag starting at `position` ("<" and a name, "/", "!" or "?", up to ">"),
// or 0 when no tag starts there.
int tagLength(const QString &text, int position)
{
    if (text.at(position) != QLatin1Char('<') || position + 1 >= text.size())
        return 0;
    const QChar next = text.at(position + 1);
    if (!next.isLetter() && next != QLatin1Char('/') && next != QLatin1Char('!') && next != QLatin1Char('?'))
        return 0;
    const int close = text.indexOf(QLatin1Char('>'), position + 1);
    return close < 0 ? 0 : close - position + 1;
}

// The entity starting at `position` and the character it stands for; length 0 when none does.
int entityLength(const QString &text, int position, QString &character)
{
    static const QRegularExpression entity(
        QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6})|([A-Za-z][A-Za-z0-9]{1,31}));"));
    const QRegularExpressionMatch match =
        entity.match(text, position, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
    if (!match.hasMatch())
        return 0;
    uint code = 0;
    if (match.capturedLength(1) > 0) {
        code = match.captured(1).toUInt();
    } else if (match.capturedLength(2) > 0) {
        code = match.captured(2).toUInt(nullptr, 16);
    } else {
        static const QHash<QString, uint> named = {{QStringLiteral("lt"), '<'},    {QStringLiteral("gt"), '>'},
                                                   {QStringLiteral("amp"), '&'},   {QStringLiteral("quot"), '"'},
                                                   {QStringLiteral("apos"), '\''}, {QStringLiteral("nbsp"), 0xA0}};
        // An entity this list does not know stands for a character no keyword holds.
        code = named.value(match.captured(3), QChar::ObjectReplacementCharacter);
    }
    if (code == 0 || code > 0x10FFFF)
        code = QChar::ReplacementCharacter;
    character = QString::fromUcs4(&code, 1);
    return match.capturedLength(0);
}

QList<HtmlUnit> splitHtml(const QString &text)
{
    QList<HtmlUnit> units;
    int position = 0;
    while (position < text.size()) {
        const int tag = tagLength(text, position);
        if (tag > 0) {
            units.append({position, tag, true, QString()});
            position += tag;
            continue;
        }
        QString character;
        int length = text.at(position) == QLatin1Char('&') ? entityLength(text, position, character) : 0;
        if (length == 0) {
            length = text.at(position).isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
            character = text.mid(position, length);
        }
        units.append({position, length, false, character});
        position += length;
    }
    return units;
}

// The unit as it goes into the result: tags and entities unchanged, a raw "<", ">" or "&"
// escaped so that the marked text stays well-formed HTML.
QString unitHtml(const QString &text, const HtmlUnit &unit)
{
    const QString source = text.mid(unit.start, unit.length);
    if (unit.isTag || source.size() != 1)
        return source;
    switch (source.at(0).unicode()) {
    case '<':
        return QStringLiteral("&lt;");
    case '>':
        return QStringLiteral("&gt;");
    case '&':
        return QStringLiteral("&amp;");
    default:
        return source;
    }
}
} // namespace

QString SqliteClass::highlightKeyword(const QString &text, const QString &keyword)
{
    if (keyword.isEmpty())
        return text;
    imageHeight = 0;

    const QList<HtmlUnit> units = splitHtml(text);
    const QString marked = QStringLiteral("<font color=\"#FF0000\">%1</font>").arg(keyword.toHtmlEscaped());
    QString result;
    result.reserve(text.size() + 32);
    // The keyword is looked for in the characters between two tags, never across or inside one.
    bool hasMarkup = text.contains(QLatin1Char('\n'));
    int first = 0;
    while (first < units.size()) {
        if (units.at(first).isTag) {
            result += unitHtml(text, units.at(first));
            hasMarkup = true;
            ++first;
            continue;
        }
        int last = first;
        QString characters;
        QList<int> unitAt; // the unit each character of `characters` comes from
        while (last < units.size() && !units.at(last).isTag) {
            for (int i = 0; i < units.at(last).character.size(); ++i)
                unitAt.append(last);
            characters += units.at(last).character;
            ++last;
        }
        unitAt.append(last);
        int unit = first;
        int from = 0;
        while (true) {
            int found = characters.indexOf(keyword, from);
            // A match must cover whole characters, not half of one written as an entity.
            while (found >= 0 && ((found > 0 && unitAt.at(found - 1) == unitAt.at(found)) ||
                                  unitAt.at(found + keyword.size() - 1) == unitAt.at(found + keyword.size())))
                found = characters.indexOf(keyword, found + 1);
            const int matchUnit = found < 0 ? last : unitAt.at(found);
            for (; unit < matchUnit; ++unit)
                result += unitHtml(text, units.at(unit));
            if (found < 0)
                break;
            result += marked;
            hasMarkup = true;
            from = found + keyword.size();
            unit = unitAt.at(from);
        }
        first = last;
    }
    // Without any markup the text stays plain text, shown as it is: nothing to escape.
    if (!hasMarkup)
        result = text;
    result.remove(QLatin1Char('\r'));
    result.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return result;
}
