#include "frmquorvel.h"

#include <platform/platform.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt writes its warnings to stderr, which may be a pipe nobody reads any more.
    platform::ignoreBrokenPipes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    frmQuorvel window;
    window.show();
    return app.exec();
}
