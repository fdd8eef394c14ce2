#ifndef SCROLLWHENCRAMPED_H
#define SCROLLWHENCRAMPED_H

class QScrollArea;
class QWidget;

// Puts a part laid out in its parent's layout into a frameless scroll view in its place:
// while its place is smaller than the part needs, the part keeps its size and scrolls
// instead of being squeezed and cut; with room enough it fills its place as before.
namespace ScrollWhenCramped
{
QScrollArea *wrap(QWidget *part);
}

#endif // SCROLLWHENCRAMPED_H
