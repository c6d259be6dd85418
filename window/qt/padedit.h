#pragma once

#include <window/textentry.h>

#include <QClipboard>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

#include <cstddef>

class QKeyEvent;
class QMimeData;

// The pad. QPlainTextEdit lays the whole paragraph out again on every change, so keys that
// queue up behind a busy window, typed into one long word, would cost the square of their
// number. Each typed key goes into the document at once, inside one edit block that stays
// open while keys that only type follow one another: the document holds the text, the caret
// follows it, and the layout is done once, when the block closes. It closes before anything
// else reaches the pad (a paint, another key, a click, the input method) and when the event
// loop is about to wait, all queued input delivered. Every text that comes in, typed,
// committed by an input method, pasted, or dropped, goes through form::enter.
class PadEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PadEdit(QWidget *parent = nullptr);

    /// Closes the run of typed keys, if one is open, so that the pad is laid out and the
    /// run is one step of the undo; the commands call it before they act.
    void endTypedRun();

    /// Pastes the clipboard in mode, come in by way, waiting for its owner a bounded time.
    void pasteFrom(QClipboard::Mode mode, form::Way way);

signals:
    /// Text that came in had characters replaced or was cut, or a paste gave up waiting for
    /// the clipboard; warning says so, for a tip at the caret.
    void warned(const QString &warning);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool continuesRun(const QEvent *event) const;
    void insertEntry(const form::Entry &entry);
    // Says warning, if there is one, in the window's tip once the event at hand is over.
    void tell(std::u16string_view warning);

    QTextCursor m_run;             // holds the run's edit block open, and nothing else; null when none is
    std::size_t m_runReplaced = 0; // characters the rule replaced in the run
};
