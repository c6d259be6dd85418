#include "frmquorvel.h"

#include <platform/platform.h>
#include <window/texts.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// A platform named on the command line is Qt's to try.
bool platformNamed(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// Set while QApplication connects to the window system: a fatal message then means that
// no platform could start, such as a DISPLAY that names no running server.
bool g_connecting = false;
QtMessageHandler g_qtHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && g_connecting) {
        std::fputs(qPrintable(message), stderr);
        std::fputs("\n", stderr);
        std::fputs(form::NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    g_qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt writes its warnings to stderr, which may be a pipe nobody reads any more.
    platform::ignoreBrokenPipes();
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !platformNamed(argc, argv)) {
        std::fputs(form::NoDisplayMessage, stderr);
        return EXIT_FAILURE;
    }
    g_qtHandler = qInstallMessageHandler(startupMessageHandler);
    g_connecting = true;
    QApplication app(argc, argv);
    g_connecting = false;
    qInstallMessageHandler(g_qtHandler);
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    frmQuorvel window;
    window.show();
    return app.exec();
}
