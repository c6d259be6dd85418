#pragma once

#include <QKeySequence>
#include <QPoint>

#include <functional>
#include <string_view>
#include <vector>

class QWidget;

// The context menu of a text box, built from the window's own captions: Qt's standard menus
// are captioned in English whatever the window's language, and enable Paste by asking the
// clipboard's owner, which may keep the window waiting for seconds.
namespace editmenu {

struct Item
{
    std::u16string_view caption; // empty: a separator
    QKeySequence::StandardKey keys = QKeySequence::UnknownKey;
    bool enabled = false;
    std::function<void()> triggered = {};
};

/// Opens the menu of items for box at globalPos; it deletes itself once closed.
void popup(QWidget *box, const QPoint &globalPos, const std::vector<Item> &items);

} // namespace editmenu
