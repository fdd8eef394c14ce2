#ifndef QUESTIONCONFIG_H
#define QUESTIONCONFIG_H

#include <QDialog>
#include <QString>

namespace Ui
{
class QuestionConfig;
}

class CellBk;
class FontBk;

// The question display settings of the practice form: questions per page, the
// answering area's background swatch, the font size and the answer hint. The
// swatch, the size and the hint go to Config.ini as soon as they are picked; the
// count is written, and everything sent by sendQuestionConfig, on confirm. It
// reads no settings itself: the practice form hands it the current ones by
// setConfig before each showing. Closing only hides it.
class QuestionConfig : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionConfig(QWidget *parent = nullptr);
    ~QuestionConfig() override;

    void setSkinColor(const QString &colour) { skinColor = colour; }
    // Shows the settings; a count of 0 shows as 1. Writes the font size to Config.ini again.
    void setConfig(const QString &bkname, const QString &bkcolor, const QString &fontsize, int count, bool ischecked);

signals:
    // The count is the field's integer value, 0 when it is not a number: the receiver decides
    // what that means.
    void sendQuestionConfig(QString bkname, QString bkcolor, QString fontsize, int count, bool ischecked);

public slots:
    void receiveCellFontData(QString font);
    void receiveCellData(QString bkname, QString bk);

private slots:
    void on_pushButton_exit_clicked();
    void on_toolButton_clicked(bool checked);
    void on_pushButton_font_clicked();
    void on_pushButton_bk_clicked();
    void on_pushButton_saveConfig_clicked();

private:
    void showSwitch(bool on);
    // Shows a picker with its top edge 5 pixels above the button's lower edge, the
    // button's centre 165 pixels from the picker's left edge.
    static void showBelow(QWidget *picker, const QWidget *button);

    Ui::QuestionConfig *ui;
    QString skinColor;
    FontBk *fontBk = nullptr;
    CellBk *cellBk = nullptr;
    QString questionColor;
    QString questionFont;
    QString questionBackground;
};

#endif // QUESTIONCONFIG_H
