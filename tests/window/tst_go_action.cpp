#include "window_rig.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

using namespace quillmere;
using namespace Qt::StringLiterals;

class GoAction : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

    QString text(const QString &name) const
    {
        if (auto *box = rig->control<QLineEdit>(name))
            return box->text();
        if (auto *button = rig->control<QPushButton>(name))
            return button->text();
        return rig->control<QLabel>(name)->text();
    }
    void enter(const QString &first, const QString &last, const QString &prizes) { rig->enter(first, last, prizes); }
    void pressGo() { QTest::mouseClick(rig->control(u"cmdRun"_s), Qt::LeftButton); }
    QByteArray log() const
    {
        QFile file(rig->logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool entriesVisible() const
    {
        const QStringList hideGroup{u"txtPrizes"_s, u"txtFirst"_s, u"txtLast"_s,
                                    u"Label3"_s,    u"lblFirst"_s, u"lblLast"_s};
        int visible = 0;
        for (const QString &name : hideGroup)
            visible += rig->control(name)->isVisible();
        [&] { QVERIFY2(visible == 0 || visible == hideGroup.size(), "the entries show or hide together"); }();
        return visible > 0;
    }
    double numberSize() const { return rig->control(u"lblCurrentNumber"_s)->font().pointSizeF(); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<testing::WindowRig>();
        QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    }

    void cleanup() { rig.reset(); }

    void defaultsGameEndToEnd()
    {
        std::set<qint16> seen;
        QString expectedList;
        for (int prize = 1; prize <= 10; ++prize) {
            pressGo();
            const qint16 ticket = rig->window->currentNumber;
            QVERIFY(ticket >= 1 && ticket <= 100);
            QVERIFY2(seen.insert(ticket).second, "a ticket came up twice");
            expectedList.prepend(QString::number(ticket) + u", "_s);
            QCOMPARE(text(u"cmdRun"_s), QString::number(prize));
            QCOMPARE(text(u"lblCurrentNumber"_s), QString::number(ticket));
            QCOMPARE(text(u"lblDrawn"_s), expectedList);
            QCOMPARE(numberSize(), 150.0);
            QVERIFY(!entriesVisible());
            QVERIFY(rig->control<QLineEdit>(u"txtPrizes"_s)->isReadOnly());
        }
        QVERIFY(!QFile::exists(rig->logPath()));

        pressGo();
        QVERIFY(entriesVisible());
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QCOMPARE(text(u"txtPrizes"_s), u"0"_s);
        QVERIFY(!rig->control<QLineEdit>(u"txtPrizes"_s)->isReadOnly());
        QCOMPARE(numberSize(), 72.0);
        QCOMPARE(text(u"lblCurrentNumber"_s), u"Quillmere"_s);
        QCOMPARE(text(u"lblDrawn"_s), expectedList); // the finished game stays in view
        QCOMPARE(log(), (expectedList + u"10:15:32 AM,7/9/2013\r\n"_s).toUtf8());
        QVERIFY(rig->runtime.messages.empty());

        pressGo(); // closed: nothing more happens
        QCOMPARE(log(), (expectedList + u"10:15:32 AM,7/9/2013\r\n"_s).toUtf8());
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prizes");
        QTest::addColumn<QString>("message");

        QTest::newRow("backwards") << u"100"_s << u"1"_s << u"10"_s << u"TICKETS ARE BACKWARDS"_s;
        QTest::newRow("first equals last") << u"7"_s << u"7"_s << u"1"_s << u"TO MANY PRIZES"_s;
        QTest::newRow("100 of 100") << u"1"_s << u"100"_s << u"100"_s << u"TO MANY PRIZES"_s;
        QTest::newRow("prizes not a number") << u"1"_s << u"100"_s << u"lots"_s
                                             << u"PRIZES MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("first empty") << QString() << u"100"_s << u"10"_s
                                     << u"FIRST TICKET MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("last out of range") << u"1"_s << u"99999"_s << u"10"_s
                                           << u"LAST TICKET MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("range too large") << u"-20000"_s << u"20000"_s << u"10"_s
                                         << u"TOO MANY TICKETS: LAST TICKET MINUS FIRST TICKET MUST BE AT MOST 32766"_s;
    }

    void refusals()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prizes);
        QFETCH(QString, message);

        enter(first, last, prizes);
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 1u);
        QCOMPARE(rig->runtime.messages.front().text, message);
        QCOMPARE(rig->runtime.messages.front().title, u"ERROR"_s);
        QCOMPARE(text(u"cmdRun"_s), u"GO"_s);
        QCOMPARE(text(u"lblCurrentNumber"_s), u"Quillmere"_s);
        QCOMPARE(text(u"lblDrawn"_s), QString());
        QCOMPARE(text(u"txtPrizes"_s), prizes);
        QVERIFY(entriesVisible());
        QCOMPARE(numberSize(), 72.0);
    }

    void zeroPrizesBeforeAnyGameClosesAnEmptyGame()
    {
        enter(u"1"_s, u"100"_s, u"0"_s);
        pressGo();
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QVERIFY(!QFile::exists(rig->logPath()));
        QVERIFY(rig->window->game().gameClosed());
    }

    void refusedPressThenZeroLogsTheListAgain()
    {
        enter(u"1"_s, u"100"_s, u"2"_s);
        pressGo();
        pressGo();
        pressGo(); // closes and logs
        const QByteArray line = log();
        QVERIFY(!line.isEmpty());

        enter(u"100"_s, u"1"_s, u"5"_s);
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 1u);
        rig->control<QLineEdit>(u"txtPrizes"_s)->setText(u"0"_s);
        pressGo();
        QCOMPARE(log(), line + line);
    }

    void aGameTheLogCannotTakeIsKeptUntilItCan()
    {
        rig->runtime.folder = rig->folder.filePath(u"not yet"_s);
        const QString path = QDir(rig->runtime.folder).filePath(u"Games.dat"_s);
        enter(u"1"_s, u"100"_s, u"3"_s);
        for (int i = 0; i < 4; ++i)
            pressGo();

        QCOMPARE(rig->runtime.messages.size(), 1u);
        QCOMPARE(rig->runtime.messages.front().title, u"ERROR"_s);
        QVERIFY(rig->runtime.messages.front().text.contains(path));
        QVERIFY(rig->runtime.messages.front().text.contains(u"PRESS GO AGAIN"_s));
        QVERIFY(!rig->window->game().gameClosed());
        const QString list = text(u"lblDrawn"_s);

        // A new game asked for meanwhile does not push the unlogged one aside.
        enter(u"1"_s, u"50"_s, u"5"_s);
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QCOMPARE(text(u"lblDrawn"_s), list);
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);

        QVERIFY(QDir().mkpath(rig->runtime.folder));
        pressGo(); // retries the close
        pressGo(); // closed now: nothing
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), (list + u"10:15:32 AM,7/9/2013\r\n"_s).toUtf8());
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QVERIFY(rig->window->game().gameClosed());
    }

    void rndNumPicksFromTheRange()
    {
        rig->runtime.generator.script({0.0f, 0x1.fffffep-1f});
        QCOMPARE(rig->window->RndNum(qint16(20), qint16(11)), qint16(11));
        QCOMPARE(rig->window->RndNum(qint16(20), qint16(11)), qint16(20));
    }
};

QTEST_MAIN(GoAction)
#include "tst_go_action.moc"
