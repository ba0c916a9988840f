#include "qt_runtime.h"
#include "quillmere_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quillmere::QtRuntime runtime;
    quillmere::Quillmere window(runtime);
    window.show();
    return app.exec();
}
