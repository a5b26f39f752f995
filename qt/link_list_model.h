// The lines of the link list as Windows-1251 bytes, each with the number of
// the file line it came from, all in one block (see LinkRows). Rows become
// text only when shown.
#pragma once

#include "links/link_rows.h"

#include <QAbstractListModel>
#include <string_view>

class LinkListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const limvar::LinkRows& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }

    // One model reset for a whole new content.
    void assign(limvar::LinkRows rows);
    void clear();
    void insert(int position, std::string_view bytes, long long fileLine);
    void remove(int position);

private:
    limvar::LinkRows rows_;
};
