// Writes a synthetic save file to try the editor on: a realistic sample, or the largest file
// the editor takes (exactly 2,000,004 bytes, as many ships as fit).
#include "testing/SampleSave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a synthetic HAVENTIDE save file.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "the save file to write, e.g. sample.gam");
    const QCommandLineOption largest(
        "largest", "write the largest save: 2,000,004 bytes, as many ships as fit");
    parser.addOption(largest);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    const QString path = parser.positionalArguments().first();
    const SaveLayout save = parser.isSet(largest) ? buildLargestSave() : buildSampleSave();
    QTextStream err(stderr);
    if (!writeFile(path, save.bytes)) {
        err << "make-sample-save: cannot write " << path << "\n";
        return 1;
    }
    err << "wrote " << path << " (" << save.bytes.size() << " bytes)\n";
    return 0;
}
