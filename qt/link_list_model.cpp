#include "qt/link_list_model.h"

#include "qt/qt_text.h"
#include "qt/shown_text.h"

int LinkListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // A row is clipped at the list's width anyway; a huge line is shown by
    // its beginning so that painting it stays cheap.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return withVisibleControls(fromCp1251(
            rows_.bytes(static_cast<std::size_t>(index.row())).substr(0, kClippedChars)));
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
