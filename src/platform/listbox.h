#pragma once
// A list box with a horizontal scroll extent that only grows, and the one
// routine that fills list boxes with long labels and paths.
#include "platform/textwidth.h"

#include <QListWidget>
#include <QVariant>

#include <optional>

namespace platform {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    // Width in pixels the box scrolls over horizontally; emptying the box
    // keeps it.
    int horizontalExtent() const { return m_extent; }
    void setHorizontalExtent(int pixels);
    // The width of every row: the extent's widest text with the margins
    // beside it (the extent also holds a vertical scroll bar, which the
    // view keeps beside its rows).
    int rowWidth() const;

    // Widest width so far, as the text of a whole number ("" at start).
    QString Tag;

    // The width of `text` in the box's font.
    int textWidth(QStringView text);

protected:
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int m_extent = 0;
    std::optional<TextWidths> m_widths;   // for the current font
};

// Adds `text` as a new entry and widens the box's horizontal extent when the
// text (plus a vertical scroll bar) is wider than every text added before.
// Stores `itemData` on the entry when it is a number. Returns the entry's index.
int AddItemWithExtent(ListBox *list, const QString &text, const QVariant &itemData = {});
// The same for an entry made by the caller (the box takes it).
int AddItemWithExtent(ListBox *list, QListWidgetItem *item);

} // namespace platform
