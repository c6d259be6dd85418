// The floor of start-up: what any Qt Widgets program with these captions pays. A bare
// window of the main window's size holding one label with the find box's caption, so
// that it loads the same CJK font. The label is measured before the window is shown, as
// a label in any layout is; otherwise the font would load only for the first paint,
// after the window is mapped, and the floor would leave out the very cost it stands for.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvel For PowerBuilder"));
    window.resize(505, 346);
    auto *label = new QLabel(QStringLiteral("键入您要查找的函数前几个字母:"), &window);
    label->setGeometry(8, 16, 345, 17);
    label->sizeHint();
    window.show();
    return app.exec();
}
