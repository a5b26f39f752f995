// The lines of the link list as Windows-1251 byte strings, each with the
// number of the file line it came from. Rows become text only when shown.
#pragma once

#include "form/controls.h"

#include <QAbstractListModel>
#include <string>
#include <vector>

class LinkListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LinkRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    int count() const { return static_cast<int>(rows_.size()); }

    // One model reset for a whole new content.
    void assign(std::vector<LinkRow> rows);
    void insert(int position, LinkRow row);
    void remove(int position);

private:
    std::vector<LinkRow> rows_;
};
