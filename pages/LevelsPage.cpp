#include "pages/LevelsPage.h"

#include "save/files/RealFile.h"
#include "settings/SettingsDiff.h"
#include "settings/SettingsText.h"
#include "toolkit/Accessible.h"
#include "toolkit/ErrorReport.h"
#include "toolkit/Layout.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/VersionsDialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using layout::place;

namespace {

// The instructions down the left side, top to bottom.
struct Instruction {
    const char* name;
    const char* text;
    layout::Place place;
    bool red;
};

constexpr Instruction Instructions[] = {
    {"Label26", "For enable all levels", {20, 20}, false},
    {"Label27", "press button and select", {20, 49}, false},
    {"Label28", "GAME.DAT", {59, 79}, false},
    {"Label29", "Change 2 .value after ", {20, 158}, false},
    {"Label30", "Volume to ", {20, 187}, false},
    {"Label32", "-579", {118, 187}, true},
    {"Label31", "save now GAME.DAT", {20, 226}, false},
    {"Label33", "load HAVENTIDE again", {28, 306}, false},
};

constexpr int InstructionFont = 17;
constexpr layout::Place LoadPlace{39, 108, 130, 31}, SavePlace{39, 266, 130, 31};
constexpr layout::Place VersionsPlace{39, 340, 130, 31}; // below the instructions
constexpr layout::Place MemoPlace{236, 30, 297, 286};

} // namespace

TLevelsPage::TLevelsPage(TOpenDialog& dialog, QWidget* parent)
    : TLazyPage(parent), OpenDialog2(dialog) {}

void TLevelsPage::build() {
    const QFont instructionFont = layout::font(InstructionFont, true, "System");
    for (const Instruction& i : Instructions) {
        QLabel* l = layout::caption(this, i.name, i.text, i.place, &instructionFont);
        if (i.red) layout::setColor(l, QPalette::WindowText, Qt::red);
    }
    Buttonmissions = place(new QPushButton("Load Game.Dat"), this, "Buttonmissions", LoadPlace);
    Buttonsavegamedat =
        place(new QPushButton("Save Game.Dat"), this, "Buttonsavegamedat", SavePlace);
    Buttonversions = place(new QPushButton("Versions..."), this, "Buttonversions", VersionsPlace);
    Memo1 = place(new QPlainTextEdit, this, "Memo1", MemoPlace);
    // Long lines wrap on screen only. They wrap between words: breaking inside a word as well
    // takes time that grows with the square of the word's length, and a word wider than the
    // memo is reached with the horizontal scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control, as everywhere on the pages: the memo is no trap for the
    // keyboard, and the settings file needs no tab typed.
    Memo1->setTabChangesFocus(true);

    connect(Buttonmissions, &QPushButton::clicked, this, &TLevelsPage::ButtonmissionsClick);
    connect(Buttonsavegamedat, &QPushButton::clicked, this, &TLevelsPage::ButtonsavegamedatClick);
    connect(Buttonversions, &QPushButton::clicked, this, &TLevelsPage::ButtonversionsClick);

    accessible::describe(Memo1, "Text of GAME.DAT");
    Buttonmissions->setAccessibleDescription("Loads GAME.DAT into the text");
    Buttonsavegamedat->setAccessibleDescription("Saves the text to the GAME.DAT loaded last");
    Buttonversions->setAccessibleDescription("Lists the versions kept of that GAME.DAT");
    accessible::orderTabsByPlace(this);
}

void TLevelsPage::ButtonmissionsClick() {
    errorreport::handled(this, [&] {
        if (!OpenDialog2.execute()) return;
        target_.confirmed();
        const QString name = OpenDialog2.fileName();
        if (name.isEmpty()) return;
        Memo1->clear();
        try {
            Memo1->setPlainText(settingstext::read(name));
        } catch (const EditorError&) {
            target_.readFailed(QFileInfo::exists(name));
            throw;
        }
    });
}

void TLevelsPage::ButtonsavegamedatClick() {
    errorreport::handled(this, [&] {
        const QString name = OpenDialog2.fileName();
        if (!target_.mayWrite(name)) return;
        // The raw text: toPlainText() would turn no-break spaces (byte 0xA0) into blanks.
        settingstext::write(name, Memo1->document()->toRawText());
    });
}

QString TLevelsPage::targetFile() const {
    const QString name = OpenDialog2.fileName();
    return target_.mayWrite(name) ? realFile(name, IfMissing::Allow).path : QString();
}

void TLevelsPage::ButtonversionsClick() {
    if (!versions_) {
        TVersionsDialog::Subject s;
        s.realPath = [this] { return targetFile(); };
        s.compare = [this](const QByteArray& bytes) {
            // The memo's text as Save Game.Dat would write it, its breaks those of a file.
            const QString now = settingstext::textFromFile(
                settingstext::fileFromText(Memo1->document()->toRawText()));
            const settingstext::LineChanges c =
                settingstext::changedLines(settingstext::textFromFile(bytes), now);
            TVersionsDialog::Compared out;
            out.count = c.same()         ? QStringLiteral("same as now")
                        : c.count() == 1 ? QStringLiteral("1 line")
                                         : QString("%1 lines").arg(c.count());
            QStringList lines;
            for (const QString& l : c.before)
                lines << QString("- %1").arg(l);
            for (const QString& l : c.after)
                lines << QString("+ %1").arg(l);
            if (!c.same()) lines.prepend(QString("from line %1:").arg(c.from));
            out.lines = lines.join('\n');
            return out;
        };
        s.restore = [this](const QByteArray& bytes, const QString&) {
            // One edit of the memo: its Undo brings the text before back.
            QTextCursor all(Memo1->document());
            all.select(QTextCursor::Document);
            all.insertText(settingstext::textFromFile(bytes));
            return true;
        };
        s.mayRestore = [this] { return !targetFile().isEmpty(); };
        versions_ = new TVersionsDialog(std::move(s), this);
    }
    versions_->show();
    versions_->raise();
    versions_->activateWindow();
}
