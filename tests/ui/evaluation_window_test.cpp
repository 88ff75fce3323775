#include <QLabel>
#include <clocale>
#include <string>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "base/prompts.h"
#include "support/window_controls.h"
#include "ui/evaluation_window.h"

using namespace quintor;
using quintor::ui::EvaluationWindow;

using quintor::test::control;

namespace {

QLineEdit* edit(QWidget& f, int n) { return control<QLineEdit>(f, QString("Edit%1").arg(n)); }
QString label(QWidget& f, int n) { return control<QLabel>(f, QString("Label%1").arg(n))->text(); }

struct OneDraw : QuotaSource {
    DayNumber date = 45752;  // 05.04.2025
    std::optional<DrawQuotas> quotaFor(DayNumber d) const override {
        if (d != date) return std::nullopt;
        DrawQuotas q;
        q.einsatz = 39876543.21;
        q.klasse = {0, 1234567.8, 4321.1, 3000, 190.2, 38.5, 22.1, 11};
        return q;
    }
};

}  // namespace

class EvaluationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void designState() {
        EvaluationWindow form;
        QCOMPARE(form.windowTitle(), QString("Auswertung und Gewinnberechnung"));
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 17, 9, 10, 11, 12, 13, 14, 15, 16}) QCOMPARE(edit(form, n)->text(), QString("0"));
        QCOMPARE(edit(form, 18)->text(), QString("6"));
        QVERIFY(!edit(form, 18)->isEnabled());
        QCOMPARE(label(form, 20), QString("Summe"));
        QCOMPARE(control<QToolButton>(form, "SpeedButton1")->toolTip(), QString("durchschnittlische Quote eintragen"));
        QVERIFY(!control<QToolButton>(form, "SpeedButton2")->isEnabled());
        QVERIFY(control<QPushButton>(form, "BitBtn1"));
    }

    void typingRecomputesSums() {
        EvaluationWindow form;
        QLineEdit* count = edit(form, 1);  // class 8 "3"
        QLineEdit* quota = edit(form, 9);
        count->setText("2");
        quota->setText("10");
        QCOMPARE(label(form, 12), QString("20,00"));
        QCOMPARE(label(form, 20), QString("20,00"));
        QVERIFY(quota->isEnabled());
        edit(form, 17)->setText("3");  // class 9 with its fixed 6
        QCOMPARE(label(form, 22), QString("18,00"));
        QCOMPARE(label(form, 20), QString("38,00"));
        QVERIFY(!edit(form, 18)->isEnabled());

        count->setText("0");
        QVERIFY(!quota->isEnabled());
        QCOMPARE(label(form, 12), QString("0,00"));

        // an unreadable count: sum 0 for that row only, the field is marked
        count->clear();
        QTest::keyClicks(count, "zwei");
        QCOMPARE(label(form, 12), QString("0"));
        QCOMPARE(count->toolTip(), QString("Keine gültige Zahl"));
        QCOMPARE(label(form, 20), QString("18,00"));
    }

    // QApplication takes the C library's number format from the desktop; a German one must not
    // change a sum.
    void totalUnderAGermanLocale() {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) QSKIP("locale de_DE.UTF-8 is not installed");
        EvaluationWindow form;
        edit(form, 2)->setText("2");       // class 7
        edit(form, 10)->setText("500000");
        edit(form, 3)->setText("1");       // class 6
        edit(form, 11)->setText("12,5");
        const QString row = label(form, 13), total = label(form, 20);
        std::setlocale(LC_ALL, before.c_str());
        QCOMPARE(row, QString("1000000,00"));
        QCOMPARE(total, QString("1000012,50"));
    }

    void evaluationThenQuotasOfTheDraw() {
        EvaluationWindow form;
        PrizeClassCounts c;
        c[2] = 1;
        c[8] = 4;
        form.showEvaluation(c);
        QCOMPARE(edit(form, 7)->text(), QString("1"));
        QCOMPARE(edit(form, 1)->text(), QString("4"));
        QCOMPARE(edit(form, 9)->text(), QString("10"));
        QCOMPARE(label(form, 20), QString("500040,00"));

        OneDraw src;
        form.prepareQuotas(45752, &src, "proxy.example", "8080");
        QCOMPARE(form.windowTitle(), QString("Spieleinsatz: 39.876.543 \u20ac"));
        QCOMPARE(control<QLabel>(form, "StatusPanel0")->text(), QString("Angabe ohne Gewähr"));
        QCOMPARE(control<QLabel>(form, "StatusPanel1")->text(), QString("Quote vom 05.04.2025"));
        QCOMPARE(edit(form, 15)->text(), QString("1234567,8"));
        QCOMPARE(label(form, 18), QString("1234567,80"));
        QCOMPARE(label(form, 12), QString("44,00"));
        QCOMPARE(label(form, 20), QString("1234611,80"));
        QCOMPARE(form.proxyPort(), QString("8080"));
        QCOMPARE(form.drawDate, 45752.0);

        form.prepareQuotas(45755, &src, "", "");
        QCOMPARE(form.windowTitle(), QString("keine Daten vorhanden"));
        QCOMPARE(control<QLabel>(form, "StatusPanel1")->text(), QString(""));
        QCOMPARE(edit(form, 15)->text(), QString("1234567,8"));  // kept
    }

    void estimatedQuotasWithNotice() {
        RecordingPrompts ask;
        EvaluationWindow form(nullptr, &ask);
        edit(form, 16)->setText("5");
        edit(form, 8)->setText("1");
        QTest::mouseClick(control<QToolButton>(form, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(edit(form, 16)->text(), QString("1000000"));
        QCOMPARE(edit(form, 18)->text(), QString("6"));
        QCOMPARE(label(form, 19), QString("1000000,00"));
        QCOMPARE(ask.messages.size(), size_t(1));
        QVERIFY(ask.messages[0].rfind("Diese Quoten sind etwa Werte", 0) == 0);
    }
};

QTEST_MAIN(EvaluationWindowTest)
#include "evaluation_window_test.moc"
