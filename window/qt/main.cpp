#include "frmquorvel.h"

#include <platform/platform.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What a user started without a display reads, in the window's language and in English.
// Qt's own last words in that case ("Reinstalling the application may fix this problem")
// send the user after a fault the installation does not have.
const char *noDisplayMessage()
{
    return "quorvel: 本程序需要图形显示环境（X11 或 Wayland），但连接不到任何显示。"
           "请在桌面会话中运行，或先用 ssh -X 登录。\n"
           "quorvel: this program needs a graphical display (X11 or Wayland) and could not reach one. "
           "Run it in a desktop session, or log in with ssh -X first.\n";
}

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
        std::fputs(noDisplayMessage(), stderr);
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
        std::fputs(noDisplayMessage(), stderr);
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
