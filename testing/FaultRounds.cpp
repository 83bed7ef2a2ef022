/*
 * Decides round by round whether a test loop goes on, from the rounds begun, the time since the
 * object was made and the time since the test function's first rounds. The loop asks next() before
 * a round and runAgain() within it; the following next() then hands out the repeat.
 */
#include "testing/FaultRounds.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

constexpr qint64 QtTestsDefaultWatchdogMs = 300'000;

// When the first rounds of the running test function began: its watchdog began a little before.
QElapsedTimer functionStart(const char* testFunction) {
    // Static, so that a later data row of the same function goes on with the first row's clock.
    static QByteArray function;
    static QElapsedTimer start;
    if (function != testFunction || !start.isValid()) {
        function = testFunction;
        start.start();
    }
    return start;
}

} // namespace

FaultRounds::FaultRounds(int floor, int most, qint64 budgetMs, const char* testFunction)
    : floor_(floor), most_(most), budgetMs_(budgetMs), sinceFunction_(functionStart(testFunction)) {
    bool set = false;
    const qint64 watchdog = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
    // 150 s by default; 30 s where the variable says 60000.
    stopMs_ = (set && watchdog > 0 ? watchdog : QtTestsDefaultWatchdogMs) / 2;
    clock_.start();
}

bool FaultRounds::next() {
    // A repeat comes before the limits are checked and leaves done_ as it is.
    if (again_) {
        again_ = false;
        return true;
    }
    if (done_ >= most_ || sinceFunction_.elapsed() >= stopMs_ ||
        (done_ >= floor_ && clock_.elapsed() >= budgetMs_))
        return false;
    ++done_;
    thisOneAgain_ = false;
    return true;
}

bool FaultRounds::runAgain() {
    if (thisOneAgain_) return false;
    thisOneAgain_ = again_ = true;
    ++madeAgain_;
    return true;
}

QString FaultRounds::summary() const {
    return QStringLiteral("%1 rounds in %2 s (at least %3, at most %4, %5 s budgeted); %6 made "
                          "again after a child passed its limit")
        .arg(done_)
        .arg(clock_.elapsed() / 1000.0, 0, 'f', 1)
        .arg(floor_)
        .arg(most_)
        .arg(budgetMs_ / 1000.0, 0, 'f', 0)
        .arg(madeAgain_);
}
