#ifndef GLYPHPAINTER_H
#define GLYPHPAINTER_H

#include <QColor>
#include <QRectF>

class QPainter;

// Flat line icons, each designed on a 24 x 24 grid and scaled into the box
// it is drawn in, so that one drawing serves every size the forms ask for.
enum class Glyph {
    Close,
    Minimise,
    Maximise,
    Restore,
    Gear,
    Shirt,
    Check,
    ChevronLeft,
    ChevronRight,
    ChevronUp,
    ChevronDown,
    CaretDown,
    CaretRight,
    CaretUp,
    Play,
    Pause,
    Stop,
    Previous,
    Next,
    Speaker,
    SpeakerMute,
    FullScreen,
    ExitFullScreen,
    Download,
    Trash,
    Book,
    BookOpen,
    Target,
    Film,
    Lock,
    House,
    Grid,
    Pencil,
    Star,
    Clock,
    Magnifier,
    Phone,
    Gift,
    Medal,
    MedicalCross,
    Pill,
    Document,
    ListCheck,
    Redo,
    Monitor,
    Lightbulb,
    Lightning,
    Chart,
    Clipboard,
    Wrench,
    Info,
    Database,
    Chat,
    Globe,
    News,
    Layers,
    Plus,
    Calculator,
    Help,
    PaperPlane,
    AlignLeft,
    AlignRight,
    AlignCenter,
    Printer,
    Person,
    Heartbeat,
    ArrowLeft,
    ArrowRight,
};

class GlyphPainter
{
public:
    // strokeWidth is in grid units (a 24-unit box); 2 suits most sizes.
    static void draw(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color, qreal strokeWidth = 2.0);
};

#endif // GLYPHPAINTER_H
