#pragma once
// Lists of drawing paths as the personal library window shows them. A path
// is shown whole when it fits its list and otherwise cut in the middle, so
// its file name stays in sight (two drawings of one folder never look the
// same); its tool tip is the whole path.
//
// A library's list is a model over its list file that reads the file as
// the view comes to its lines: opening reads the first part, and scrolling
// to the end of what was read reads the next, so a library of a hundred
// thousand drawings opens as fast as one of four. The file stays open
// meanwhile, so a list replaced on disk (a rewrite renames a new file over
// it) goes on being read as it was when it was opened.
#include <QAbstractListModel>
#include <QByteArray>
#include <QFile>
#include <QStringList>

class QAbstractItemView;
class QFontMetrics;

namespace libedit {

class ListPathsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows the drawings of `listFile` (empty lines are none), the first of
    // them at once; false, and no drawing, when it cannot be read.
    bool setListFile(const QString &listFile);
    void clear();
    // The path of the drawing at `row`, the text before its line's last ";".
    QString path(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The path for the display and for the tool tip.
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // The drawings of the next part of the file, up to its last whole line.
    QStringList readMore();

    QFile m_file;
    QByteArray m_unread;   // the start of a line whose end is not read yet
    QStringList m_paths;   // one a row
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
