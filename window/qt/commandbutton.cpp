/*
 * Clicks at once when the button's own shortcut arrives unambiguously, and leaves other events,
 * ambiguous shortcuts included, to QPushButton.
 */
#include "commandbutton.h"

#include <QShortcutEvent>

bool CommandButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto *shortcutEvent = static_cast<QShortcutEvent *>(event);
        if (!shortcutEvent->isAmbiguous() && shortcutEvent->key() == shortcut()) {
            click();
            return true;
        }
    }
    return QPushButton::event(event);
}
