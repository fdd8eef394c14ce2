#ifndef DRAWPILLARFORM_H
#define DRAWPILLARFORM_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class DrawPillarForm;
}

// A bar chart's empty frame: its form and nothing more. No page creates it yet.
class DrawPillarForm : public QWidget
{
    Q_OBJECT
public:
    explicit DrawPillarForm(QWidget *parent = nullptr);
    ~DrawPillarForm() override;

private:
    const QScopedPointer<Ui::DrawPillarForm> ui;
};

#endif // DRAWPILLARFORM_H
