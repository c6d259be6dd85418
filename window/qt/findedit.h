#pragma once

#include <window/textentry.h>

#include <QClipboard>
#include <QLineEdit>

// The find box. A QLineEdit takes a paste whole, line breaks and all, and then nothing
// matches; every way a text comes in (a key, an input method, Ctrl+V, Shift+Insert, the
// context menu, the middle button's selection and a drop) goes through form::enter, as the
// Win32 build's box does.
class FindEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FindEdit(QWidget *parent = nullptr);

    /// Pastes what form::enter keeps of the clipboard in mode, come in by way.
    void pasteFrom(QClipboard::Mode mode, form::Way way);

signals:
    /// A paste gave up waiting for the clipboard; warning says so, for a tip at the box.
    void warned(const QString &warning);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString kept(form::Way way, const QString &text) const;
};
