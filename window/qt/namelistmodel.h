#pragma once

#include <QAbstractListModel>

#include <string_view>
#include <vector>

// The list box's entries: views of the names inside the declaration table's own lines,
// so the list holds no copy of a name. A name longer than form::ShownNameLimit is drawn
// cut, with an ellipsis; the search and Add read the entry whole.
class NameListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    /// Replaces every entry; the texts viewed must outlive the model's use of them.
    void setEntries(std::vector<std::u16string_view> entries);
    /// The entry at position row (0 to rowCount() - 1), whole.
    std::u16string_view entry(int row) const { return m_entries[std::size_t(row)]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::u16string_view> m_entries;
};
