// The link list: a view over LinkListModel with the list operations the
// commands use. A click on a line, or a move of the selection by keyboard,
// raises clicked(); setting the selection from code raises nothing.
#pragma once

#include "app/link_list_model.h"

#include <QListView>

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    void Clear();
    void Assign(limvar::LinkRows rows); // one model update
    void Insert(int position, std::string_view bytes, long long fileLine);
    void Add(std::string_view bytes, long long fileLine);
    void Delete(int index);
    int Count() const;
    // The line's bytes, valid until the list changes.
    std::string_view Line(int index) const;
    // The line's index among the list file's lines; -1 when unknown.
    long long FileLine(int index) const;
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
