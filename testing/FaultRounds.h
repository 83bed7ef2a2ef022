#pragma once

#include <QElapsedTimer>
#include <QString>

// The rounds of a fault test that starts processes, bounded by a budget of time rather than by
// a count alone: a busy machine makes the test slower and shows the fault fewer times, never
// red for being slow. At least `floor` rounds are made (fewer cannot show the fault), at most
// `most`, and a new one begins while `budgetMs` lasts or the floor is not yet reached. Past half
// the test function's watchdog (QTEST_FUNCTION_TIMEOUT) none begins, floor or not, so that a
// machine too slow for the floor fails with the count reached instead of the watchdog's abort.
// QtTest's watchdog runs once for all the rows of a function: `testFunction`
// (QTest::currentTestFunction()) tells which rounds share it.
class FaultRounds {
public:
    FaultRounds(int floor, int most, qint64 budgetMs, const char* testFunction);

    // Whether another round begins: a new one, or the one that runAgain() asked for.
    bool next();
    // The round just begun is made once more, counted: one of its children passed its limit and
    // was killed. False where it was made again already, so one stuck child never loops.
    bool runAgain();

    int done() const { return done_; } // rounds begun, the current one among them
    int madeAgain() const { return madeAgain_; }
    bool reachedFloor() const { return done_ >= floor_; }
    // "23 rounds in 20.4 s (at least 10, at most 40, 20 s budgeted); 1 made again"
    QString summary() const;

private:
    int floor_, most_;
    qint64 budgetMs_, stopMs_;
    QElapsedTimer clock_, sinceFunction_;
    int done_ = 0, madeAgain_ = 0;
    bool again_ = false, thisOneAgain_ = false;
};
