#include "toolkit/HeldMark.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

bool THeldMark::set(QWidget* w, const QString& note) {
    if (note == note_) return false;
    keepPlainDescription(w);
    note_ = note;
    showTexts(w);
    w->update();
    return true;
}

void THeldMark::setTold(QWidget* w, const QString& told) {
    if (told == told_) return;
    told_ = told;
    showTexts(w);
}

QString THeldMark::plainDescription(const QWidget* w) const {
    return plainDescription_ ? *plainDescription_ : w->accessibleDescription();
}

void THeldMark::keepPlainDescription(const QWidget* w) {
    if (!plainDescription_) plainDescription_ = w->accessibleDescription();
}

void THeldMark::showTexts(QWidget* w) {
    QStringList tip;
    if (!told_.isEmpty()) tip.append(told_);
    if (!note_.isEmpty()) tip.append(note_);
    w->setToolTip(tip.join(u'\n'));
    // The plain description is kept when the first mark takes its place.
    if (plainDescription_)
        w->setAccessibleDescription(note_.isEmpty() ? *plainDescription_ : note_);
}

void THeldMark::paint(QWidget* w, const QColor& colour, std::optional<QRect> area) const {
    if (!isShown()) return;
    QPainter painter(w);
    // One pixel inside the control's edge, so that its corner pixel keeps the ground.
    const QRectF frame = QRectF(area.value_or(w->rect())).adjusted(1.5, 1.5, -1.5, -1.5);
    QPen pen(colour, 1);
    pen.setDashPattern({3, 2});
    painter.setPen(pen);
    painter.drawRect(frame);
    // A filled corner at the top right, as a note in a table is marked.
    const qreal corner = std::min<qreal>(6, std::min(w->width(), w->height()) / 3.0);
    const QPointF right = frame.topRight();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{right, right - QPointF(corner, 0), right + QPointF(0, corner)});
}

QString valueOfRange(qint64 value, qint64 lowest, qint64 highest) {
    if (lowest == 0)
        return QCoreApplication::translate("THeldMark", "%1 of %2").arg(value).arg(highest);
    return QCoreApplication::translate("THeldMark", "%1 of %2 to %3")
        .arg(value)
        .arg(lowest)
        .arg(highest);
}
