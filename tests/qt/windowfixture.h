#pragma once

#include "fixturefile.h"
#include "windowcases.h"

#include <window/qt/frmquorvel.h>

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The shared cases' texts and names as Qt takes them, unit for unit: a leading U+FEFF or
// U+FFFE is a character of the case, not a byte-order mark.
inline QString qs(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

inline QByteArray qbytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

inline QStringList qnames(const std::vector<std::string> &names)
{
    QStringList list;
    for (const std::string &name : names)
        list.append(QString::fromStdString(name));
    return list;
}

// Runs the event loop until it is about to wait, as the program's loop does between bursts
// of input: what it does then (the pad closes its run of typed keys) is done.
inline void letTheLoopWait()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// A window opened on a catalogue written for the test, with its controls found the
// way a test driving it by name needs them.
struct WindowFixture
{
    explicit WindowFixture(const QByteArray &catalogue)
    {
        path = writeFixture(dir.filePath(QStringLiteral("32bitapi.txt")), catalogue);
        window = std::make_unique<frmQuorvel>(path);
        find = window->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        list = window->findChild<QListView *>(QStringLiteral("LstName"));
        pad = window->findChild<QPlainTextEdit *>(QStringLiteral("TxtFunction"));
        add = window->findChild<QPushButton *>(QStringLiteral("CmdAppend"));
        clear = window->findChild<QPushButton *>(QStringLiteral("cmdClear"));
        copy = window->findChild<QPushButton *>(QStringLiteral("cmdCopy"));
    }

    bool showAndActivate()
    {
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    // The tip that says a warning beside a box, made the first time one is said.
    QLabel *tip() const { return window->findChild<QLabel *>(QStringLiteral("warningTip")); }
    bool tipShown() const { return tip() && tip()->isVisible(); }
    QString tipText() const { return tipShown() ? tip()->text() : QString(); }
    void hideTip() const
    {
        if (tip())
            tip()->hide();
    }

    int selectedRow() const { return selectedRowOf(list); }
    int selectedCount() const { return int(list->selectionModel()->selectedIndexes().size()); }
    int count() const { return list->model()->rowCount(); }
    // Selects as a click or an arrow key would.
    void select(int row) { list->setCurrentIndex(list->model()->index(row, 0)); }
    QRect rowRect(int row) const { return list->visualRect(list->model()->index(row, 0)); }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < count(); ++i)
            names.append(list->model()->index(i, 0).data().toString());
        return names;
    }

    static int selectedRowOf(const QListView *list)
    {
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<frmQuorvel> window;
    QLineEdit *find = nullptr;
    QListView *list = nullptr;
    QPlainTextEdit *pad = nullptr;
    QPushButton *add = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *copy = nullptr;
};
