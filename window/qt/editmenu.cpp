#include "editmenu.h"
#include "qtext.h"

#include <QAction>
#include <QMenu>

namespace editmenu {

void popup(QWidget *box, const QPoint &globalPos, const std::vector<Item> &items)
{
    auto *menu = new QMenu(box);
    menu->setObjectName(QStringLiteral("editMenu"));
    for (const Item &item : items) {
        if (item.caption.empty()) {
            menu->addSeparator();
            continue;
        }
        // The key beside the caption, as Qt's own menus show it: words only, the box itself
        // answers the key.
        QString text = qtext(item.caption);
        if (item.keys != QKeySequence::UnknownKey)
            text += QLatin1Char('\t') + QKeySequence(item.keys).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(text);
        action->setEnabled(item.enabled);
        QObject::connect(action, &QAction::triggered, box, item.triggered);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace editmenu
