#include "padedit.h"
#include "qtext.h"
#include "x11clipboard.h"

#include <platform/textrules.h>
#include <window/behaviour.h>
#include <window/form.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QWindow>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

// True when a code point of text passes the test, a pair of surrogates read as one.
template <typename Test>
bool anyCodePoint(const QString &text, Test test)
{
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    for (std::size_t i = 0; i < units.size();)
        if (test(textrules::codePointAt(units, i)))
            return true;
    return false;
}

// True for a character Qt's text control would not keep as typed: it drops the format
// characters (U+FEFF) and those not assigned (U+FDD0, U+FFFE), and takes U+2028 and U+2029
// for breaks. The control characters other than NUL are the control's own keys.
bool controlChanges(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Other_Control:
        return c == 0;
    default:
        return false;
    }
}

// A key whose only effect in the pad is to type its text where the caret is: Enter, Tab,
// Backspace, the arrows and every key with Ctrl or Alt do more.
bool typesOnly(const QKeyEvent *key)
{
    if (key->text().isEmpty() || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    return !anyCodePoint(key->text(), [](char32_t c) { return QChar::category(c) == QChar::Other_Control && c != 0; });
}

// True when the control, given the text, would not put it in as it stands.
bool controlChangesIt(const QString &text)
{
    return anyCodePoint(text, controlChanges);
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
    // The middle button pastes X11's primary selection, which waits like the clipboard.
    if (event->type() == QEvent::MouseButtonRelease && !isReadOnly()
        && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection()) {
        setTextCursor(cursorForPosition(static_cast<QMouseEvent *>(event)->position().toPoint()));
        pasteFrom(QClipboard::Selection);
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void PadEdit::pasteFrom(QClipboard::Mode mode)
{
    flushTyped();
    if (isReadOnly())
        return;
    QString warning;
    const QString text = x11clipboard::pasteText(mode, SIZE_MAX, warning);
    if (!text.isEmpty()) {
        QMimeData plain;
        plain.setText(text);
        insertFromMimeData(&plain);
    }
    if (!warning.isEmpty())
        emit pasteWarned(warning);
}

void PadEdit::keyPressEvent(QKeyEvent *event)
{
    const bool fromWindow = event == std::exchange(m_fromWindow, nullptr);
    if (event == QKeySequence::Paste) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (!typesOnly(event) || isReadOnly() || overwriteMode()) {
        flushTyped();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // The same rule as a paste's and the load's, so that what a key types is what the
    // other build's pad holds too.
    const form::Behaviour::Paste typed = form::Behaviour::typed(event->text().toStdU16String());
    const QString text = qtext(typed.text);
    if (!typed.warning.empty())
        QMetaObject::invokeMethod(
            this, [this, warning = qtext(typed.warning)] { emit typedWarned(warning); },
            Qt::QueuedConnection);
    if (fromWindow) {
        // The window system hands over all the input it has queued before the loop runs
        // what is posted, so a flush posted at the first key held comes after the last key
        // queued behind it.
        m_held += text;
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
    if (!m_held.isEmpty() || controlChangesIt(event->text())) {
        m_held += text;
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
    plain.setText(qtext(paste.text));
    QPlainTextEdit::insertFromMimeData(&plain);
    if (!paste.warning.empty())
        emit pasteWarned(qtext(paste.warning));
}
