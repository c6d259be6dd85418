/*
 * Gives the Qt tests a real window on a catalogue file of their own. The constructor writes the
 * file, opens the window on it and looks the controls up by object name, so tests can use them at
 * once. Tests that need the keyboard focus call showAndActivate first and check its result, which
 * is false when the window doesn't become active in time.
 */
#pragma once

#include <window/frmquorvel.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A window opened on a catalogue written for the test, with its controls found the
// way a test driving it by name needs them.
struct WindowFixture
{
    explicit WindowFixture(const QByteArray &catalogue)
    {
        path = dir.filePath(QStringLiteral("32bitapi.txt"));
        QFile file(path);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(catalogue) != catalogue.size())
            qFatal("cannot write the catalogue fixture");
        // Closing flushes what is buffered, so the window reads the whole catalogue.
        file.close();
        window = std::make_unique<frmQuorvel>(path);
        find = window->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        list = window->findChild<QListWidget *>(QStringLiteral("LstName"));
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

    int selectedRow() const
    {
        const QList<QListWidgetItem *> selected = list->selectedItems();
        // Goes by the selection, since a list can have a current item that isn't selected.
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }

    // Declared before the window, so the folder is removed only after the window is destroyed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<frmQuorvel> window;
    QLineEdit *find = nullptr;
    QListWidget *list = nullptr;
    QPlainTextEdit *pad = nullptr;
    QPushButton *add = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *copy = nullptr;
};
