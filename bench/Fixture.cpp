#include "bench/Fixture.h"

#include "tests/support/SaveBuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

const Fixture& fixture() {
    static QTemporaryDir dir;
    static const Fixture f = [] {
        if (!dir.isValid() || !writeFile(dir.filePath("readme"), "HAVENTIDE help\r\n") ||
            !writeFile(dir.filePath("largest.gam"), buildLargestSave().bytes)) {
            std::fprintf(stderr, "cannot make the benchmark folder\n");
            std::exit(1);
        }
        QDir::setCurrent(dir.path());
        return Fixture{dir.path(), dir.filePath("largest.gam")};
    }();
    return f;
}
