#include "app/link_list_model.h"

#include "app/text.h"

namespace {
// A row is clipped at the list's width anyway; a huge line is shown by its
// beginning so that painting it stays cheap.
constexpr std::size_t kShownBytes = 1024;
} // namespace

int LinkListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const std::string& bytes = row(index.row()).bytes;
        return withVisibleControls(fromCp1251(std::string_view(bytes).substr(0, kShownBytes)));
    }
    return {};
}

void LinkListModel::assign(std::vector<LinkRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void LinkListModel::insert(int position, LinkRow row) {
    beginInsertRows({}, position, position);
    rows_.insert(rows_.begin() + position, std::move(row));
    endInsertRows();
}

void LinkListModel::remove(int position) {
    beginRemoveRows({}, position, position);
    rows_.erase(rows_.begin() + position);
    endRemoveRows();
}
