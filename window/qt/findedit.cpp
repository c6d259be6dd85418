/*
 * Puts text from keys, input methods, pastes and drops through form::enter before QLineEdit takes
 * it. kept() does this for each way in, within the room left under maxLength(). A handler then
 * passes on the ruled text, or the event itself where it needs no change. Pastes by key, menu and
 * middle button meet in pasteFrom, which bounds how much is read.
 */
#include "findedit.h"
#include "clipboardtext.h"
#include "editmenu.h"
#include "qtext.h"

#include <window/texts.h>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

FindEdit::FindEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

QString FindEdit::kept(form::Way way, const QString &text) const
{
    // The selection's length goes in as well because insert() replaces the selected text, which
    // frees its place.
    const std::size_t room = form::roomIn(std::size_t(maxLength()), std::size_t(this->text().size()),
                                          std::size_t(selectedText().size()));
    return qtext(form::enter(form::Box::Find, way,
                             {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}, room)
                     .text);
}

void FindEdit::pasteFrom(QClipboard::Mode mode, form::Way way)
{
    // Leaves before the clipboard is read, so a read-only box never waits for its owner.
    if (isReadOnly())
        return;
    // One unit past the box's limit tells the rule whether its cut splits a pair.
    const clipboardtext::Paste paste = clipboardtext::read(mode, std::size_t(maxLength()) + 1, true);
    const QString text = kept(way, paste.text);
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
    // Emitted once the text is in, so a directly connected slot sees the box as the paste left it.
    if (!paste.warning.isEmpty())
        emit warned(paste.warning);
}

void FindEdit::keyPressEvent(QKeyEvent *event)
{
    // Caught before QLineEdit sees the key, as its own paste would bypass both the bounded read
    // and the rule.
    if (event == QKeySequence::Paste) {
        pasteFrom(QClipboard::Clipboard, form::Way::KeyboardPaste);
        event->accept();
        return;
    }
    // A typed character that would end the line is left out, as the rule says; Enter and
    // the other keys without text are the box's own.
    if (!event->text().isEmpty() && !isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && event->text().front().category() != QChar::Other_Control) {
        const QString typed = kept(form::Way::Key, event->text());
        // Unchanged text falls through to QLineEdit, which handles the key as usual. When the rule
        // leaves nothing, the key is used up without an insert and a selection stays.
        if (typed != event->text()) {
            if (!typed.isEmpty())
                insert(typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FindEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = kept(form::Way::InputMethod, event->commitString());
    // While text is still being composed the commit string is empty, and the event goes on as it
    // came.
    if (committed == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The preedit text, its attributes and the replacement range are carried over, so only the
    // committed text differs from what the input method sent.
    QInputMethodEvent ruled(event->preeditString(), event->attributes());
    ruled.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&ruled);
    event->setAccepted(ruled.isAccepted());
}

void FindEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        // Without this the paste would replace the highlighted text instead of being added at the
        // cursor.
        deselect();
        pasteFrom(QClipboard::Selection, form::Way::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FindEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    // The enabled flags are worked out as the menu opens. The actions run after this handler has
    // returned, and are connected with the box as their context, so none is called once the box is
    // destroyed.
    editmenu::popup(this, event->globalPos(),
                    {
                        {form::MenuUndo, QKeySequence::Undo, writable && isUndoAvailable(), [this] { undo(); }},
                        {form::MenuRedo, QKeySequence::Redo, writable && isRedoAvailable(), [this] { redo(); }},
                        {},
                        {form::MenuCut, QKeySequence::Cut, writable && selected, [this] { cut(); }},
                        {form::MenuCopy, QKeySequence::Copy, selected, [this] { copy(); }},
                        // Offered whatever the clipboard holds: asking would wait for its owner.
                        {form::MenuPaste, QKeySequence::Paste, writable,
                         [this] { pasteFrom(QClipboard::Clipboard, form::Way::MenuPaste); }},
                        {form::MenuDelete, QKeySequence::Delete, writable && selected, [this] { del(); }},
                        {},
                        {form::MenuSelectAll, QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); }},
                    });
    event->accept();
}

void FindEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *source = event->mimeData();
    if (!source || !source->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // QLineEdit takes the dropped text from the event's mime data, so a second event carries the
    // ruled text and the source's data stays untouched.
    QMimeData ruled;
    ruled.setText(kept(form::Way::Drop, source->text()));
    QDropEvent cut(event->position(), event->possibleActions(), &ruled, event->buttons(), event->modifiers());
    cut.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&cut);
    // The drag's source learns the outcome from the original event: whether the drop was taken,
    // and as a copy or a move.
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}
