#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The "HELP" page: two title lines and the text of the file `readme`.
class THelpPage : public QWidget {
    Q_OBJECT
public:
    explicit THelpPage(QWidget* parent = nullptr);

    QLabel* Label35;
    QLabel* Label34;
    QPlainTextEdit* Memo2;
};
