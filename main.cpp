/*
 * Creates the application before its window, then runs the event loop.
 */
#include <window/frmquorvel.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmQuorvel window;
    window.show();
    return app.exec();
}
