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
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::u16string_view name = entry(index.row());
    if (name.size() <= form::ShownNameLimit)
        return QStringView(name.data(), qsizetype(name.size())).toString();
    qsizetype cut = qsizetype(form::ShownNameLimit);
    if (QChar::isHighSurrogate(name[std::size_t(cut) - 1]))
        --cut; // never half a character
    QString shown = QStringView(name.data(), cut).toString();
    shown.append(QChar(0x2026));
    return shown;
}
