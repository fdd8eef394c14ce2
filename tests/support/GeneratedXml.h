#ifndef GENERATEDXML_H
#define GENERATEDXML_H

#include "core/CheckedXmlBytes.h"

#include <QByteArray>
#include <QList>

// Pieces of XML documents made to size: deep nesting, crowded tags, and the same hidden behind an
// encoding the file names for itself.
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

// Three entities of ten each: "&c;" stands for a thousand letters.
inline QByteArray entityDoctype()
{
    return "<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
}

// The opening that makes Qt's DOM decode the whole file as UTF-7, though it is no XML declaration:
// a reader that honours only the declaration takes the bytes as UTF-8.
const char kUtf7Instruction[] = "<?xml-stylesheet encoding=\"UTF-7\"?>";

// ASCII text spelled in UTF-7 with every character in base64 ("+ADw-" for "<"): markup for a
// reader that decodes UTF-7, letters for one that reads UTF-8.
inline QByteArray utf7Hidden(const QByteArray &ascii)
{
    QByteArray utf16;
    for (const char c : ascii)
        utf16 += QByteArray(1, '\0') + c;
    return "+" + utf16.toBase64(QByteArray::OmitTrailingEquals) + "-";
}

// A document type declaration that a UTF-7 reader sees after kUtf7Instruction, and a UTF-8 reader
// reads as the text of two processing instructions.
inline QByteArray utf7HiddenDoctype(const QByteArray &doctype)
{
    return "<?p " + utf7Hidden("?>") + doctype + utf7Hidden("<?") + "q ?>";
}

// A file that readers take two ways. Its XML declaration names UTF-16 and is over a kilobyte long:
// Qt's stream reader honours it and reads on from the declaration's end in UTF-16, where it finds
// "<a>" holding every later byte as letters; Qt's DOM looks for the declaration only in the first
// kilobyte, reads the bytes as UTF-8 and, behind a comment, meets body.
inline QByteArray behindLongUtf16Declaration(const QByteArray &body)
{
    const auto utf16 = [](const QByteArray &ascii) {
        QByteArray bytes;
        for (const char c : ascii)
            bytes += QByteArray(1, c) + '\0';
        return bytes;
    };
    QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"";
    declaration += QByteArray(2048 - declaration.size() - 2, ' ') + "?>";
    QByteArray xml = declaration + "<!--";
    xml += QByteArray(2 * declaration.size() - xml.size(), ' ') + utf16("<a>") + "-->" + body;
    if (xml.size() % 2 != 0)
        xml += ' ';
    return xml + utf16("</a>");
}

// A file that shows markup only to a reader honouring the encoding the file names, and the
// reason the check gives when it reads the file as the DOM will.
struct EncodingTrick
{
    QByteArray name;
    QByteArray xml;
    QString reason;
};

// The tricks on a file whose root "root" holds elements named element, with a text attribute
// named attribute; each would get past a check that takes the bytes as UTF-8.
inline QList<EncodingTrick> encodingTricks(const QByteArray &element, const QByteArray &attribute)
{
    const QByteArray text = "<root><" + element + " " + attribute + "=\"";
    return {
        {"UTF-7 instruction hiding deep nesting",
         kUtf7Instruction + QByteArray("<root>") + utf7Hidden(nested(element, CheckedXmlBytes::kMaxDepth)) + "</root>",
         QStringLiteral("elements are nested deeper than %1 levels").arg(CheckedXmlBytes::kMaxDepth)},
        {"long UTF-16 declaration hiding deep nesting",
         behindLongUtf16Declaration("<root>" + nested(element, 100000) + "</root>"),
         QStringLiteral("Start tag expected.")},
        {"UTF-7 instruction hiding a doctype with entities",
         kUtf7Instruction + utf7HiddenDoctype(entityDoctype()) + text + utf7Hidden("&c;") + "\"/></root>",
         QStringLiteral("a document type declaration is not allowed")},
        {"UTF-7 instruction hiding a crowded tag",
         kUtf7Instruction + QByteArray("<root x=\"") +
             utf7Hidden("\"" + attributes(CheckedXmlBytes::kMaxAttributes + 1) + " y=\"") + "\"/>",
         QStringLiteral("an element has more than %1 attributes").arg(CheckedXmlBytes::kMaxAttributes)},
        {"UTF-7 instruction hiding &#xFFFF;", kUtf7Instruction + text + "a" + utf7Hidden("&#xFFFF;") + "b\"/></root>",
         QStringLiteral("Invalid character reference.")},
        {"UTF-7 instruction hiding &#x0;", kUtf7Instruction + text + "a" + utf7Hidden("&#x0;") + "b\"/></root>",
         QStringLiteral("Invalid character reference.")},
    };
}
} // namespace GeneratedXml

#endif // GENERATEDXML_H
