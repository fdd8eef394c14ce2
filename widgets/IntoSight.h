#ifndef INTOSIGHT_H
#define INTOSIGHT_H

class QWidget;

// Brings a part that has just appeared into the sight of the scroll view it lies in, once
// the layouts have placed it: a line about what the learner just did is of no use below the
// fold. The view scrolls no further than it must; a part in no scroll view stays as it is.
namespace IntoSight
{
void bringWhenPlaced(QWidget *part);
}

#endif // INTOSIGHT_H
