/*
 * Reads the texts of the assignments and has the batch planner plan them together, or gives back a
 * plan of problems alone; a plan's problems then become lines of text.
 */
#include "cli/Assignments.h"

#include "save/diff/Printable.h"

batch::Plan planAssignments(const SaveDocument& document, const QStringList& assignments,
                            const batch::Options& options) {
    QList<batch::Assignment> parsed;
    QList<batch::Problem> unread;
    // The loop goes on after an assignment it cannot read, so one run tells them all. Places count
    // from 1: the text at index 0 is problem 1.
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        QString why;
        if (std::optional<batch::Assignment> a = batch::parseAssignment(assignments[i], &why))
            parsed.append(*a);
        else
            unread.append({int(i + 1), assignments[i], why});
    }
    // Nothing is planned while any assignment cannot be read: its place would be unknown.
    if (!unread.isEmpty()) {
        batch::Plan failed;
        failed.problems = unread;
        return failed;
    }
    return batch::plan(document, parsed, options);
}

QStringList problemLines(const batch::Plan& plan) {
    QStringList lines;
    for (const batch::Problem& p : plan.problems)
        lines.append(
            QStringLiteral("assignment %1: %2").arg(printable::argument(p.assignment), p.why));
    return lines;
}
