#ifndef CELLANSWERING_H
#define CELLANSWERING_H

#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/YNCellForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

// A question cell of any kind answered and read as the learner answers and reads it. Header
// only: just the tests that link the practice screens use it.
namespace CellAnswering
{
inline QuestionAnswerCellForm *optionRow(QWidget *cell, int row)
{
    auto *table = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    return qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(row, 0));
}

// Clicks the text of a choice cell's option row.
inline void clickOption(QWidget *cell, int row)
{
    QTest::mouseClick(optionRow(cell, row)->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

// A choice row or a yes/no option by its letter, the first matching row's pick, a blank or
// free-text cell's text shown.
inline void give(QWidget *cell, const QString &answer)
{
    if (qobject_cast<QuestionCellForm *>(cell)) {
        clickOption(cell, answer.at(0).unicode() - 'A');
    } else if (qobject_cast<YNCellForm *>(cell)) {
        auto *option = cell->findChild<QRadioButton *>(answer == QLatin1String("A") ? QStringLiteral("radioButton")
                                                                                    : QStringLiteral("radioButton_2"));
        // On the round mark: the button takes clicks on its mark and text only.
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
    } else if (auto *combo = cell->findChild<QComboBox *>(QStringLiteral("comboBox_answer"))) {
        combo->setCurrentIndex(combo->findText(answer));
    } else {
        cell->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"))->setPlainText(answer);
        QTest::mouseClick(cell->findChild<QPushButton *>(QStringLiteral("pushButton_showanswer")), Qt::LeftButton);
    }
}

// The answer the cell shows.
inline QString shown(QWidget *cell)
{
    if (qobject_cast<QuestionCellForm *>(cell)) {
        auto *table = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
        QString letters;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (optionRow(cell, row)->isSelected() == 1)
                letters.append(QChar('A' + row));
        }
        return letters;
    }
    if (qobject_cast<YNCellForm *>(cell)) {
        if (cell->findChild<QRadioButton *>(QStringLiteral("radioButton"))->isChecked())
            return QStringLiteral("A");
        return cell->findChild<QRadioButton *>(QStringLiteral("radioButton_2"))->isChecked() ? QStringLiteral("B")
                                                                                             : QString();
    }
    if (auto *combo = cell->findChild<QComboBox *>(QStringLiteral("comboBox_answer")))
        return combo->currentIndex() == 0 ? QString() : combo->currentText();
    return cell->findChild<QTextEdit *>(QStringLiteral("textEdit_answer"))->toPlainText();
}

// The line beside the cell's buttons about its answer's save: empty while hidden.
inline QString saveState(QWidget *cell)
{
    auto *line = cell->findChild<QLabel *>(QStringLiteral("answerSaveStateLabel"));
    return line && line->isVisible() ? line->text() : QString();
}
} // namespace CellAnswering

#endif // CELLANSWERING_H
