// SPDX-License-Identifier: MIT

#include "log/log_location.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

class LogLocation : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        // Paths in a scratch folder holding a folder "program" and a file "a file".
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("dataFolder");
        // The log's expected place in the scratch folder; "" for none.
        QTest::addColumn<QString>("expected");

        QTest::newRow("a writable program folder") << u"program"_s << u"data"_s << u"program/Games.dat"_s;
        // An executable under a folder whose name is not valid UTF-8 is reported
        // in an empty folder.
        QTest::newRow("an empty program folder") << QString() << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a relative program folder") << u"."_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a program folder renamed away") << u"renamed"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a program folder that is a file") << u"a file"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a data folder several levels down")
            << QString() << u"home/.local/share/Quillmere"_s << u"home/.local/share/Quillmere/Games.dat"_s;
        QTest::newRow("no usable folder at all") << QString() << QString() << QString();
    }

    void choice()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, dataFolder);
        QFETCH(QString, expected);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVERIFY(QDir(scratch.path()).mkdir(u"program"_s));
        QFile file(scratch.filePath(u"a file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Relative paths are kept relative: they must not count however they resolve.
        const auto inScratch = [&](const QString &path) {
            return path.isEmpty() || path == u"." ? path : scratch.filePath(path);
        };

        const QString location =
            displayPath(gameLogLocation(nativePath(inScratch(programFolder)), nativePath(inScratch(dataFolder))));
        QCOMPARE(location, inScratch(expected));
        if (!location.isEmpty())
            QVERIFY(QFileInfo(location).dir().exists());
        // Nothing is created beside the program, in particular no log file.
        QVERIFY(QDir(scratch.filePath(u"program"_s)).isEmpty());
        QVERIFY(!QFileInfo::exists(location));
    }
};

QTEST_GUILESS_MAIN(LogLocation)
#include "tst_log_location.moc"
