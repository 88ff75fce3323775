#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "app/secret_store.h"
#include "app/syndicate_books.h"
#include "base/textfile.h"
#include "support/test_support.h"
#include "support/window_controls.h"
#include "ui/main_window.h"
#include "ui/amount_dialog.h"
#include "ui/app_start.h"
#include "ui/slip_dialog.h"
#include "ui/syndicate_tab.h"
#include "ui/table_model.h"
#include "ui/widgets.h"

using namespace quintor;
using namespace quintor::ui;
using quintor::test::whenModal;

using quintor::test::control;

namespace {

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// Clicks a day of the month the calendar shows (a day that appears once on its page).
void clickDay(QCalendarWidget& cal, int dayOfMonth) {
    auto* view = cal.findChild<QTableView*>("qt_calendar_calendarview");
    Q_ASSERT(view);
    QAbstractItemModel* m = view->model();
    for (int r = 1; r < m->rowCount(); ++r)
        for (int c = 1; c < m->columnCount(); ++c) {
            QModelIndex i = m->index(r, c);
            if (m->data(i).toInt() == dayOfMonth) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                return;
            }
        }
    QFAIL("day not on the calendar page");
}

// Clicks a check box where a user does: on its box and caption, not on the empty width a layout
// may give it (a click there does not toggle it).
void clickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, r.center());
}

// The text of a grid cell as the user sees it, found by the row and the column's title.
QString cellText(const QTableView* grid, int row, const QString& column) {
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == column)
            return m->data(m->index(row, c), Qt::DisplayRole).toString();
    return "<no column " + column + ">";
}

// One column of the grid, top to bottom.
// The player editors under the grid: name, stake, winnings, balance.
QStringList playerEditorTexts(QWidget& tab) {
    QStringList texts;
    for (const char* name : {"DBEdit1", "DBEdit4", "DBEdit5", "DBEdit6"}) texts << control<QLineEdit>(tab, name)->text();
    return texts;
}

QStringList columnTexts(const QTableView* grid, const QString& column) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << cellText(grid, r, column);
    return out;
}

}  // namespace

class SyndicateTabTest : public QObject {
    Q_OBJECT

private slots:
    void slipDialogCalendarRules() {
        RecordingPrompts ask;
        SlipDialog dlg(ask);
        dlg.setToday([] { return day(2020, 6, 4); });  // a Thursday
        dlg.show();
        auto* cal = dlg.calendar();
        auto* saturday = control<QCheckBox>(dlg, "CheckBox1");
        auto* wednesday = control<QCheckBox>(dlg, "CheckBox2");
        QCOMPARE(cal->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        cal->setCurrentPage(2020, 7);
        // German month names whatever the process's locale
        QCOMPARE(control<QToolButton>(*cal, "qt_calendar_monthbutton")->text(), QString("Juli"));

        clickDay(*cal, 13);  // Monday -> Wednesday 15 July, "Mittwoch" alone
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 15));
        QVERIFY(wednesday->isChecked() && !saturday->isChecked());
        clickDay(*cal, 16);  // Thursday -> Saturday 18 July, "Samstag" alone
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 18));
        QVERIFY(saturday->isChecked() && !wednesday->isChecked());

        clickBox(wednesday);  // the chosen Saturday is one of the ticked days: it stays
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 18));
        QVERIFY(saturday->isChecked() && wednesday->isChecked());
        clickDay(*cal, 13);   // Monday -> Wednesday 15 July, "Mittwoch" alone
        clickBox(saturday);   // the Wednesday stays
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 15));
        clickBox(wednesday);  // "Samstag" still checked: Saturday of that week
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 18));
        clickBox(saturday);   // both off: nothing moves
        QCOMPARE(cal->selectedDate(), QDate(2020, 7, 18));
        // weeks start on Monday, as German calendars do
        QCOMPARE(cal->firstDayOfWeek(), Qt::Monday);

        // OK with no day box and an all-zero lot number: both messages, the dialog stays open
        // and a stake that is no number: all three messages, the dialog stays open with its input
        control<QLineEdit>(dlg, "Edit1")->setText("12,50 €");
        control<QPlainTextEdit>(dlg, "Memo1")->setPlainText("03,11,17,28,36,44:Normal");
        QTest::mouseClick(control<QPushButton>(dlg, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(ask.messages.size(), size_t(3));
        QCOMPARE(ask.messages[0], std::string(kNeedDrawDayMessage));
        QCOMPARE(ask.messages[1], std::string(kNeedLotNumberMessage));
        QVERIFY(ask.messages[2].find("\"12,50 €\" ist keine Zahl") != std::string::npos);
        QVERIFY(dlg.isVisible());
        QCOMPARE(control<QPlainTextEdit>(dlg, "Memo1")->toPlainText(), QString("03,11,17,28,36,44:Normal"));
        QCOMPARE(control<QLineEdit>(dlg, "Edit1")->text(), QString("12,50 €"));
        control<QLineEdit>(dlg, "Edit1")->setText("12,50");
        clickBox(saturday);
        control<QSpinBox>(dlg, "Edit9")->setValue(7);
        control<QComboBox>(dlg, "ComboBox1")->setCurrentIndex(0);
        QTest::mouseClick(control<QPushButton>(dlg, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        SlipForm f = dlg.form();
        QCOMPARE(QString::fromStdString(f.lotNumber()), QString("0000007"));
        QCOMPARE(f.duration, 0);
        QCOMPARE(f.date, day(2020, 7, 18));
        QCOMPARE(f.stake, std::string("12,50"));
    }

    // A new row is a draft: stored when confirmed with what it needs, dropped otherwise.
    void newRowsAreStoredOnlyWhenConfirmed() {
        enum Action { Post, Cancel, Leave };
        struct Case {
            const char* what;
            bool players;
            std::vector<std::pair<std::string, QString>> fields;
            Action action;
            bool stored;
        };
        const Case cases[] = {
            {"player cancelled", true, {}, Cancel, false},
            {"player cancelled after typing", true, {{"Name", "Anna"}}, Cancel, false},
            {"player posted without a name", true, {{"Anteile", "2"}}, Post, false},
            {"player posted with a blank name", true, {{"Name", "  "}}, Post, false},
            {"player posted", true, {{"Name", "Anna"}}, Post, true},
            {"player left without a name", true, {{"Email", "a@x.de"}}, Leave, false},
            {"player left with a name", true, {{"Name", "Anna"}}, Leave, true},
            {"slip cancelled", false, {}, Cancel, false},
            {"slip posted without a lot number", false, {{"Datum", "13.06.2020"}}, Post, false},
            {"slip posted without a date", false, {{"Losnummer", "1234567"}}, Post, false},
            {"slip posted", false, {{"Datum", "13.06.2020"}, {"Losnummer", "1234567"}}, Post, true},
            {"slip left with date and lot number", false, {{"Datum", "13.06.2020"}, {"Losnummer", "1234567"}}, Leave,
             true},
            {"slip left with a lot number only", false, {{"Losnummer", "1234567"}}, Leave, false},
        };
        for (const auto& c : cases) {
            test::TempDir home;
            Database db;
            db.open(databasePath(home.path()));
            TableModel model(db, c.players ? playerRows() : slipRows(),
                             c.players ? std::vector<std::string>{"Name", "Anteile", "Email", "Guthaben"}
                                       : std::vector<std::string>{"Datum", "Losnummer", "Einsatz"});
            std::vector<std::string> errors;
            model.onError = [&](const std::string& e) { errors.push_back(e); };
            const int row = model.appendRow();
            QCOMPARE(row, 0);
            QCOMPARE(model.appendRow(), 0);  // one draft at a time
            QVERIFY(model.isDraftRow(row));
            if (!c.players) QCOMPARE(model.index(row, 0).data().toString(), QString());  // no date 30.12.1899
            for (const auto& [field, value] : c.fields) QVERIFY(model.setField(row, field, value));
            QCOMPARE(c.players ? listPlayers(db).size() : listSlips(db).size(), size_t(0));  // nothing yet
            if (c.action == Post) model.postDraft();
            if (c.action == Cancel) model.discardDraft();
            if (c.action == Leave) model.leaveDraft();
            const size_t stored = c.players ? listPlayers(db).size() : listSlips(db).size();
            QVERIFY2(stored == (c.stored ? 1u : 0u), c.what);
            // an incomplete post keeps the draft and says what is missing; everything else ends it
            const bool keptOpen = c.action == Post && !c.stored;
            QVERIFY2(model.hasDraft() == keptOpen, c.what);
            QVERIFY2(errors.empty() != keptOpen, c.what);
            QCOMPARE(model.rowCount(), c.stored || keptOpen ? 1 : 0);
        }
    }

    // Amounts in the grids with two decimals, in the German format.
    void gridsShowAmountsInCents() {
        test::TempDir home;
        Database db;
        db.open(databasePath(home.path()));
        PlayerRecord p;
        p.Name = "Anna";
        p.Einsatz = 26.4;
        p.Guthaben = -7.54285714285714;
        savePlayer(db, p);
        TableModel model(db, playerRows(), {"Name", "Anteile", "Einsatz", "Guthaben"});
        QCOMPARE(model.index(0, 1).data().toString(), QString("1"));
        QCOMPARE(model.index(0, 2).data().toString(), QString("26,40"));
        QCOMPARE(model.index(0, 3).data().toString(), QString("-7,54"));
        // what is stored is the booked amount in cents, and the editor shows just that
        QCOMPARE(model.index(0, 3).data(Qt::EditRole).toString(), QString("-7,54"));
    }

    // Shares typed in the editor in German or C form are shown in German and summed exactly; a
    // share that is no share is refused with its reason and the stored one stays.
    void decimalSharesThroughTheEditor() {
        test::TempDir home;
        Workspace ws;
        ws.home = home.path();
        Database db;
        SyndicateBooks books(ws, db);
        RecordingPrompts ask;
        QVERIFY(books.open(ask));
        for (const char* name : {"Anna", "Bernd"}) {
            PlayerRecord p;
            p.Name = name;
            savePlayer(db, p);
        }
        SlipDialog slipDialog(ask);
        AmountDialog amountDialog;
        SyndicateTab tab(ws, books, ask, slipDialog, amountDialog);
        tab.resize(900, 600);
        tab.show();
        tab.tabSelected();
        tab.pages()->setCurrentIndex(1);
        const QTableView* grid = tab.playerGrid();
        auto* shares = control<QLineEdit>(tab, "DBEdit3");
        auto* post = control<QToolButton>(*control<QWidget>(tab, "DBNavigator2"), "nbPost");

        tab.playerGrid()->selectRow(0);
        shares->setText("1,5");
        QTest::mouseClick(post, Qt::LeftButton);
        tab.playerGrid()->selectRow(1);
        shares->setText("0.25");
        QTest::mouseClick(post, Qt::LeftButton);
        QCOMPARE(columnTexts(grid, "Anteile"), (QStringList{"1,5", "0,25"}));
        QCOMPARE(shares->text(), QString("0,25"));
        QCOMPARE(control<QLabel>(tab, "Label98")->text(), QString("1,75"));
        QCOMPARE(listPlayers(db)[0].Anteile, 1.5);

        const struct {
            const char* typed;
            const char* says;
        } refused[] = {{"1,23456", "Nachkommastellen"}, {"0", "größer als 0"}, {"1e3", "keine gültige Zahl"}};
        tab.playerGrid()->selectRow(0);
        for (const auto& c : refused) {
            const size_t before = ask.messages.size();
            shares->setText(c.typed);
            QTest::mouseClick(post, Qt::LeftButton);
            QVERIFY2(ask.messages.size() == before + 1, c.typed);
            QVERIFY2(ask.messages.back().find(c.says) != std::string::npos, ask.messages.back().c_str());
            QCOMPARE(listPlayers(db)[0].Anteile, 1.5);
        }
        QCOMPARE(cellText(grid, 0, "Anteile"), QString("1,5"));
    }

    void stakeDistributionThroughTheTab() {
        test::TempDir home;
        Workspace ws;
        ws.home = home.path();
        Database db;
        SyndicateBooks books(ws, db);
        RecordingPrompts ask;
        QVERIFY(books.open(ask));
        for (auto [name, shares, active] : {std::tuple{"Anna", 1, true}, {"Bernd", 1, true}, {"Clara", 2, true},
                                            {"Dora", 2, false}}) {
            PlayerRecord p;
            p.Name = name;
            p.Anteile = shares;
            p.Aktiv = active;
            savePlayer(db, p);
        }
        SlipDialog slipDialog(ask);
        AmountDialog amountDialog;
        SyndicateTab tab(ws, books, ask, slipDialog, amountDialog);
        tab.resize(900, 600);
        tab.show();
        tab.tabSelected();
        QCOMPARE(control<QLabel>(tab, "Label98")->text(), QString("6"));
        QCOMPARE(control<QLabel>(tab, "Label100")->text(), QString("0,00 €"));
        QCOMPARE(tab.playerGrid()->model()->rowCount(), 4);
        QCOMPARE(tab.playerGrid()->columnWidth(0), 145);

        tab.pages()->setCurrentIndex(1);
        tab.playerGrid()->selectRow(0);
        QCOMPARE(playerEditorTexts(tab), (QStringList{"Anna", "0", "0", "0"}));
        QString caption;
        whenModal([&](QWidget* w) {
            caption = w->windowTitle();
            auto* field = control<QLineEdit>(*w, "Edit1");
            field->setText("18");
            QTest::mouseClick(control<QPushButton>(*w, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(tab, "BitBtn12"), Qt::LeftButton);
        QCOMPARE(caption, QString("Einsatz bei den Mitspielern eintragen"));
        // What the user sees: each active player's share of 18 by his shares, the inactive none.
        const QTableView* grid = tab.playerGrid();
        QCOMPARE(columnTexts(grid, "Name"), (QStringList{"Anna", "Bernd", "Clara", "Dora"}));
        QCOMPARE(columnTexts(grid, "Einsatz"), (QStringList{"3,00", "3,00", "6,00", "0,00"}));
        QCOMPARE(columnTexts(grid, "Guthaben"), (QStringList{"-3,00", "-3,00", "-6,00", "0,00"}));
        QCOMPARE(control<QLabel>(tab, "Label98")->text(), QString("6"));
        QCOMPARE(control<QLabel>(tab, "Label100")->text(), QString("-12,00 €"));
        // the distribution leaves no player chosen: no editor keeps Anna's amounts from before it
        QCOMPARE(playerEditorTexts(tab), (QStringList{"", "", "", ""}));
        auto players = listPlayers(db);
        QCOMPARE(players[0].Einsatz, 3.0);
        QCOMPARE(players[2].Guthaben, -6.0);
        QCOMPARE(players[3].Einsatz, 0.0);
        auto lines = readTextLines(home.file("Protokoll.txt"));
        QVERIFY(lines && lines->size() == 3);

        // "Protokoll anzeigen" opens the protocol; without a viewer the user learns where it lies.
        std::vector<std::string> viewed;
        tab.openWithViewer = [&](const std::string& path) {
            viewed.push_back(path);
            return viewed.size() == 1;
        };
        QTest::mouseClick(control<QPushButton>(tab, "Protokoll"), Qt::LeftButton);
        QCOMPARE(viewed, (std::vector<std::string>{home.file("Protokoll.txt")}));
        const size_t messagesBefore = ask.messages.size();
        QTest::mouseClick(control<QPushButton>(tab, "Protokoll"), Qt::LeftButton);
        QCOMPARE(ask.messages.size(), messagesBefore + 1);
        QCOMPARE(ask.messages.back(),
                 "Kein Programm zum Anzeigen gefunden. Die Datei liegt unter " + home.file("Protokoll.txt"));

        // right after the distribution no player is chosen
        QTest::mouseClick(control<QPushButton>(tab, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(ask.messages.back(), std::string(kNoPlayerChosen));
        // a player picked in the grid gets the prompt with the default amount
        tab.playerGrid()->selectRow(1);
        ask.inputs = {"5"};
        QTest::mouseClick(control<QPushButton>(tab, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(cellText(grid, 1, "Guthaben"), QString("2,00"));
        QCOMPARE(columnTexts(grid, "Guthaben"), (QStringList{"-3,00", "2,00", "-6,00", "0,00"}));
        QCOMPARE(control<QLabel>(tab, "Label100")->text(), QString("-7,00 €"));  // the totals follow the booking
        // the editors under the grid show the booked player as he is stored now (the stored values)
        QCOMPARE(playerEditorTexts(tab), (QStringList{"Bernd", "3", "0", "2"}));
        QVERIFY(control<QCheckBox>(tab, "DBCheckBox1")->isChecked());
        // The totals are those of the last totals pass until the refresh button runs one.
        QTest::mouseClick(control<QToolButton>(tab, "SpeedButton37"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(tab, "Label100")->text(), QString("-7,00 €"));
        QCOMPARE(listPlayers(db)[1].Guthaben, 2.0);
        // the pass leaves no player chosen: the editors are empty and take no input
        QCOMPARE(playerEditorTexts(tab), (QStringList{"", "", "", ""}));
        QVERIFY(!control<QLineEdit>(tab, "DBEdit1")->isEnabled());
        QVERIFY(!control<QCheckBox>(tab, "DBCheckBox1")->isChecked());

        // editing a player in the editors posts to the table
        tab.playerGrid()->selectRow(0);
        auto* shares = control<QLineEdit>(tab, "DBEdit3");
        shares->setText("3");
        // each navigator has its own buttons: the player navigator's "post"
        QTest::mouseClick(control<QToolButton>(*control<QWidget>(tab, "DBNavigator2"), "nbPost"), Qt::LeftButton);
        QCOMPARE(columnTexts(grid, "Anteile"), (QStringList{"3", "1", "2", "2"}));
        QTest::mouseClick(control<QToolButton>(tab, "SpeedButton37"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(tab, "Label98")->text(), QString("8"));
        QCOMPARE(listPlayers(db)[0].Anteile, 3.0);
    }

    // In the main window: every column shows its title and values in full, and the slip dialog
    // starts on a draw day near today, not on the calendar's empty date.
    void tabInTheMainWindowIsReadable() {
        test::TempDir home;
        {
            Database db;
            db.open(databasePath(home.path()));
            PlayerRecord p;
            p.Name = "Bernadette Schmidt-Müller";
            p.Email = "bernadette.schmidt-mueller@example.org";
            savePlayer(db, p);
            SlipRecord s;
            s.Datum = day(2020, 6, 6);
            s.Abgegeben = day(2020, 6, 5) + 0.75;
            s.Losnummer = "1234567";
            s.Einsatz = 12.5;
            saveSlip(db, s);
        }
        auto app = startApplication(home.path(), qs(home.file("settings.ini")), std::make_unique<SessionSecretStore>());
        MainWindow* main = app->mainWindow;
        main->resize(1000, 700);  // not shown: its activation would read the (absent) draws
        main->tabs()->setCurrentWidget(app->syndicateTab());
        for (const char* name : {"DBGrid1", "DBGrid2"}) {
            auto* grid = control<QTableView>(*main, name);
            QVERIFY(grid->model() && grid->model()->columnCount() > 0);
            const QAbstractItemView* view = grid;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c), name);
                QVERIFY2(grid->columnWidth(c) >= view->sizeHintForColumn(c), name);
            }
        }

        QDate shown;
        whenModal([&](QWidget* w) {
            shown = control<QCalendarWidget>(*w, "MonthCalendar1")->selectedDate();
            QTest::mouseClick(control<QPushButton>(*w, "BitBtn1"), Qt::LeftButton);
        });
        control<QPushButton>(*main, "Button13")->click();
        QVERIFY(std::abs(shown.daysTo(QDate::currentDate())) <= 6);
    }
};

QTEST_MAIN(SyndicateTabTest)
#include "syndicate_tab_test.moc"
