#ifndef VIEWREPORT2_H
#define VIEWREPORT2_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class ViewReport2;
}

// The transparent panel the report window lays over its text. It paints nothing and takes
// the clicks, so the learner can neither place a cursor in the text nor open its menu;
// wheel turns and clicks go on to the report window, which scrolls the text itself.
class ViewReport2 : public QWidget
{
    Q_OBJECT
public:
    explicit ViewReport2(QWidget *parent = nullptr);
    ~ViewReport2() override;

private:
    const QScopedPointer<Ui::ViewReport2> ui;
};

#endif // VIEWREPORT2_H
