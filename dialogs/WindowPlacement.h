#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

class QPoint;
class QRect;
class QSize;
class QWidget;

// Where the program puts a window or dialog it opens: on the middle of the window it is
// opened from, where the learner is looking, and with its whole frame (the title bar the
// learner moves and closes it by included) inside that window's screen. Every screen
// places its dialogs and windows through this one function.
namespace WindowPlacement
{
// Moves the top-level `window` so that the middle of its frame lies on the middle of the
// window that `opener` belongs to, then pulls the frame inside the available area of
// that window's screen (its top-left corner first, when it is larger than the area).
// With no opener, or one whose window is not shown, the window goes to the middle of the
// primary screen. Call it before show(): the window manager then takes the place as the
// program's own. A frame the window manager has not told yet is measured once the
// window shows, and the window then moves to where that frame fits.
void centreOn(QWidget *window, const QWidget *opener);

// The top-left corner of a frame of `size` centred on `around` and pulled inside `area`
// (its top-left corner first, when it is larger); `around` alone when `area` is empty.
QPoint frameCorner(const QSize &size, const QRect &around, const QRect &area);

// The frame of the top-level `window` where the window manager has it now.
// QWidget::frameGeometry() keeps the frame it read at the window's last move or resize: a
// frame the window manager sets after that, around a window it leaves where it was, shows
// there only once the window moves again.
QRect frameOnScreen(const QWidget *window);

// Brings a window the learner may have minimised or covered back before their eyes:
// restored from the task bar, shown, raised and active.
void bringToFront(QWidget *window);
} // namespace WindowPlacement

#endif // WINDOWPLACEMENT_H
