/*
 * Checks the engine's drawing by reading back pixels from the screen surface it creates under the
 * dummy video driver. calculateDisplayRect is checked on its own against worked rectangles. The
 * other two tests start an EnginePlayback, paint the whole surface a known colour, call
 * videoDisplay, and then see which pixels it changed. The helpers map colours through the
 * surface's pixel format, so the checks compare colours rather than raw values.
 */
#include "EnginePlayback.h"
#include "support/TestMedia.h"

#include <QtTest>

#include <SDL.h>

// Drawing on the engine's surface (the dummy driver's, read back): the
// picture fitted into its area with black bands, and the spectrum shown for
// sound without pictures.
class TestPlaybackDrawing : public QObject
{
    Q_OBJECT
private slots:
    void displayRect_data();
    void displayRect();
    void pictureIsLetterboxed();
    void spectrumDrawsOneColumnPerCall();

private:
    // An empty clip path means the clip could not be made, and error() gives the reason.
    TestMedia m_media;
};

namespace
{
// Reads one pixel as a 32-bit value, so it takes four bytes per pixel. The row is found by the
// surface pitch, not the width, because rows may be padded.
QColor pixelAt(SDL_Surface *screen, int x, int y)
{
    // SDL requires this lock around a raw read of a surface that needs locking.
    SDL_LockSurface(screen);
    const quint8 *row = static_cast<const quint8 *>(screen->pixels) + y * screen->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32 *>(row)[x];
    SDL_UnlockSurface(screen);
    Uint8 red, green, blue;
    SDL_GetRGB(pixel, screen->format, &red, &green, &blue);
    return QColor(red, green, blue);
}

// True only when every row of column x has exactly this colour; the first pixel that differs ends
// the scan.
bool columnIs(SDL_Surface *screen, int x, const QColor &colour)
{
    for (int y = 0; y < screen->h; ++y) {
        if (pixelAt(screen, x, y) != colour)
            return false;
    }
    return true;
}

// Paints the whole surface (a null rect means all of it), so any pixel the draw leaves untouched
// keeps a colour the checks can tell apart.
void fill(SDL_Surface *screen, const QColor &colour)
{
    SDL_FillRect(screen, nullptr,
                 SDL_MapRGB(screen->format, Uint8(colour.red()), Uint8(colour.green()), Uint8(colour.blue())));
}
} // namespace

void TestPlaybackDrawing::displayRect_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("sarNumerator");
    QTest::addColumn<QRect>("rect");
    // Worked case: 1920x1080 into 640x480 keeps the width 640 and takes the height 640 * 1080 /
    // 1920 = 360. It is centred with (480 - 360) / 2 = 60 rows above.
    QTest::newRow("wide picture gets bands")
        << QRect(0, 0, 640, 480) << QSize(1920, 1080) << 1 << QRect(0, 60, 640, 360);
    QTest::newRow("no aspect ratio is square")
        << QRect(0, 0, 640, 480) << QSize(640, 480) << 0 << QRect(0, 0, 640, 480);
    // A sample aspect of 2 makes 100x100 display as 200x100, so it is 640 wide and 320 high,
    // placed (480 - 320) / 2 = 80 rows down.
    QTest::newRow("wide pixels") << QRect(0, 0, 640, 480) << QSize(100, 100) << 2 << QRect(0, 80, 640, 320);
    QTest::newRow("tiny picture") << QRect(0, 0, 300, 300) << QSize(3, 2) << 1 << QRect(0, 50, 300, 200);
    // 101x100 fills the height: 480 * 101 / 100 = 484.8, taken down to the even 484, then placed
    // (640 - 484) / 2 = 78 pixels from the left.
    QTest::newRow("odd width made even") << QRect(0, 0, 640, 480) << QSize(101, 100) << 1 << QRect(78, 0, 484, 480);
    // The area's own offset adds to the centring: 20 + 60 = 80.
    QTest::newRow("area off the corner") << QRect(10, 20, 640, 480) << QSize(1920, 1080) << 1
                                         << QRect(10, 80, 640, 360);
}

void TestPlaybackDrawing::displayRect()
{
    QFETCH(QRect, area);
    QFETCH(QSize, picture);
    QFETCH(int, sarNumerator);
    QFETCH(QRect, rect);
    QCOMPARE(calculateDisplayRect(area.x(), area.y(), area.width(), area.height(), picture.width(), picture.height(),
                                  AVRational{sarNumerator, 1}),
             rect);
}

void TestPlaybackDrawing::pictureIsLetterboxed()
{
    EnginePlayback playback;
    QCOMPARE(playback.start(m_media.clip(TestMedia::SolidRed)), 0);
    // videoDisplay needs a queued picture to draw; before one arrives there is nothing to check.
    QVERIFY(playback.waitFor([&] { return playback.state->pictureQueue.remaining() > 0; }));
    SDL_Surface *screen = playback.engine->screen;
    QVERIFY(screen != nullptr);
    QCOMPARE(QSize(screen->w, screen->h), QSize(640, 480));
    // White first, so the black bands can only come from the draw itself.
    fill(screen, Qt::white);
    videoDisplay(playback.state);

    // 320x180 fills 640x360 between bands of 60 rows.
    for (const QPoint &point : {QPoint(320, 240), QPoint(1, 61), QPoint(638, 418)}) {
        const QColor colour = pixelAt(screen, point.x(), point.y());
        QVERIFY2(colour.red() > 200 && colour.green() < 40 && colour.blue() < 40,
                 qPrintable(colour.name() + QStringLiteral(" at %1,%2").arg(point.x()).arg(point.y())));
    }
    // Rows 0-59 and 420-479 are the bands; rows 59 and 420 are the ones right beside the picture.
    for (const QPoint &point : {QPoint(320, 0), QPoint(320, 59), QPoint(0, 420), QPoint(639, 479)})
        QCOMPARE(pixelAt(screen, point.x(), point.y()), QColor(Qt::black));
}

void TestPlaybackDrawing::spectrumDrawsOneColumnPerCall()
{
    EnginePlayback playback;
    // A small area is set before start, so each column check scans only 48 rows.
    playback.engine->drawAreaWidth = 64;
    playback.engine->drawAreaHeight = 48;
    playback.engine->screenWidth = 64;
    playback.engine->screenHeight = 48;
    QCOMPARE(playback.start(m_media.clip(TestMedia::AudioOnly)), 0);
    VideoState *state = playback.state;
    QVERIFY(playback.waitForStreams());
    QCOMPARE(state->showMode.load(), int(ShowSpectrum));
    // Waits until the engine's sound file has grown past this size, so the spectrum has samples to
    // draw from.
    QVERIFY(playback.waitFor([&] { return QFileInfo(playback.soundFile).size() > 44100 * 4; }));

    videoDisplay(state);
    SDL_Surface *screen = playback.engine->screen;
    QVERIFY(screen != nullptr);
    // Each call draws the column at xPosition and then moves it on, so after the first call it is
    // 1.
    QCOMPARE(state->xPosition, 1);
    const QColor marker(1, 2, 3);
    // Any pixel still in this marker colour was not drawn by the call that follows.
    fill(screen, marker);
    videoDisplay(state);
    QCOMPARE(state->xPosition, 2);
    QVERIFY(!columnIs(screen, 1, marker));
    QVERIFY(columnIs(screen, 0, marker));
    QVERIFY(columnIs(screen, 2, marker));

    // Paused, the same column is drawn again and the position stays.
    state->paused = 1;
    fill(screen, marker);
    videoDisplay(state);
    videoDisplay(state);
    QCOMPARE(state->xPosition, 2);
    QVERIFY(!columnIs(screen, 2, marker));
    QVERIFY(columnIs(screen, 3, marker));
}

QTEST_GUILESS_MAIN(TestPlaybackDrawing)
#include "TestPlaybackDrawing.moc"
