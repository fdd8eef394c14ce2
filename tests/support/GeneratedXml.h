#ifndef GENERATEDXML_H
#define GENERATEDXML_H

#include <QByteArray>

// Pieces of XML documents made to size: deep nesting and crowded tags.
namespace GeneratedXml
{
// levels elements named tag, each inside the one before, around inner.
inline QByteArray nested(const QByteArray &tag, int levels, const QByteArray &inner = QByteArray())
{
    return QByteArray("<" + tag + ">").repeated(levels) + inner + QByteArray("</" + tag + ">").repeated(levels);
}

// count attributes " a0=\"0\" a1=\"1\" ..." to write into a start tag.
inline QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return text;
}
} // namespace GeneratedXml

#endif // GENERATEDXML_H
