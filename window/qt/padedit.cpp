#include "padedit.h"
#include "clipboardtext.h"
#include "editmenu.h"
#include "qtext.h"

#include <platform/textrules.h>
#include <window/texts.h>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <string>
#include <string_view>
#include <utility>

namespace {

std::u16string_view units(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

// A key whose only effect in the pad is to type its text where the caret is: Enter, Tab,
// Backspace, the arrows and every key with Ctrl or Alt do more. NUL types, and the rule
// replaces it; the other control characters are the control's own keys.
bool typesOnly(const QKeyEvent *key)
{
    if (key->text().isEmpty() || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const QString keyText = key->text(); // held: the view below reads it
    const std::u16string_view text = units(keyText);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = textrules::codePointAt(text, i);
        if (QChar::category(c) == QChar::Other_Control && c != 0)
            return false;
    }
    return true;
}

} // namespace

PadEdit::PadEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // The loop waits only once every queued event is delivered: the run is then complete.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PadEdit::endTypedRun);
}

void PadEdit::endTypedRun()
{
    if (m_run.isNull())
        return;
    // Taken first: closing the block lays the pad out, which may send events that end it again.
    QTextCursor run = std::exchange(m_run, QTextCursor());
    const std::size_t replaced = std::exchange(m_runReplaced, 0);
    run.endEditBlock();
    ensureCursorVisible();
    if (replaced != 0)
        tell(form::replacedWarning(form::Way::TypedRun, replaced));
}

bool PadEdit::continuesRun(const QEvent *event) const
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: // the key itself follows at once
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return typesOnly(static_cast<const QKeyEvent *>(event));
    case QEvent::InputMethodQuery: // asked at each key; none of these needs the layout
        return !(static_cast<const QInputMethodQueryEvent *>(event)->queries()
                 & ~(Qt::ImEnabled | Qt::ImHints | Qt::ImReadOnly));
    default:
        return false;
    }
}

bool PadEdit::event(QEvent *event)
{
    if (!m_run.isNull() && !continuesRun(event))
        endTypedRun();
    return QPlainTextEdit::event(event);
}

bool PadEdit::viewportEvent(QEvent *event)
{
    // Paints, clicks, the wheel, drops and the context menu reach the viewport, and each
    // needs the layout.
    endTypedRun();
    // The middle button pastes X11's primary selection, which waits like the clipboard.
    if (event->type() == QEvent::MouseButtonRelease && !isReadOnly()
        && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection()) {
        setTextCursor(cursorForPosition(static_cast<QMouseEvent *>(event)->position().toPoint()));
        pasteFrom(QClipboard::Selection, form::Way::Selection);
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void PadEdit::tell(std::u16string_view warning)
{
    if (warning.empty())
        return;
    // Told once the text is in and the event that brought it is over.
    QMetaObject::invokeMethod(this, [this, said = qtext(warning)] { emit warned(said); }, Qt::QueuedConnection);
}

void PadEdit::insertEntry(const form::Entry &entry)
{
    endTypedRun();
    if (!entry.text.empty()) {
        // The control's own insertion, of plain text only, in one edit.
        QMimeData plain;
        plain.setText(qtext(entry.text));
        QPlainTextEdit::insertFromMimeData(&plain);
    }
    tell(entry.warning);
}

void PadEdit::pasteFrom(QClipboard::Mode mode, form::Way way)
{
    endTypedRun();
    if (isReadOnly())
        return;
    const clipboardtext::Paste paste = clipboardtext::read(mode, form::PadEntryLimit, false);
    if (!paste.text.isEmpty() || paste.cut)
        insertEntry(form::enter(form::Box::Pad, way, units(paste.text), form::PadEntryLimit, paste.cut));
    if (!paste.warning.isEmpty())
        emit warned(paste.warning);
}

void PadEdit::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Paste) {
        pasteFrom(QClipboard::Clipboard, form::Way::KeyboardPaste);
        event->accept();
        return;
    }
    if (!typesOnly(event) || isReadOnly() || overwriteMode()) {
        endTypedRun();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const form::Entry typed = form::enter(form::Box::Pad, form::Way::Key, units(event->text()));
    if (m_run.isNull()) {
        m_run = textCursor();
        m_run.beginEditBlock();
    }
    // As the control types a key: where its caret is, replacing any selection; the caret,
    // a cursor of the same document, moves past what goes in.
    QTextCursor caret = textCursor();
    caret.insertText(qtext(typed.text));
    m_runReplaced += typed.replaced;
    event->accept();
}

void PadEdit::inputMethodEvent(QInputMethodEvent *event)
{
    endTypedRun();
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const form::Entry committed = form::enter(form::Box::Pad, form::Way::InputMethod, units(event->commitString()));
    const QString kept = qtext(committed.text);
    if (kept == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
    } else {
        // The same event, with the commit the rule kept in place of the one the method made.
        QInputMethodEvent ruled(event->preeditString(), event->attributes());
        ruled.setCommitString(kept, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&ruled);
        event->setAccepted(ruled.isAccepted());
    }
    tell(committed.warning);
}

void PadEdit::insertFromMimeData(const QMimeData *source)
{
    // Only a drop comes here: the pastes are the pad's own.
    endTypedRun();
    if (!source || !source->hasText())
        return;
    insertEntry(form::enter(form::Box::Pad, form::Way::Drop, units(source->text())));
}

void PadEdit::contextMenuEvent(QContextMenuEvent *event)
{
    endTypedRun();
    const bool writable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    editmenu::popup(this, event->globalPos(),
                    {
                        {form::MenuUndo, QKeySequence::Undo, writable && document()->isUndoAvailable(), [this] { undo(); }},
                        {form::MenuRedo, QKeySequence::Redo, writable && document()->isRedoAvailable(), [this] { redo(); }},
                        {},
                        {form::MenuCut, QKeySequence::Cut, writable && selected, [this] { cut(); }},
                        {form::MenuCopy, QKeySequence::Copy, selected, [this] { copy(); }},
                        // Offered whatever the clipboard holds: asking would wait for its owner.
                        {form::MenuPaste, QKeySequence::Paste, writable,
                         [this] { pasteFrom(QClipboard::Clipboard, form::Way::MenuPaste); }},
                        {form::MenuDelete, QKeySequence::Delete, writable && selected,
                         [this] { textCursor().removeSelectedText(); }},
                        {},
                        {form::MenuSelectAll, QKeySequence::SelectAll, !document()->isEmpty(), [this] { selectAll(); }},
                    });
    event->accept();
}
