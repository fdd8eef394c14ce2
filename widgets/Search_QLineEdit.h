#ifndef SEARCH_QLINEEDIT_H
#define SEARCH_QLINEEDIT_H

#include <QLineEdit>
#include <QModelIndex>
#include <QStringList>

class QKeyEvent;
class QListView;
class QStringListModel;

// A line edit that offers words of a word list in a frameless pop-up list
// under it while the user types. The owner forwards its own key presses to
// handleKeyPress, which walks the list with the arrow keys and takes a word
// with Return or Enter; a click on a word takes it and asks for a search.
// The pop-up is a child of the edit's parent (a separate tool-tip window); the
// edit deletes it.
class Search_QLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // 0 offers the words containing the typed text, 1 the whole list, any other value nothing.
    enum FilterMode { ContainingWords = 0, AllWords = 1 };

    explicit Search_QLineEdit(QWidget *parent = nullptr);
    ~Search_QLineEdit() override;

    // The pop-up shows the new words from the next change of the text on.
    void setWordList(const QStringList &words) { wordList = words; }
    void setFilterMode(int mode) { filterMode = mode; }
    void hidePopup();
    // False from the moment an offer shows until a word is taken or confirmed.
    bool isCompleted() const { return completed; }
    // For the owner's keyPressEvent. A key the edit itself received and left
    // unhandled reaches the owner afterwards; it is not fed to the edit again.
    void handleKeyPress(QKeyEvent *event);
    // Keeps an open pop-up under the edit while its window is dragged.
    void movePopup();

    // Pinyin initials of first-level GB2312 characters of a text that holds one
    // GB2312 byte per character; ASCII stays, anything else is dropped.
    static QString pinyinInitials(const QString &gb2312Bytes);

signals:
    void sendSearch();

public slots:
    void setCompleter(const QString &text);
    void completeText(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePopup();
    void fitPopupHeight();
    void forwardToEdit(QKeyEvent *event);

    // Rows the pop-up shows at once before it scrolls.
    static constexpr int kMostRowsShown = 10;

    QStringList wordList;
    QListView *popupView;
    QStringListModel *popupModel;
    bool completed = true;
    int filterMode = ContainingWords;
    bool popupUnfocused = true;
    // The key press the edit is handling itself, from its press to its release.
    const QEvent *ownKeyPress = nullptr;
};

#endif // SEARCH_QLINEEDIT_H
