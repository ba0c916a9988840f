// SPDX-License-Identifier: MIT

#include "named_screen.h"
#include "picture_check.h"
#include "stage/picture_corner.h"
#include "window/qt_runtime.h"
#include "window/quillmere_window.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The screens of high_dpi_screens.json, in device pixels.
const struct
{
    const char16_t *name;
    QRect devicePixels;
} screens[] = {{u"monitor", QRect(0, 0, 1920, 1080)}, {u"projector", QRect(1920, 0, 3840, 2160)}};

// Device pixels of a rectangle in logical ones on a screen, the way Qt maps
// them: scaled from the screen's origin, which both share, and rounded.
QRect devicePixels(QRect logical, const QScreen &screen)
{
    const QPoint origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    return QRect((logical.topLeft() - origin) * ratio + origin, logical.size() * ratio);
}

} // namespace

// A scale factor is read once, when the application starts: each row runs this
// program again with its factor, where scaledFullScreen does the checking.
class HighDpi : public QObject
{
    Q_OBJECT

    // The run's own marker: a QT_SCALE_FACTOR that the environment sets
    // already does not make every row a scaled run.
    static bool isScaledRun() { return qEnvironmentVariableIsSet("QUILLMERE_SCALED_RUN"); }

private slots:
    // Unscaled, the window draws the picture's corner compiled into the program:
    // it must be stored as it is, and be the picture's own pixels as this
    // platform's JPEG decoder gives them, which are the same on every processor
    // (libjpeg-turbo's accurate integer decode, with or without SIMD).
    void unscaledCornerIsThePicture()
    {
        const QImage corner = compiledPictureCorner();
        QVERIFY2(!corner.isNull(), "the corner is not compiled in as it is");
        QImageReader whole(u":/background.jpg"_s);
        whole.setClipRect(QRect(QPoint(0, 0), pictureCornerSize));
        QCOMPARE(corner, whole.read());
    }

    void scaleFactors_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("unscaled") << u"1"_s;
        QTest::newRow("125 %") << u"1.25"_s;
        QTest::newRow("150 %") << u"1.5"_s;
        QTest::newRow("200 %") << u"2"_s;
    }

    void scaleFactors()
    {
        if (isScaledRun())
            QSKIP("the scaled run itself");
        QFETCH(QString, scale);
        QProcess scaled;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_SCALE_FACTOR"_s, scale);
        environment.insert(u"QUILLMERE_SCALED_RUN"_s, u"1"_s);
        scaled.setProcessEnvironment(environment);
        scaled.setProcessChannelMode(QProcess::MergedChannels);
        scaled.start(QCoreApplication::applicationFilePath(), {u"scaledFullScreen"_s});
        QVERIFY(scaled.waitForFinished(120000));
        QVERIFY2(scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0, scaled.readAll().constData());
    }

    // On each screen: full screen covers exactly the screen's device pixels, the
    // picture shows one image pixel per device pixel, and the return is exact.
    void scaledFullScreen()
    {
        if (!isScaledRun())
            QSKIP("run by scaleFactors with a scale factor set");
        for (const auto &screen : screens) {
            const QScreen *target = testing::screenNamed(QString::fromUtf16(screen.name));
            QVERIFY(target);
            QtRuntime runtime;
            Quillmere window(runtime);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect atLoad = window.frameGeometry();
            const QRect atLoadInDevicePixels = devicePixels(atLoad, *window.screen());
            QVERIFY(testing::comparePictureWithSurface(window, 7) > 1000);

            QVERIFY(testing::dragOnto(window, *target));
            QTest::mouseClick(window.findChild<QWidget *>(u"CmdFullScreen"_s), Qt::LeftButton);
            QCOMPARE(devicePixels(window.frameGeometry(), *target), screen.devicePixels);
            QVERIFY(testing::comparePictureWithSurface(window, 23) > 1000);

            QTest::mouseClick(window.findChild<QWidget *>(u"CmdFullScreen"_s), Qt::LeftButton);
            QCOMPARE(window.frameGeometry(), atLoad);
            QCOMPARE(devicePixels(window.frameGeometry(), *window.screen()), atLoadInDevicePixels);
        }
    }
};

QTEST_MAIN(HighDpi)
#include "tst_high_dpi.moc"
