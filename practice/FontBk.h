#ifndef FONTBK_H
#define FONTBK_H

#include <QString>
#include <QWidget>

namespace Ui
{
class FontBk;
}

// The pop-up of three font sizes for the question text (大 14, 中 12, 小 10 points).
// A pick is sent as the size in points; the pop-up stores nothing and hides after a
// pick or when the pointer leaves it.
class FontBk : public QWidget
{
    Q_OBJECT
public:
    explicit FontBk(QWidget *parent = nullptr);
    ~FontBk() override;

signals:
    void sendFontData(QString font);

private slots:
    void receiveButtonSLot();

protected:
    void leaveEvent(QEvent *event) override;

private:
    Ui::FontBk *ui;
};

#endif // FONTBK_H
