// SPDX-License-Identifier: MIT

// The full-screen switch under a window manager that frames the window: the
// frame, not the inner area, covers the screen, and coming back restores the
// inner size and place the window started with.
#include "running_program.h"
#include "screenshots.h"

#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace quillmere::e2e;
using namespace Qt::StringLiterals;

namespace {

// The frame the window manager put around the program's window (left, right,
// top, bottom on the wire).
std::optional<QMargins> frameExtents(const RunningProgram &program)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, program.windowId(), u"_NET_FRAME_EXTENTS"_s});
    if (!xprop.waitForFinished(5000))
        return std::nullopt;
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    const qsizetype equals = out.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QStringList values = out.mid(equals + 1).split(u',');
    if (values.size() != 4)
        return std::nullopt;
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}

std::optional<QRect> outerGeometry(const RunningProgram &program)
{
    const std::optional<QRect> inner = program.geometry();
    const std::optional<QMargins> frame = frameExtents(program);
    if (!inner || !frame)
        return std::nullopt;
    return inner->marginsAdded(*frame);
}

} // namespace

class EndToEndFramed : public QObject
{
    Q_OBJECT

private slots:
    void fullScreenCoversTheScreenFrameIncluded()
    {
        RunningProgram program;
        QVERIFY(program.start());
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(program).value_or(QMargins()) != QMargins(), patience);
        const QRect atStart = program.geometry().value_or(QRect());
        QCOMPARE(atStart.size(), designSize);

        QVERIFY(program.press(u"F3"_s));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE_WITH_TIMEOUT(outerGeometry(program).value_or(QRect()), screen, patience);
        QVERIFY(program.geometry().value_or(QRect()).width() < screen.width());
        saveScreenshot(program.grab(), u"full-screen with a frame.png"_s);

        QVERIFY(program.press(u"F3"_s));
        QTRY_COMPARE_WITH_TIMEOUT(program.geometry().value_or(QRect()), atStart, patience);
    }

    // At a scale factor Qt reports the frame rounded to whole logical pixels, and
    // whole logical pixels need not meet the screen's device pixels: full screen
    // must still leave no pixel of the screen uncovered, and the return must put
    // the window back where it started.
    void scaledFullScreenCoversTheScreen_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("150 %") << u"1.5"_s;
        QTest::newRow("200 %") << u"2"_s;
    }

    void scaledFullScreenCoversTheScreen()
    {
        QFETCH(QString, scale);
        RunningProgram program(u"en_US.UTF-8"_s, scale);
        QVERIFY(program.start());
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(program).value_or(QMargins()) != QMargins(), patience);
        const QRect atStart = program.geometry().value_or(QRect());

        QVERIFY(program.press(u"F3"_s));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_VERIFY_WITH_TIMEOUT(outerGeometry(program).value_or(QRect()).contains(screen), patience);
        saveScreenshot(program.grab(), u"full-screen with a frame at %1.png"_s.arg(scale));

        QVERIFY(program.press(u"F3"_s));
        QTRY_COMPARE_WITH_TIMEOUT(program.geometry().value_or(QRect()).topLeft(), atStart.topLeft(), patience);
        QCOMPARE(program.geometry().value_or(QRect()).size(), atStart.size());
    }
};

QTEST_MAIN(EndToEndFramed)
#include "tst_e2e_framed.moc"
