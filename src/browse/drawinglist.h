#pragma once
// The drawing list: a model over the lines of the loaded list file and the
// view that shows their labels. The model holds no text: a row's label is
// read from the file when the view shows the row, so a library of a million
// drawings costs the list a few bytes a drawing. Every row is as high as
// the style makes a line of text, so the view places rows by arithmetic
// and a pick lays out none of them; the view's horizontal range only grows
// (to the widest label shown so far plus a vertical scroll bar), as a list
// box's does: a label is measured when its row comes into
// view, so loading a library measures a page of labels, not the whole
// list. The range is measured in the list's present type.
#include "listview/shownlinesview.h"
#include "library/listfile.h"
#include "platform/linedelegate.h"
#include "platform/textwidth.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace browse {

class DrawingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(library::ListLines lines);
    void clear();
    const library::ListLines &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    library::ListLines m_lines;
};

class DrawingListView : public listview::ShownLinesView {
    Q_OBJECT
public:
    explicit DrawingListView(QWidget *parent = nullptr);

    // Shows the drawings of a list just read, from its top; the horizontal
    // range grows when a label shown is wider than every one before.
    void setLines(const library::ListLines &lines);
    void clear();
    const library::ListLines &lines() const override { return m_model.lines(); }

    int count() const;
    QString text(int row) const;
    QString path(int row) const;
    int currentRow() const;              // -1: none
    void setCurrentRow(int row);
    // Widest range so far, in pixels.
    int horizontalExtent() const { return m_extent; }

signals:
    // The current entry changed, by the user or the program (-1: none).
    void currentRowChanged(int row);
    void rowActivated(int row);          // double-clicked

protected:
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void paintRows(QPaintEvent *event) override;

private:
    // Widens the range to the labels of rows [first, last] of `lines`;
    // true when it grew.
    bool widenTo(const library::ListLines &lines, int first, int last);
    void fitRange();

    DrawingListModel m_model;
    listview::ExtentDelegate *m_delegate = new listview::ExtentDelegate(this);
    QString m_widestLabel;   // the widest label shown so far, of any list
    int m_extent = 0;
    std::optional<platform::TextWidths> m_widths;   // in the present type
    int m_widest = -1;       // m_widestLabel's width in it
    // The rows of the list shown whose labels have been measured in the
    // present type: a repaint reads and measures only rows not seen yet.
    std::vector<bool> m_measured;
    // The current row was in view when the list was last painted.
    bool m_currentInView = false;
};

} // namespace browse
