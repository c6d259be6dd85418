/*
 * Trims text that comes into the find box by paste or drop. The paste key, the context menu and
 * the middle button all end in pasteFrom, which fetches the clipboard text, passes it through head
 * and inserts the result. A drop passes through head too, but QLineEdit does the inserting.
 */
#include "findedit.h"
#include "qtext.h"
#include "x11clipboard.h"

#include <window/behaviour.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

FindEdit::FindEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

QString FindEdit::head(const QString &text) const
{
    const std::u16string_view kept = form::Behaviour::findPasted(
        {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}, std::size_t(maxLength()));
    return qtext(kept);
}

void FindEdit::pasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    QString warning;
    const QString text = head(x11clipboard::pasteText(mode, std::size_t(maxLength()), warning));
    // An empty text is still inserted over a selection, which removes the selected text.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
    if (!warning.isEmpty())
        emit pasteWarned(warning);
}

void FindEdit::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Paste) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FindEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        // Without this the insert would replace the selected text instead of adding to it.
        deselect();
        pasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FindEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's Paste is known by the key it shows, whatever the language of its words.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") && !action->text().endsWith(pasteKey))
            continue;
        // Drops QLineEdit's own connection first, or one click would also paste the untrimmed
        // text.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FindEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *source = event->mimeData();
    if (!source || !source->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData kept;
    kept.setText(head(source->text()));
    QDropEvent cut(event->position(), event->possibleActions(), &kept, event->buttons(), event->modifiers());
    cut.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
}
