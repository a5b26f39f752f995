/*
 * Wraps a QListView around a LinkListModel that it owns. The list operations pass straight to the
 * model, and the mouse and key handlers turn Qt's events into the clicked() and doubleClicked()
 * signals the form binds. A click counts only when both press and release land on a line. A key
 * press counts only when it changes the selected row.
 */
#include "app/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

// The model's parent is the view, so the model is deleted together with it.
TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new LinkListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setLayoutDirection(Qt::LeftToRight);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListBox::Clear() {
    model_->clear();
}

void TListBox::Assign(limvar::LinkRows rows) {
    model_->assign(std::move(rows));
}

void TListBox::Insert(int position, std::string_view bytes, long long fileLine) {
    model_->insert(position, bytes, fileLine);
}

void TListBox::Add(std::string_view bytes, long long fileLine) {
    model_->insert(model_->count(), bytes, fileLine);
}

void TListBox::Delete(int index) {
    model_->remove(index);
}

int TListBox::Count() const {
    return model_->count();
}

std::string_view TListBox::Line(int index) const {
    // Line and FileLine cast the index to size_t without checking it, so callers must pass a value
    // from 0 to Count()-1.
    return model_->rows().bytes(static_cast<std::size_t>(index));
}

long long TListBox::FileLine(int index) const {
    return model_->rows().fileLine(static_cast<std::size_t>(index));
}

int TListBox::ItemIndex() const {
    QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TListBox::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) {
        selectionModel()->clear();
        return;
    }
    QModelIndex i = model_->index(index);
    // Selecting through the selection model bypasses the mouse and key handlers, so no clicked()
    // follows.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TListBox::Repaint() {
    viewport()->repaint();
}

void TListBox::SetColor(const QColor& background) {
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
}

void TListBox::SetFontColor(const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Text, text);
    setPalette(p);
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    pressedOnLine_ = indexAt(event->pos()).isValid();
    QListView::mousePressEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // Both press and release must hit a line: a press on a line released over empty space, or the
    // reverse, raises nothing.
    bool onLine = pressedOnLine_ && indexAt(event->pos()).isValid();
    pressedOnLine_ = false;
    if (onLine && event->button() == Qt::LeftButton)
        emit clicked();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    // Comparing the selection before and after means a key that leaves it unchanged, such as Up on
    // the first line, raises no click.
    int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before)
        emit clicked();
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    // A line the user reaches is selected, whatever modifier is held: Ctrl
    // does not take the selection away from the line under it.
    if (index.isValid())
        return QItemSelectionModel::ClearAndSelect;
    return QListView::selectionCommand(index, event);
}
