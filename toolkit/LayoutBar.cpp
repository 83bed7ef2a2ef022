/*
 * Keeps a two-line note with a button at the bottom edge of a page while the document locks the
 * page's kind of records. The document's layoutLockChanged leads to follow(), which reads the lock
 * and its reason, fills in the texts, shows or hides the bar and passes the state on as
 * lockChanged. The button leads to askAndLift(), which only tells the document.
 */
#include "toolkit/LayoutBar.h"

#include "toolkit/Layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TLayoutBar", text);
}

} // namespace

// The closing follow() emits lockChanged before a caller can have connected to it, so whoever
// needs the first state has to ask for it or call follow() again.
TLayoutBar::TLayoutBar(SaveDocument& document, fields::RecordKind kind, QWidget* page)
    : QFrame(page), text(new QLabel), editAnyway(new QPushButton(tr("Edit anyway"))),
      document_(document), kind_(kind) {
    setObjectName("layoutBar");
    setAccessibleName(tr("Layout of the save"));
    setFrameShape(QFrame::StyledPanel);
    // The theme's colours for a note, dark ones too: readable in any theme.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    text->setObjectName("layoutBarText");
    text->setMinimumWidth(1);           // its text is cut to the room it gets
    text->setTextFormat(Qt::PlainText); // it quotes names of the save
    text->setFont(layout::font(11));
    editAnyway->setObjectName("editAnyway");
    editAnyway->setAccessibleDescription(tr("Lifts the lock of these records for this load"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(text, 1);
    row->addWidget(editAnyway);
    placeOnPage();
    page->installEventFilter(this);
    connect(editAnyway, &QPushButton::clicked, this, &TLayoutBar::askAndLift);
    connect(&document_, &SaveDocument::layoutLockChanged, this, &TLayoutBar::follow);
    follow();
}

// The page has its new size by the time this event comes. The event is passed on, so the page
// still handles its own resize.
bool TLayoutBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) placeOnPage();
    return QFrame::eventFilter(watched, event);
}

void TLayoutBar::placeOnPage() {
    constexpr int Margin = 3;
    const QWidget* page = parentWidget();
    // In a page of 800 by 600 the bar lies at 3, 563 and is 794 wide and 34 high, which leaves 3
    // pixels free on each side of the band.
    setGeometry(Margin, page->height() - Room + Margin, page->width() - 2 * Margin,
                Room - 2 * Margin);
}

void TLayoutBar::follow() {
    const bool locked = document_.isLocked(kind_);
    if (locked) {
        // The kind is carried over by its number, so both enumerations must give a kind the same
        // value.
        why_ = document_.layout().of(listlayout::Kind(static_cast<int>(kind_))).why;
        const QString whole =
            tr("%1s are shown, never written: this save's list of them is not the one the save "
               "format describes (%2). Edit anyway lifts the lock for this load.")
                .arg(fields::kindName(kind_), why_);
        const QString sentence = whole.at(0).toUpper() + whole.mid(1);
        text->setToolTip(sentence);
        setAccessibleDescription(sentence);
        showText();
        // Controls the page got after the bar would otherwise be stacked above it.
        raise();
    }
    setVisible(locked);
    emit lockChanged(locked);
}

// The row layout has already given the label its new width here, so both lines can be cut to it.
void TLayoutBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    showText();
}

void TLayoutBar::showText() {
    // Until a lock has given a reason there is nothing to show, and at(0) below needs at least one
    // character.
    if (why_.isEmpty()) return;
    const QString kinds = fields::kindName(kind_) + "s";
    const QString first = tr("%1 are shown, never written: their list is not the one the save "
                             "format describes.")
                              .arg(kinds.at(0).toUpper() + kinds.mid(1));
    const QString why = why_.at(0).toUpper() + why_.mid(1);
    const int width = std::max(1, text->width());
    text->setText(text->fontMetrics().elidedText(first, Qt::ElideRight, width) + '\n' +
                  text->fontMetrics().elidedText(why, Qt::ElideRight, width));
}

void TLayoutBar::askAndLift() {
    const QString kinds = fields::kindName(kind_) + "s";
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    tr("Edit the %1 anyway?").arg(kinds), QMessageBox::Yes | QMessageBox::No,
                    window());
    box.setObjectName("editAnywayQuestion");
    box.setInformativeText(
        tr("This save's list of %1 is not the one the format describes: the editor may take "
           "other bytes for their fields, and a store can write into the wrong places and spoil "
           "the game. The file as it is stays kept as a version and, at the first save, as "
           "%2. The lock comes back with the next load.")
            .arg(kinds, QFileInfo(TSaveImage::backupPath(document_.filePath())).fileName()));
    box.setDefaultButton(QMessageBox::No);
    // Any answer but Yes leaves the lock as it is.
    if (box.exec() == QMessageBox::Yes) document_.trustLayout(kind_);
}
