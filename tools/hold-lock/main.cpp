// Holds the write lock of a save as another writer of this program would, for the tests of two
// writers. hold-lock PATH [REPLACEMENT] takes PATH's lock, prints "held" and keeps it until its
// standard input ends; with REPLACEMENT it then first writes that file's bytes over PATH, as a
// writer that got the lock first would, and lets the lock go.
#include "save/files/AtomicWrite.h"
#include "save/files/FileStamp.h"
#include "save/files/RealFile.h"
#include "save/files/WriteLock.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fputs("usage: hold-lock PATH [REPLACEMENT]\n", stderr);
        return 2;
    }
    const RealFile real = realFile(arguments[1]);
    WriteLock lock(real.path);
    if (real.problem != OpenProblem::None || !lock.acquire(0)) {
        std::printf("cannot take the lock: %s\n", qPrintable(lock.why()));
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    if (arguments.size() == 3) {
        QFile replacement(arguments[2]);
        if (!replacement.open(QIODevice::ReadOnly)) return 1;
        const CappedRead read = readCapped(replacement, 1 << 24);
        if (AtomicWrite{real.path, read.bytes, traitsOf(real.path), false, {}}.run() !=
            AtomicWrite::Outcome::Written)
            return 1;
    }
    return 0;
}
