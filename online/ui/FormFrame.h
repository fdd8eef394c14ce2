#ifndef FORMFRAME_H
#define FORMFRAME_H

class QWidget;

// The look of the frameless login forms: a white face with a thin dark border and a
// shadow that fades outward beyond the window's edge.
class FormFrame
{
public:
    // Paints onto the widget; call from its paintEvent.
    static void paint(QWidget *widget);
};

#endif // FORMFRAME_H
