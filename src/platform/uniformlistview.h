#pragma once
// A list view whose rows all have one size, for lists of any length. A
// row's place is its number times the row's height, and the row under a
// point is the point's height over it: nothing is laid out row by row, so
// a model of a million rows is reset, shown and scrolled at the cost of
// the rows in view. (A QListView, even with uniform item sizes, records the
// place of every row on each reset or insertion, and copies them again on
// each resize.)
//
// It behaves as a QListView in list mode: the delegate sizes one row, the
// model's last, and every row takes that size, stretched to the view's
// width when narrower; the vertical scroll bar steps a row at a time (or a
// pixel, when the scroll mode says so) and the horizontal one spans the
// rows' width; the keys move the current row as in a list box.
#include <QAbstractItemView>
#include <QPersistentModelIndex>

namespace platform {

class UniformListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit UniformListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    // Measures the row size again and sets the scroll ranges from it.
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int first, int last) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last) override;

private:
    int rowCount() const;
    QModelIndex rowIndex(int row) const;
    // The size the delegate gives the model's last row, which every row takes.
    QSize measuredRow() const;
    // The row size, measured by the last layout; a layout still pending
    // is done first, as a list view does before it answers.
    QSize rowSize() const;
    // The row at contents height `y`: below zero or past the last row when
    // no row is there.
    int rowAt(int y) const;
    // The rows the view shows whole, at least one.
    int rowsInView() const;
    // The scroll bar's unit in pixels: a row or a pixel.
    int verticalUnit() const;
    void setVerticalRange(QSize contents);
    void setHorizontalRange(QSize contents);

    QSize m_rowSize;
    QPersistentModelIndex m_hover;   // the row under the mouse
};

} // namespace platform
