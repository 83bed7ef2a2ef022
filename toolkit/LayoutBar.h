#pragma once

#include "save/SaveDocument.h"

#include <QFrame>

class QLabel;
class QPushButton;

// The bar on a page whose kind of records the document keeps locked: its list is not the one
// the save format describes (save/index/LayoutCheck.h), so the page shows its records and
// writes none of them. The bar says why, and its button "Edit anyway" lifts the lock for this
// load once the user has answered a question that names the risk. It shows itself while the
// kind is locked and hides itself otherwise, following the document.
class TLayoutBar : public QFrame {
    Q_OBJECT
public:
    // The band along a page's bottom edge that the bar takes: the window makes the pages that
    // much taller while the save has a kind that is locked, so that the bar covers nothing.
    static constexpr int Room = 40;

    // A bar of `page` for `kind`, placed in the band along the page's bottom edge.
    TLayoutBar(SaveDocument& document, fields::RecordKind kind, QWidget* page);

    QLabel* text;
    QPushButton* editAnyway;

    // Shown or hidden as the document locks the kind now; tells lockChanged.
    void follow();

signals:
    void lockChanged(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // the page's resizes
    void resizeEvent(QResizeEvent* event) override;

private:
    void askAndLift();
    void placeOnPage();
    // Two lines: what the lock means, then why, cut to the bar's width ("…"); the tooltip and
    // the accessible description say it whole.
    void showText();

    SaveDocument& document_;
    fields::RecordKind kind_;
    QString why_;
};
