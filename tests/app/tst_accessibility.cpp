// Every page as assistive technology meets it, opened as a user opens it and with a record
// chosen: each control that shows or edits a value has a name that says what it is, a value
// label tells what it shows, a caption beside a control is its label, and Tab walks the page
// in reading order from the notebook's tabs to Exit; in a dark theme every text can still be
// read.
#include "pages/KontorPage.h"
#include "save/records/Castle.h"
#include "testing/SaveBuilder.h"
#include "testing/SettledSave.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/UserActions.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The picker to choose a record with, on the pages that have one.
const QMap<QString, const char*> RecordPickers{{"Kontor", "ComboBoxkontor"},
                                               {"Ship", "ComboBox2"},
                                               {"Shipyard", "ComboBoxshipyard"},
                                               {"Castle", "ComboBoxcastle"}};

// Opens the page by its tab and chooses the first record, so that every control is shown.
QWidget* openWithRecord(EditorFixture& f, const QString& page) {
    if (!useractions::openPage(*f.form, page)) return nullptr;
    if (const char* picker = RecordPickers.value(page))
        if (!useractions::pickByKeys(f.find<TPicker>(picker), 0)) return nullptr;
    return f.form->TabbedNotebook1->currentWidget();
}

QAccessibleInterface* accessibleOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

QString nameOf(QWidget* w) {
    return accessibleOf(w)->text(QAccessible::Name);
}

// On Linux (and macOS) Qt names a combo box by the text it shows and leaves what it is to its
// caption's label relation and its description; on Windows its name is the one set.
#ifdef Q_OS_UNIX
constexpr bool ComboBoxNamedByText = true;
#else
constexpr bool ComboBoxNamedByText = false;
#endif

// What assistive technology is told the control is.
QString whatItIs(QWidget* w) {
    QAccessibleInterface* a = accessibleOf(w);
    if (ComboBoxNamedByText && a->role() == QAccessible::ComboBox) {
        if (a->text(QAccessible::Description).isEmpty()) return {};
        return w->accessibleName();
    }
    return a->text(QAccessible::Name);
}

// What assistive technology counts as a control of the page: one that takes the focus, and
// one that shows a value without it (gauges, value labels).
bool isValueControl(const QWidget* w, const QWidget* page) {
    if (w->window() != page->window()) return false; // a picker's list, when it is open
    const bool takesFocus = w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
    return takesFocus || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const TValueLabel*>(w);
}

// The test's save: every value as its page shows it (so that no control is marked as showing
// a value the save holds otherwise, which its description would tell), and no castle the
// natives', so that the Castle page shows every control.
QByteArray sampleSave() {
    return settledSave({}, [](fields::RecordKind, int, const fields::Field& f) {
        return f.kind == fields::Kind::Number ? std::min(f.highest, 35) : 1;
    });
}

QStringList numbered(const QString& pattern, int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k)
        names.append(pattern.arg(k));
    return names;
}

QStringList areaRows() {
    QStringList names;
    for (int k = 1; k <= 8; ++k)
        names << QString("Buttoncastleunit%1").arg(k) << QString("ScrollBartraining%1").arg(k)
              << QString("CheckBoxready%1").arg(k);
    return names;
}

// The controls of `page` in the window's focus chain after the notebook's tabs: each that can
// take the focus, also a radio button that Tab passes over while another of its box is checked.
QStringList focusChain(QWidget* page, QWidget* tabs) {
    QStringList chain;
    for (QWidget* w = tabs->nextInFocusChain(); w != tabs; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
            chain.append(w->objectName());
    return chain;
}

// Presses `key` from `from` on until `to` has the focus; the names of the controls passed.
QStringList focusWalk(Qt::Key key, QWidget* from, QWidget* to) {
    from->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int step = 0; step < 100 && QApplication::focusWidget() != to; ++step) {
        QTest::keyClick(QApplication::focusWidget(), key);
        walked.append(QApplication::focusWidget()->objectName());
    }
    return walked;
}

// A dark theme, as a desktop's dark colour scheme gives it: light text on dark grounds. Set
// for the life of this object.
class DarkTheme {
public:
    DarkTheme() : previous_(QApplication::palette()) {
        QPalette dark;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(role, QColor(45, 45, 45));
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, QColor(235, 235, 235));
        QApplication::setPalette(dark);
    }
    ~DarkTheme() { QApplication::setPalette(previous_); }

private:
    const QPalette previous_;
};

// The lightness of the pixels of `w` as drawn: its ground (a corner), its darkest and its
// lightest pixel.
struct Drawn {
    int ground = 0, darkest = 255, lightest = 0;
};

Drawn drawn(QWidget* w) {
    const QImage image = w->grab().toImage();
    Drawn d;
    d.ground = qGray(image.pixel(0, 0));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            d.darkest = std::min(d.darkest, gray);
            d.lightest = std::max(d.lightest, gray);
        }
    return d;
}

// The group boxes of `page` that hold a control assistive technology counts.
QList<QGroupBox*> boxesOfValues(QWidget* page) {
    QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>();
    boxes.removeIf([page](QGroupBox* box) {
        const QList<QWidget*> inside = box->findChildren<QWidget*>();
        return std::none_of(inside.begin(), inside.end(),
                            [page](QWidget* w) { return isValueControl(w, page); });
    });
    return boxes;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAreNamedForWhatTheyShow_data();
    void controlsAreNamedForWhatTheyShow();
    void noControlOfAPageIsLeftWithoutAName_data();
    void noControlOfAPageIsLeftWithoutAName();
    void everyBoxOfValuesIsNamed_data();
    void everyBoxOfValuesIsNamed();
    void textsCanBeReadInADarkTheme_data();
    void textsCanBeReadInADarkTheme();
    void captionsLabelTheirControls_data();
    void captionsLabelTheirControls();
    void tabWalksThePageInReadingOrder_data();
    void tabWalksThePageInReadingOrder();
};

void AccessibilityTest::controlsAreNamedForWhatTheyShow_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // what it acts on, where the name does not say
    const auto row = [](const char* page, const char* control, QAccessible::Role role,
                        const QString& name, const QString& description = {}) {
        QTest::addRow("%s %s", page, control)
            << page << control << int(role) << name << description;
    };
    using A = QAccessible;
    row("Kontor", "labelholz", A::EditableText, "Holz");
    row("Kontor", "labelgewuerze", A::EditableText, "Gew\u00fcrze");
    row("Kontor", "labelschmuk", A::EditableText, "Schmuck");
    row("Kontor", "ComboBoxkontor", A::ComboBox, "Town", "The town whose Kontor this page shows");
    row("Kontor", "buttonkontormax", A::Button, "All goods of this Kontor to the maximum");
    row("Kontor", "Buttonkontormin", A::Button, "All goods of this Kontor to the minimum");
    row("Ship", "ComboBox2", A::ComboBox, "Ship", "The ship this page shows");
    row("Ship", "cbCargo", A::ComboBox, "Cargo", "The cargo for the checked cargo place");
    row("Ship", "cargopos3", A::StaticText, "Cargo of place 3");
    row("Ship", "RadioButton3", A::RadioButton, "Cargo-Place 3");
    row("Ship", "cannon", A::StaticText, "Ship cannons");
    row("Ship", "buttoncannonmax", A::Button, "Ship cannons to the maximum");
    row("Ship", "Gaugeshipenergy", A::ProgressBar, "Ship energy");
    row("Ship", "Buttonenergymax", A::Button, "Ship energy to the maximum");
    row("Ship", "owner_trader", A::RadioButton, "Trader");
    row("Ship", "GroupBox1", A::Grouping, "Cargo places");
    row("Ship", "GroupBox2", A::Grouping, "Cannon");
    row("Ship", "GroupBox3", A::Grouping, "Energy");
    row("Ship", "ownerbox", A::Grouping, "Ship-Owner");
    row("Ship", "classbox", A::Grouping, "Ship-Class");
    row("Ship", "class_bigwarship", A::RadioButton, "Big Warship");
    row("Shipyard", "ComboBoxshipyard", A::ComboBox, "Shipyard", "The shipyard this page shows");
    row("Shipyard", "shipyardbigtrader", A::RadioButton, "Big Tradership");
    row("Shipyard", "yard_progress", A::ProgressBar, "Building progress");
    row("Shipyard", "scrollbaryard", A::ScrollBar, "Building progress");
    row("Shipyard", "Gaugeyardwood", A::ProgressBar, "Shipyard wood");
    row("Shipyard", "Buttonwoodmax", A::Button, "Wood of this shipyard to the maximum");
    row("Shipyard", "shipyardbox", A::Grouping, "Ship");
    row("Shipyard", "GroupBox4", A::Grouping, "Wood");
    row("Castle", "ComboBoxcastle", A::ComboBox, "Castle", "The castle this page shows");
    row("Castle", "ComboBoxcastleunit", A::ComboBox, "Unit", "The unit for the checked area");
    row("Castle", "Buttoncastleunit3", A::RadioButton, "Area 3",
        "The area that the unit picker fills");
    row("Castle", "Labelcastleunit3", A::StaticText, "Area 3 unit");
    row("Castle", "Gaugetrainingprogress3", A::ProgressBar, "Area 3 training");
    row("Castle", "ScrollBartraining3", A::ScrollBar, "Area 3 training");
    row("Castle", "CheckBoxready3", A::CheckBox, "Area 3 ready");
    row("Castle", "Gaugecastlemusket", A::ProgressBar, "Musket stock");
    row("Castle", "Buttoncastlecannonmax", A::Button, "Cannon stock of this castle to the maximum");
    row("Castle", "GroupBox5", A::Grouping, "Castle");
    row("Castle", "GroupBox6", A::Grouping, "Sword");
    row("Money", "Labelmoneyp2", A::StaticText, "Player 2 money");
    row("Money", "labelnamep2", A::StaticText, "Player 2 name");
    row("Money", "ScrollBarmoney2", A::ScrollBar, "Player 2 money");
    row("Buildings", "Labelplayer3", A::StaticText, "Player 3 name");
    row("Buildings", "CheckBoxbuildingp3", A::CheckBox, "Player 3 may build all buildings");
    row("Levels", "Memo1", A::EditableText, "Text of GAME.DAT");
    row("Levels", "Buttonmissions", A::Button, "Load Game.Dat", "Loads GAME.DAT into the text");
    row("Levels", "Buttonversions", A::Button, "Versions...",
        "Lists the versions kept of that GAME.DAT");
    row("HELP", "Memo2", A::EditableText, "Help text");
    // The window's own controls.
    row("HELP", "ButtonLoad", A::Button, "Load");
    row("HELP", "ButtonExit", A::Button, "Exit");
    row("HELP", "TabbedNotebook1", A::Client, "Pages");
    row("HELP", "PageKontor", A::Client, "Kontor");
}

void AccessibilityTest::controlsAreNamedForWhatTheyShow() {
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    EditorFixture f(sampleSave());
    QVERIFY(openWithRecord(f, page));
    QWidget* w = f.find<QWidget>(control.toLatin1().constData());
    QAccessibleInterface* a = accessibleOf(w);
    QVERIFY(a);
    QCOMPARE(int(a->role()), role);
    QCOMPARE(whatItIs(w), name);
    QCOMPARE(a->text(QAccessible::Description), description);
}

void AccessibilityTest::noControlOfAPageIsLeftWithoutAName_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("controls"); // as many as the page has, so that none is overlooked
    QTest::newRow("Kontor") << "Kontor" << 26;
    QTest::newRow("Ship") << "Ship" << 34;
    QTest::newRow("Shipyard") << "Shipyard" << 10;
    QTest::newRow("Castle") << "Castle" << 48;
    QTest::newRow("Money") << "Money" << 12;
    QTest::newRow("Buildings") << "Buildings" << 8;
    QTest::newRow("Levels") << "Levels" << 4;
    QTest::newRow("HELP") << "HELP" << 1;
}

void AccessibilityTest::noControlOfAPageIsLeftWithoutAName() {
    QFETCH(QString, page);
    QFETCH(int, controls);
    EditorFixture f(sampleSave());
    QWidget* shown = openWithRecord(f, page);
    QVERIFY(shown);
    QSet<QString> seen; // a name with its role tells one control from the others
    int counted = 0;
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        if (!isValueControl(w, shown)) continue;
        ++counted;
        QAccessibleInterface* a = accessibleOf(w);
        const QString name = whatItIs(w);
        QVERIFY2(
            !name.trimmed().isEmpty(),
            qPrintable(w->objectName() + " (" + w->metaObject()->className() + ") has no name"));
        const QString key = QString::number(a->role()) + ' ' + name;
        QVERIFY2(!seen.contains(key), qPrintable(w->objectName() + " shares its name " + name));
        seen.insert(key);
        // A value label's name says what it is; what it shows is still read, as its value.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(a->text(QAccessible::Value), label->text());
            QVERIFY(a->textInterface());
            QCOMPARE(a->textInterface()->text(0, a->textInterface()->characterCount()),
                     label->text());
        }
    }
    QCOMPARE(counted, controls);
}

void AccessibilityTest::everyBoxOfValuesIsNamed_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("boxes"); // as many as the page has
    QTest::newRow("Kontor") << "Kontor" << 0;
    QTest::newRow("Ship") << "Ship" << 5;
    QTest::newRow("Shipyard") << "Shipyard" << 2;
    QTest::newRow("Castle") << "Castle" << 4;
    QTest::newRow("Money") << "Money" << 0;
    QTest::newRow("Buildings") << "Buildings" << 0;
}

// A box tells what its controls are about, as its caption does on the screen; a box without a
// caption has a name all the same.
void AccessibilityTest::everyBoxOfValuesIsNamed() {
    QFETCH(QString, page);
    QFETCH(int, boxes);
    EditorFixture f(sampleSave());
    QWidget* shown = openWithRecord(f, page);
    QVERIFY(shown);
    const QList<QGroupBox*> found = boxesOfValues(shown);
    QSet<QString> names;
    for (QGroupBox* box : found) {
        const QString name = nameOf(box);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(box->objectName() + " has no name"));
        QVERIFY2(!names.contains(name), qPrintable(box->objectName() + " shares its name " + name));
        names.insert(name);
    }
    QCOMPARE(found.size(), boxes);
}

void AccessibilityTest::textsCanBeReadInADarkTheme_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("white"); // a value label on its white ground, or a caption
    QTest::newRow("a cargo place") << "Ship"
                                   << "cargopos1" << true;
    QTest::newRow("the cannons") << "Ship"
                                 << "cannon" << true;
    QTest::newRow("a unit") << "Castle"
                            << "Labelcastleunit1" << true;
    QTest::newRow("a player's money") << "Money"
                                      << "Labelmoneyp1" << true;
    QTest::newRow("a player's name") << "Money"
                                     << "labelnamep2" << true;
    QTest::newRow("a player's name, Buildings") << "Buildings"
                                                << "Labelplayer3" << true;
    QTest::newRow("a caption") << "Money"
                               << "Label36" << false;
    QTest::newRow("a caption in a box") << "Castle"
                                        << "Label41" << false;
}

// Under a dark theme a value label keeps its white ground and shows its text in black on it,
// while a caption shows the theme's light text on the theme's dark ground.
void AccessibilityTest::textsCanBeReadInADarkTheme() {
    QFETCH(QString, page);
    QFETCH(QString, label);
    QFETCH(bool, white);
    const DarkTheme dark;
    EditorFixture f(sampleSave());
    QVERIFY(openWithRecord(f, page));
    auto* l = f.find<QLabel>(label.toLatin1().constData());
    QVERIFY2(!l->text().isEmpty(), "the label shows no text to look at");
    const Drawn d = drawn(l);
    const QString seen =
        QString("ground %1, darkest %2, lightest %3").arg(d.ground).arg(d.darkest).arg(d.lightest);
    if (white) {
        QVERIFY2(d.ground == 255 && d.darkest < 80, qPrintable(seen));
    } else {
        QVERIFY2(d.ground < 80 && d.lightest > 180, qPrintable(seen));
    }
}

void AccessibilityTest::captionsLabelTheirControls_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::newRow("Holz") << "Kontor"
                          << "Label7"
                          << "labelholz";
    QTest::newRow("Gewuerze") << "Kontor"
                              << "Label11"
                              << "labelgewuerze";
    QTest::newRow("town picker") << "Kontor"
                                 << "Label1"
                                 << "ComboBoxkontor";
    QTest::newRow("building progress") << "Shipyard"
                                       << "Label39"
                                       << "scrollbaryard";
    QTest::newRow("player 2 money") << "Money"
                                    << "Label36"
                                    << "ScrollBarmoney2";
}

void AccessibilityTest::captionsLabelTheirControls() {
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    EditorFixture f(sampleSave());
    QVERIFY(openWithRecord(f, page));
    auto* label = f.find<QLabel>(caption.toLatin1().constData());
    QWidget* w = f.find<QWidget>(control.toLatin1().constData());
    QCOMPARE(label->buddy(), w);
    // Assistive technology sees the caption as the label of the control.
    bool labelled = false;
    for (const auto& [other, relation] : accessibleOf(w)->relations(QAccessible::Label))
        labelled = labelled || other->object() == label;
    QVERIFY(labelled);

    // Each of the 23 captions of the Kontor page stands for the box of its good.
    if (page != "Kontor") return;
    const TKontorPage* kontor = f.form->kontorPage;
    for (int k = 0; k < goods::Count; ++k) {
        QCOMPARE(kontor->captions[k]->buddy(), kontor->boxes[k]);
        QVERIFY(kontor->captions[k]->text().startsWith(nameOf(kontor->boxes[k]) + " :"));
    }
}

void AccessibilityTest::tabWalksThePageInReadingOrder_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order"); // after the notebook's tabs, before Exit
    QTest::newRow("Kontor")
        << "Kontor"
        << QStringList{"labelalkohol",      "labelkleidung", "labelstoffe",    "labeleisen",
                       "labelkorn",         "labeltabak",    "labeleisenerz",  "labelmehl",
                       "labeltabakwaren",   "labelgewuerze", "labelmusketen",  "labelwerkzeug",
                       "labelgold",         "labelnahrung",  "labelwolle",     "labelholz",
                       "labelschlachtvieh", "labelziegel",   "labelkakao",     "labelschmuk",
                       "labelzucker",       "labelkanonen",  "labelschwerter", "buttonkontormax",
                       "Buttonkontormin",   "ComboBoxkontor"};
    // The cargo places' box, the owner and class boxes beside it, then the row below.
    QTest::newRow("Ship") << "Ship"
                          << numbered("RadioButton%1", 8) + QStringList{"cbCargo"} +
                                 QStringList{"owner_you", "owner_p1",     "owner_p2",
                                             "owner_p3",  "owner_trader", "owner_pirat"} +
                                 QStringList{"class_littletrader",  "class_bigtrader",
                                             "class_littlewarship", "class_bigwarship",
                                             "class_freetrader",    "class_piratship"} +
                                 QStringList{"ComboBox2", "buttoncannonmax", "Buttonenergymax"};
    QTest::newRow("Shipyard") << "Shipyard"
                              << QStringList{"shipyardnone",      "shipyardlittletrader",
                                             "shipyardbigtrader", "shipyardlittlewar",
                                             "shipyardbigwar",    "scrollbaryard",
                                             "ComboBoxshipyard",  "Buttonwoodmax"};
    QTest::newRow("Castle") << "Castle"
                            << areaRows() + QStringList{"ComboBoxcastleunit", "ComboBoxcastle",
                                                        "Buttoncastleswordmax",
                                                        "Buttoncastlemusketmax",
                                                        "Buttoncastlecannonmax"};
    QTest::newRow("Money") << "Money" << numbered("ScrollBarmoney%1", 4);
    QTest::newRow("Buildings") << "Buildings" << numbered("CheckBoxbuildingp%1", 4);
    QTest::newRow("Levels") << "Levels"
                            << QStringList{"Buttonmissions", "Memo1", "Buttonsavegamedat",
                                           "Buttonversions"};
    QTest::newRow("HELP") << "HELP" << QStringList{"Memo2"};
}

void AccessibilityTest::tabWalksThePageInReadingOrder() {
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    EditorFixture f(sampleSave());
    // Every page built before, in another order than the notebook's: each page's controls
    // still come between the tabs and Exit.
    for (const char* other : {"Castle", "HELP", "Money", "Kontor", "Levels", "Ship"})
        QVERIFY(useractions::openPage(*f.form, other));
    QVERIFY(openWithRecord(f, page));
    QWidget* shown = f.form->TabbedNotebook1->currentWidget();
    QWidget* tabs = f.form->TabbedNotebook1->findChild<QTabBar*>();
    // Compared as lines, so that a failure shows the whole order.
    QCOMPARE(focusChain(shown, tabs).join(' '), order.join(' '));

    // Tab stops at each control in that order and goes on to Exit; of the radio buttons of a
    // box only at one, which Qt keeps in the Tab order once it has had the focus (arrow keys
    // move among them).
    const QStringList walked = focusWalk(Qt::Key_Tab, tabs, f.form->ButtonExit);
    QStringList stops;
    for (const QString& name : order)
        if (f.find<QWidget>(name.toLatin1().constData())->focusPolicy() & Qt::TabFocus)
            stops.append(name);
    QCOMPARE(walked.join(' '), (stops + QStringList{"ButtonExit"}).join(' '));

    QStringList back = QStringList{tabs->objectName()} + stops;
    std::reverse(back.begin(), back.end());
    QCOMPARE(focusWalk(Qt::Key_Backtab, f.form->ButtonExit, tabs).join(' '), back.join(' '));

    // The window's own controls around the page: Exit, Save, Load, the tabs.
    QCOMPARE(focusWalk(Qt::Key_Tab, f.form->ButtonExit, tabs).join(' '),
             QStringList({"save", "ButtonLoad", tabs->objectName()}).join(' '));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
