#pragma once

// What a control tells of the value the save holds where it cannot show it as it is (a stock
// word that is no whole amount, money beyond the bar, a code no button stands for; see
// save/records/Unshown.h), and what a bar tells of its number.

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

// The held mark of one control: a note such as "the save holds 39083; shown as 1221; Enter
// stores 255 here", which becomes the control's tooltip and accessible description, and a look
// unlike the typed mark (italics in a solid frame of the highlight colour): a dashed frame with a
// filled corner, drawn in the colour of the control's own text, so that it stands out on the
// control's ground and leaves the text as readable as the theme makes it, light or dark.
class THeldMark {
public:
    // Sets the note of `w`, or with an empty note takes the mark away; false where it is so
    // already. `told` is what the control tells of its value anyway (a bar's "47 of 100"): the
    // first line of its tooltip, above the note.
    bool set(QWidget* w, const QString& note);
    void setTold(QWidget* w, const QString& told);
    bool isShown() const { return !note_.isEmpty(); }
    const QString& note() const { return note_; }
    // The accessible description `w` had before its first mark, which it has again without one:
    // kept when the first note is set, or (keepPlainDescription) before another mark's.
    QString plainDescription(const QWidget* w) const;
    void keepPlainDescription(const QWidget* w);
    // Gives `w` the tooltip and accessible description of the note and the told value again,
    // after another mark of the control had them (a typed text's).
    void showTexts(QWidget* w);
    // Paints the mark over `w` if it is shown, in `colour`, around `area` (by default the
    // whole control, one pixel inside its edge).
    void paint(QWidget* w, const QColor& colour, std::optional<QRect> area = {}) const;

private:
    QString note_, told_;
    std::optional<QString> plainDescription_;
};

// "47 of 100": a value and the range of its bar, which the value may lie outside of.
QString valueOfRange(qint64 value, qint64 lowest, qint64 highest);
