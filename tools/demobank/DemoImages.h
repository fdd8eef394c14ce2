#ifndef DEMOIMAGES_H
#define DEMOIMAGES_H

#include <QImage>
#include <QString>

// The demo subject's pictures: simple line drawings of teeth and a radiograph,
// made of shapes only so that they look the same with or without fonts.
class DemoImages
{
public:
    // A drawing of the given size; the variant (0 to 3) picks the motif.
    static QImage draw(int width, int height, int variant);
    // Draws and saves "<folder>/<fileName>" as PNG.
    static bool save(const QString &folder, const QString &fileName, int width, int height, int variant);
};

#endif // DEMOIMAGES_H
