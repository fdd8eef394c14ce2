#ifndef ARTKIT_H
#define ARTKIT_H

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// What the pictures share: the font, the colours of the skins and the few
// shapes (captions, dialog bodies, buttons) that recur on many screens.
class ArtKit
{
public:
    struct Skin
    {
        QString name;
        QColor main;
        QColor light;
    };

    // Loads the Chinese font every caption is drawn with; false when missing.
    static bool loadFont(const QString &path);
    static QFont font(int pixelSize, bool bold = false);
    // The largest pixel size up to maxPixelSize at which text fits in width.
    static int fittingSize(const QString &text, qreal width, int maxPixelSize, bool bold = false);

    // The six skins in the order of the skin panel. The name "blue" is drawn
    // green and "green" blue, as the program's skin table pairs them.
    static const QVector<Skin> &skins();
    static QColor accent() { return QColor(85, 170, 0); }
    static QColor ink() { return QColor(91, 91, 91); }

    static QImage canvas(int width, int height, const QColor &fill = Qt::transparent);
    static void caption(QPainter &painter, const QRectF &box, const QString &text, const QColor &color, int pixelSize,
                        bool bold = false, int flags = Qt::AlignCenter);
    // A white card with rounded corners and a soft shadow in the margin,
    // the body of the translucent frameless dialogs.
    static void dialogBody(QPainter &painter, const QRectF &area, int shadow = 8, int radius = 8);
    // A rounded button face with a caption, lighter at the top.
    static void buttonFace(QPainter &painter, const QRectF &box, const QColor &color, int radius);
};

#endif // ARTKIT_H
