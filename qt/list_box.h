// The link list: a view over LinkListModel that is the form's TListBox. A
// click on a line, or a move of the selection by keyboard, raises Click();
// setting the selection from code raises nothing.
#pragma once

#include "form/controls.h"
#include "qt/link_list_model.h"

#include <QListView>

class QtListBox : public QListView, public TListBox {
    Q_OBJECT
public:
    explicit QtListBox(QWidget* parent = nullptr);

    void Clear() override;
    void Assign(limvar::LinkRows rows) override;
    void Insert(int position, std::string_view bytes, long long fileLine) override;
    void Delete(int index) override;
    const limvar::LinkRows& Rows() const override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    void SetColor(TColor background) override;
    void SetFontColor(TColor text) override;

    void setBackground(const QColor& background);
    LinkListModel* links() const { return model_; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void setPaletteColor(QPalette::ColorRole role, const QColor& colour);
    void layOutAllRows();

    LinkListModel* model_;
    bool pressedOnLine_ = false;
};
