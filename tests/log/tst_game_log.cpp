#include "game_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

class FixedClock final : public LogClock
{
public:
    QTime currentTime() const override { return time; }
    QDate currentDate() const override { return date; }

    QTime time{10, 15, 32};
    QDate date{2013, 7, 9};
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class GameLog : public QObject
{
    Q_OBJECT

    FixedClock clock;

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock = FixedClock();
    }

    void lineFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("line");

        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale australia(QLocale::English, QLocale::Australia);
        const QLocale germany(QLocale::German, QLocale::Germany);
        QTest::newRow("US morning") << us << QTime(10, 15, 32) << QDate(2013, 7, 9)
                                    << u"88, 23, 57, 10:15:32 AM,7/9/2013\r\n"_s;
        QTest::newRow("US afternoon") << us << QTime(22, 5, 7) << QDate(2026, 12, 13)
                                      << u"88, 23, 57, 10:05:07 PM,12/13/2026\r\n"_s;
        QTest::newRow("Australia") << australia << QTime(10, 15, 32) << QDate(2013, 7, 9)
                                   << u"88, 23, 57, 10:15:32 AM,9/7/2013\r\n"_s;
        QTest::newRow("Germany") << germany << QTime(10, 15, 32) << QDate(2013, 7, 9)
                                 << u"88, 23, 57, 10:15:32,09.07.2013\r\n"_s;
    }

    void lineFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        QFETCH(QDate, date);
        QFETCH(QString, line);

        QCOMPARE(logLine(u"88, 23, 57, "_s, time, date, locale), line);
    }

    void appendsAfterExistingLinesInOrder()
    {
        QTemporaryDir dir;
        const QString path = gameLogPath(dir.path());
        write(path, "earlier game\r\n");

        QVERIFY(appendGameLine(path, u"5, 3, "_s, clock).ok);
        clock.time = QTime(10, 16, 0);
        QVERIFY(appendGameLine(path, u"7, "_s, clock).ok);

        QCOMPARE(contents(path), QByteArray("earlier game\r\n"
                                            "5, 3, 10:15:32 AM,7/9/2013\r\n"
                                            "7, 10:16:00 AM,7/9/2013\r\n"));
    }

    void createsTheFileWhenMissing()
    {
        QTemporaryDir dir;
        const QString path = gameLogPath(dir.path());
        QVERIFY(appendGameLine(path, u"1, "_s, clock).ok);
        QCOMPARE(contents(path), QByteArray("1, 10:15:32 AM,7/9/2013\r\n"));
    }

    void failuresLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder named Games.dat") << u"folder"_s;
        QTest::newRow("a missing program folder") << u"missing folder"_s;
        QTest::newRow("a full disk") << u"full disk"_s;
    }

    void failuresLeaveTheFileAsItWas()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QString path = gameLogPath(dir.path());
        if (target == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"Games.dat"_s));
        else if (target == u"missing folder")
            path = gameLogPath(dir.filePath(u"gone"_s));
        else
            QVERIFY(QFile::link(u"/dev/full"_s, path));

        const LogAppendResult result = appendGameLine(path, u"9, 8, "_s, clock);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFileInfo(path).isFile() || QFileInfo(path).size() == 0);
    }
};

QTEST_GUILESS_MAIN(GameLog)
#include "tst_game_log.moc"
