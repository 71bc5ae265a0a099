#pragma once
// A view of the lines of one version of a list file, a row a line, read as
// the rows are painted. The rows of one paint are read as one page of that
// version (the file is looked at once, not for each row), and a paint that
// finds the file changed in place since the version was read says so: rows
// not read before can no longer be read from what the user was shown, and
// the window shows the list afresh.
#include "library/listfile.h"
#include "platform/linedelegate.h"
#include "platform/uniformlistview.h"

namespace listview {

class ShownLinesView : public platform::UniformListView {
    Q_OBJECT
public:
    using platform::UniformListView::UniformListView;

    // The version of the list it shows.
    virtual const library::ListLines &lines() const = 0;

signals:
    // The file of the list shown was changed in place: rows not shown
    // before can no longer be read from the version shown.
    void linesGone();

protected:
    void paintEvent(QPaintEvent *event) final;
    // Paints the rows of `event`, inside the page.
    virtual void paintRows(QPaintEvent *event) { platform::UniformListView::paintEvent(event); }
};

// Rows as the style draws them, each as wide as the view's range so far.
class ExtentDelegate : public platform::LineDelegate {
public:
    using platform::LineDelegate::LineDelegate;
    void setExtent(int width) { m_extent = width; }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_extent = 0;
};

} // namespace listview
