#ifndef TABSTOP_H
#define TABSTOP_H

class QWidget;

// Qt's own rule for the widgets that Tab and Shift+Tab reach, for windows that choose the
// order themselves. GUI thread only.
namespace TabStop
{
// Whether Tab may give `widget` the keyboard in `window`: it takes the keyboard from Tab, is
// enabled and shown within that window, and hands the keyboard to no proxy.
bool takes(const QWidget *widget, const QWidget *window);
} // namespace TabStop

#endif // TABSTOP_H
