#pragma once

#include <QWidget>

class HistoryModel;
class QListView;
class QPlainTextEdit;
class QTimer;
class SaveDocument;

// Edit ▸ History: a window beside the main one that lists the file as loaded and every step
// since, the current one chosen and in bold, the undone ones greyed, the saved one marked.
// Choosing a row, by a click or the arrow keys, undoes or redoes to it.
class THistoryWindow : public QWidget {
    Q_OBJECT
public:
    THistoryWindow(SaveDocument& document, QWidget* parent);
    QListView* list() const { return list_; }

private:
    void showCurrent(); // the current row chosen, as the document stands
    void chosen(int row);

    HistoryModel* model_;
    QListView* list_;
    bool following_ = false; // the list's current row is being set to the document's
};

// Edit ▸ Changes since load: every field that differs between the file as it was loaded and
// the save now, record by record, in the words of the command line's diff; it follows every
// step while it is open.
class TChangesWindow : public QWidget {
    Q_OBJECT
public:
    TChangesWindow(const SaveDocument& document, QWidget* parent);
    QPlainTextEdit* text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    const SaveDocument& document_;
    QPlainTextEdit* text_;
    QTimer* refreshSoon_; // when the change notices of a step have all come
};

// Puts a tool window beside `main`, on its right where the screen has room, and shows it.
void showBeside(QWidget* tool, const QWidget* main);
