#ifndef TRANSLUCENTLOOK_H
#define TRANSLUCENTLOOK_H

class QWidget;

// The look of the program's frameless windows drawn with soft, see-through edges (a
// picture whose shadow fades out around the window).
namespace TranslucentLook
{
// Lets what lies behind `window` show through its see-through parts where a compositing
// manager blends them; without one those parts would show black, so the window is then
// drawn on its plain opaque ground instead. Call it in the constructor, before the window
// shows.
void applyTo(QWidget *window);
} // namespace TranslucentLook

#endif // TRANSLUCENTLOOK_H
