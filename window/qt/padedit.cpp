#include "padedit.h"

#include <window/behaviour.h>
#include <window/form.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QWindow>

#include <string>
#include <utility>

namespace {

// A key whose only effect in the pad is to type its text where the caret is: Enter, Tab,
// Backspace, the arrows and every key with Ctrl or Alt do more, and so do the characters
// the pad would take for a break of its own or replace.
bool typesOnly(const QKeyEvent *key)
{
    if (key->text().isEmpty() || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const QString &text = key->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!QChar::isPrint(c) || (c <= 0xFFFF && form::uncarried(char16_t(c))))
            return false;
    }
    return true;
}

} // namespace

PadEdit::PadEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

void PadEdit::flushTyped()
{
    if (m_held.isEmpty())
        return;
    // Taken first: the insertion below may send events that would flush again.
    const QString text = std::exchange(m_held, QString());
    // As the control types a key: into its own cursor, replacing any selection, so that
    // the run joins the typing before it in the undo.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool PadEdit::keepsHeld(const QEvent *event) const
{
    switch (event->type()) {
    case QEvent::Paint:
        return true; // drawing what the pad held a moment ago changes nothing
    case QEvent::ShortcutOverride: // the key itself follows at once
        return typesOnly(static_cast<const QKeyEvent *>(event));
    case QEvent::KeyPress: // keyPressEvent decides
        return typesOnly(static_cast<const QKeyEvent *>(event));
    case QEvent::KeyRelease: // a held key's release: the flush posted at the first key follows
        return typesOnly(static_cast<const QKeyEvent *>(event));
    default:
        return false;
    }
}

bool PadEdit::event(QEvent *event)
{
    // The window the keys come through exists once the pad is shown, and may change with it.
    if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn) {
        if (QWindow *handle = window()->windowHandle(); handle != m_watched) {
            if (m_watched)
                m_watched->removeEventFilter(this);
            m_watched = handle;
            if (handle)
                handle->installEventFilter(this);
        }
    }
    if (!m_held.isEmpty() && !keepsHeld(event))
        flushTyped();
    return QPlainTextEdit::event(event);
}

bool PadEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The window hands the pad the very key press it was given; one the window did not bring
    // was sent by code, which may read the pad at once. A shortcut's check may reach the window
    // between the press and its delivery, so only the release forgets it.
    if (watched == m_watched) {
        if (event->type() == QEvent::KeyPress)
            m_fromWindow = event;
        else if (event->type() == QEvent::KeyRelease)
            m_fromWindow = nullptr;
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

bool PadEdit::viewportEvent(QEvent *event)
{
    // Clicks, the wheel, drops and the context menu reach the viewport, not the pad.
    if (!m_held.isEmpty() && event->type() != QEvent::Paint)
        flushTyped();
    return QPlainTextEdit::viewportEvent(event);
}

void PadEdit::keyPressEvent(QKeyEvent *event)
{
    const bool fromWindow = event == std::exchange(m_fromWindow, nullptr);
    if (!typesOnly(event) || isReadOnly() || overwriteMode()) {
        flushTyped();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (fromWindow) {
        // The window system hands over all the input it has queued before the loop runs
        // what is posted, so a flush posted at the first key held comes after the last key
        // queued behind it.
        m_held += event->text();
        if (!m_flushPosted) {
            m_flushPosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_flushPosted = false;
                    flushTyped();
                },
                Qt::QueuedConnection);
        }
        event->accept();
        return;
    }
    if (!m_held.isEmpty()) {
        m_held += event->text();
        flushTyped();
        event->accept();
        return;
    }
    // Sent by code: the key goes in as it always has.
    QPlainTextEdit::keyPressEvent(event);
}

void PadEdit::insertFromMimeData(const QMimeData *source)
{
    flushTyped();
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    form::Behaviour::Paste paste = form::Behaviour::pasted(text.toStdU16String());
    // The control's own insertion, of plain text only, in one edit: the paste, a drop and
    // the middle-button paste of X11 all end here.
    QMimeData plain;
    plain.setText(QString::fromStdU16String(paste.text));
    QPlainTextEdit::insertFromMimeData(&plain);
    if (!paste.warning.empty())
        emit pasteWarned(QString::fromStdU16String(paste.warning));
}
