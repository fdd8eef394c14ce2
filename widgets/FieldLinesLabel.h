#ifndef FIELDLINESLABEL_H
#define FIELDLINESLABEL_H

#include <QLabel>
#include <QString>

class QEvent;
class QResizeEvent;

// A label of lines made of fields, such as "姓名：测试考生" and "性别：男", with a tab
// between the fields of a line. A line too long for the label's width breaks between
// two of its fields, never inside one, and the label grows in height for the lines it
// then shows. The label takes the width its layout gives it, whatever its text.
class FieldLinesLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FieldLinesLabel(QWidget *parent = nullptr);

    // The lines, "\n" between them, and the fields of each line, "\t" between them.
    void setText(const QString &fields);
    QString fields() const { return m_fields; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void wrapToWidth();

    QString m_fields;
};

#endif // FIELDLINESLABEL_H
