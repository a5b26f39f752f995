/*
 * Shows LinkRows to Qt's views as a flat list. Row bytes become text only inside data(), and every
 * change to rows_ sits between the matching begin and end reset, insert or remove call, so
 * attached views see each change as it happens.
 */
#include "qt/link_list_model.h"

#include "form/shown_row.h"
#include "qt/qt_text.h"

int LinkListModel::rowCount(const QModelIndex& parent) const {
    // A list has rows only under the invisible root; any valid parent has none.
    return parent.isValid() ? 0 : count();
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // Display and accessible text are the same converted row; every other role gets an empty
    // QVariant.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return qtText(shownRow(rows_.bytes(static_cast<std::size_t>(index.row()))));
    return {};
}

void LinkListModel::assign(limvar::LinkRows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void LinkListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void LinkListModel::insert(int position, std::string_view bytes, long long fileLine) {
    beginInsertRows({}, position, position);
    rows_.insert(static_cast<std::size_t>(position), bytes, fileLine);
    endInsertRows();
}

void LinkListModel::remove(int position) {
    beginRemoveRows({}, position, position);
    rows_.erase(static_cast<std::size_t>(position));
    endRemoveRows();
}
