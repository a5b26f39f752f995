#include "qt/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Rows laid out at a time: a few thousand take well under a millisecond.
constexpr int kLayoutBatch = 4096;

} // namespace

QtListBox::QtListBox(QWidget* parent) : QListView(parent), model_(new LinkListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    // A long list is laid out a batch at a time between events, so that the
    // first paint waits only for the rows it shows (see layOutAllRows).
    setLayoutMode(QListView::Batched);
    setBatchSize(kLayoutBatch);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setLayoutDirection(Qt::LeftToRight);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Until its batch is laid out a row has no place in the list: it cannot be
// scrolled to, and the keys that move by pages or to the end stop at the last
// row laid out. These first lay out the rest at once.
void QtListBox::layOutAllRows() {
    const int rows = model_->count();
    if (rows == 0 || visualRect(model_->index(rows - 1)).isValid())
        return;
    setLayoutMode(QListView::SinglePass);
    doItemsLayout();
    setLayoutMode(QListView::Batched);
}

void QtListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.isValid() && !visualRect(index).isValid())
        layOutAllRows();
    QListView::scrollTo(index, hint);
}

QModelIndex QtListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd || action == MovePageDown || action == MoveDown)
        layOutAllRows();
    return QListView::moveCursor(action, modifiers);
}

void QtListBox::Clear() {
    model_->clear();
}

void QtListBox::Assign(limvar::LinkRows rows) {
    model_->assign(std::move(rows));
}

void QtListBox::Insert(int position, std::string_view bytes, long long fileLine) {
    model_->insert(position, bytes, fileLine);
}

void QtListBox::Delete(int index) {
    model_->remove(index);
}

const limvar::LinkRows& QtListBox::Rows() const {
    return model_->rows();
}

int QtListBox::ItemIndex() const {
    QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void QtListBox::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) {
        selectionModel()->clear();
        return;
    }
    QModelIndex i = model_->index(index);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void QtListBox::SetColor(TColor background) {
    setBackground(QColor(background.r, background.g, background.b));
}

void QtListBox::SetFontColor(TColor text) {
    setPaletteColor(QPalette::Text, QColor(text.r, text.g, text.b));
}

void QtListBox::setBackground(const QColor& background) {
    setPaletteColor(QPalette::Base, background);
}

void QtListBox::setPaletteColor(QPalette::ColorRole role, const QColor& colour) {
    QPalette p = palette();
    p.setColor(role, colour);
    setPalette(p);
}

// A press before the last batch is laid out finds no row under the mouse,
// even on a row that is drawn: the rest is laid out first.
void QtListBox::mousePressEvent(QMouseEvent* event) {
    layOutAllRows();
    pressedOnLine_ = indexAt(event->pos()).isValid();
    QListView::mousePressEvent(event);
}

void QtListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    bool onLine = pressedOnLine_ && indexAt(event->pos()).isValid();
    pressedOnLine_ = false;
    if (onLine && event->button() == Qt::LeftButton)
        Click();
}

void QtListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    layOutAllRows();
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        DblClick();
}

void QtListBox::keyPressEvent(QKeyEvent* event) {
    int before = ItemIndex();
    QListView::keyPressEvent(event);
    if (ItemIndex() != before)
        Click();
}

QItemSelectionModel::SelectionFlags QtListBox::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    // A line the user reaches is selected, whatever modifier is held: Ctrl
    // does not take the selection away from the line under it.
    if (index.isValid())
        return QItemSelectionModel::ClearAndSelect;
    return QListView::selectionCommand(index, event);
}
