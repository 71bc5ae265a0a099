#pragma once
// Lists of drawing paths as the personal library window and the library
// editor show them. In the personal library window a path
// is shown whole when it fits its list and otherwise cut in the middle, so
// its file name stays in sight (two drawings of one folder never look the
// same); its tool tip is the whole path.
//
// A list is a model over one version of its file (library/listfile.h):
// a row's path is read from the file when the view shows the row, so a
// library of a million drawings opens as fast as one of four, and a list
// replaced on disk (a rewrite renames a new file over it) goes on showing
// the version that was opened until the window opens it again.
#include "listview/shownlinesview.h"
#include "library/listfile.h"
#include "filecore/filefault.h"

#include <QAbstractListModel>
#include <QAbstractItemView>

class QFontMetrics;

namespace libedit {

class ListPathsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `view`: which lines are rows (the drawings, or every line).
    explicit ListPathsModel(library::View view, QObject *parent = nullptr);

    // Reads `list` and shows its version; the list shown is emptied, and the
    // fault says why, when it cannot be read. Never waits: a pipe in a
    // list's place is refused at once.
    platform::FileFault setListFile(library::ListFile list);
    // Shows `lines`, a version already read.
    void setLines(const library::ListLines &lines);
    // Shows `lines`, the version shown with lines added after it: the rows
    // shown stay as they are, selected or not.
    void appendLines(const library::ListLines &lines);
    void clear();
    const library::ListLines &lines() const { return m_lines; }
    // The path of the drawing at `row`, the text before its line's last ";".
    QString path(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The path for the display and for the tool tip.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    library::View m_view;
    library::ListLines m_lines;
};

// The library editor's drawing list: every line of a list, its path shown,
// one row for each line. Its horizontal range only grows, to the widest
// path measured plus a vertical scroll bar, as a list box's does.
class ListLinesView : public listview::ShownLinesView {
    Q_OBJECT
public:
    explicit ListLinesView(QWidget *parent = nullptr);

    void setLines(const library::ListLines &lines);
    void appendLines(const library::ListLines &lines);
    const library::ListLines &lines() const override { return m_model.lines(); }
    // Line `row` as the list showed it, for a change of it: the current row
    // and the rows beside it are kept as the row becomes current, with the
    // bytes its paint shows; any other as the version gives it now.
    library::ShownLine shownLine(int row) const;
    // The lines on screen, as shown.
    QList<library::ShownLine> linesOnScreen() const;
    void clear();
    int count() const { return m_model.rowCount(); }
    QString path(int row) const { return m_model.path(row); }
    int currentRow() const;              // -1: none
    void setCurrentRow(int row);
    // Widens the range to `pixels` when that is wider than it is.
    void widenTo(int pixels);
    int horizontalExtent() const { return m_extent; }

signals:
    // The current row changed, by the user or the program (-1: none).
    void currentRowChanged(int row);

private:
    void keepAround(int row);

    ListPathsModel m_model{library::View::All};
    listview::ExtentDelegate *m_delegate;
    int m_extent = 0;
    QList<library::ShownLine> m_kept;   // the current row and its neighbours, as shown
};

// Lays `view`'s rows out as wide as the view and shows each path by
// fitPath(); no horizontal scrolling.
void fitPathsToWidth(QAbstractItemView *view);

// `path` as shown in `width` pixels: whole when it fits; else its folder
// cut in the middle ("/home/…/doors/Door_Double_700.dwg") so that the file
// name stays whole, and the file name itself cut in its middle only when it
// alone is too wide.
QString fitPath(const QString &path, const QFontMetrics &metrics, int width);

} // namespace libedit
