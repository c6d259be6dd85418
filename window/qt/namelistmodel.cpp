/*
 * Swaps in the list's name views between reset signals and builds display text on demand in
 * data().
 */
#include "namelistmodel.h"

#include <window/form.h>

void NameListModel::setEntries(std::vector<std::u16string_view> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: entries have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    // Checked here because entry() indexes without a bounds check.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return QString::fromStdU16String(form::shownName(entry(index.row())));
}
