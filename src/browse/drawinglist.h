#pragma once
// The drawing list: a model over the entries of the loaded list file and
// the view that shows their labels. A library of tens of thousands of
// drawings holds one entry each in the model and no widget items. Every
// row is as high as the style makes a line of text, and the view's
// horizontal range only grows (to the widest label seen plus a vertical
// scroll bar), as the list box it replaces did; the range is measured in
// the list's present type.
#include "browse/listfile.h"

#include <QAbstractListModel>
#include <QListView>
#include "platform/linedelegate.h"

namespace browse {

class DrawingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<ListEntry> entries);
    void clear();
    const ListEntry &entry(int row) const { return m_entries[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ListEntry> m_entries;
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

class DrawingListView : public QListView {
    Q_OBJECT
public:
    explicit DrawingListView(QWidget *parent = nullptr);

    // Shows the drawings of a list just read; the horizontal range grows
    // when a label is wider than every one before.
    void setEntries(const QList<ListEntry> &entries);
    void clear();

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

private:
    void fitRange();

    DrawingListModel m_model;
    ExtentDelegate *m_delegate = new ExtentDelegate(this);
    QString m_widestLabel;   // the widest label of every list shown so far
    bool m_ranged = false;   // a list has been shown: the range is set
    int m_extent = 0;
};

} // namespace browse
