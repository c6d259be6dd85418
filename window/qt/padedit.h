#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWindow>

class QKeyEvent;
class QMimeData;

// The pad. QPlainTextEdit lays the whole paragraph out again on every change, so keys that
// queue up behind a busy window, typed into one long word, would cost the square of their
// number. Keys that only type text, coming from the window system, are held until the loop
// has delivered the input queued behind them, and then go in as one edit; anything else that
// reaches the pad first puts in what is held, so the text, the caret and the undo come out as
// typing the keys one at a time gives. A paste goes through form::Behaviour::pasted.
class PadEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PadEdit(QWidget *parent = nullptr);

    /// Inserts the typed text still held, as one edit; does nothing when none is.
    void flushTyped();

signals:
    /// A paste had characters replaced; warning says how many.
    void pasteWarned(const QString &warning);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool keepsHeld(const QEvent *event) const;

    QString m_held;                       // typed, not yet in the document
    bool m_flushPosted = false;           // a flush waits in the event queue
    QPointer<QWindow> m_watched;          // the window whose keys reach the pad
    const QEvent *m_fromWindow = nullptr; // the key press it is delivering; compared, never read
};
