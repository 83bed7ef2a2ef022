#include "save/records/Unshown.h"

#include "save/records/Cargo.h"
#include "save/records/Castle.h"
#include "save/records/Kontor.h"
#include "save/records/Player.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Unshown", text);
}

} // namespace

QString Unshown::text() const {
    return tr("the save holds %1; shown as %2; %3").arg(held, shown, store);
}

namespace unshown {

std::optional<Unshown> stockWord(quint16 word) {
    const int amount = word / kontor::AmountUnit;
    const int rest = word % kontor::AmountUnit;
    if (rest == 0 && amount <= kontor::HighestAmount) return std::nullopt;
    const int stored = std::min(amount, int(kontor::HighestAmount));
    // Enter stores the amount shown, at most 255, as whole 32nds.
    QString store = tr("Enter stores %1 here").arg(stored);
    if (stored == amount) store += tr(" and drops the %1/%2").arg(rest).arg(kontor::AmountUnit);
    return Unshown{QString::number(word), QString::number(amount), store, true};
}

std::optional<Unshown> money(qint32 money) {
    constexpr qint32 most = player::HighestMoneyPosition * player::MoneyStep;
    if (money >= 0 && money <= most) return std::nullopt;
    // The bar stands at its end; a move away from it stores the bar's new place, and a move
    // towards it moves nothing. Every other store writes the money back as the label has it.
    const bool above = money > most;
    const QString store =
        above ? tr("moving the bar stores %1 or less here").arg(most - player::MoneyStep)
              : tr("moving the bar stores %1 or more here").arg(player::MoneyStep);
    return Unshown{QString::number(money), QString::number(above ? most : 0), store, false};
}

std::optional<Unshown> cargo(quint16 code) {
    if (cargo::CargoRow(code)) return std::nullopt;
    // "? CODE" names no cargo: a store of the cargo places leaves this one as it is.
    return Unshown{QString::number(code), cargo::CargoName(code),
                   tr("a cargo choice keeps it unless this place is checked"), false};
}

std::optional<Unshown> buttonCode(int code, bool named, const char* what) {
    if (named) return std::nullopt;
    const QString row = tr(what);
    return Unshown{QString::number(code), tr("no %1").arg(row),
                   tr("a click on a button stores that button's code here"), false};
}

std::optional<Unshown> training(quint16 word, bool locked) {
    const int position = castle::trainingPosition(word);
    if (position <= castle::MostTraining) return std::nullopt;
    const QString store = locked ? tr("the page stores no training of a natives' castle")
                                 : tr("moving the bar stores %1 or less here")
                                       .arg(castle::MostTraining - castle::TrainingStep);
    return Unshown{tr("%1, read as %2").arg(word).arg(position),
                   QString::number(castle::MostTraining), store, false};
}

} // namespace unshown
