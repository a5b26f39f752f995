// The link list: a view over LinkListModel with the list operations the
// commands use. A click on a line, or a move of the selection by keyboard,
// raises clicked(); setting the selection from code raises nothing.
#pragma once

#include "qt/link_list_model.h"

#include <QListView>

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    void Clear();
    void Assign(std::vector<LinkRow> rows); // one model update
    void Insert(int position, LinkRow row);
    void Add(LinkRow row);
    void Delete(int index);
    int Count() const;
    const std::string& Line(int index) const;
    const LinkRow& Row(int index) const;
    // The selected line, -1 when none.
    int ItemIndex() const;
    // An index outside the lines selects nothing; no click is raised.
    void SetItemIndex(int index);
    // What the list control reports as its number of selected lines: -1 for
    // a list that allows one selected line at most.
    int SelCount() const { return -1; }
    void Repaint();
    void SetColor(const QColor& background);
    void SetFontColor(const QColor& text);

    LinkListModel* links() const { return model_; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    LinkListModel* model_;
    bool pressedOnLine_ = false;
};
