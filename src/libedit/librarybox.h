#pragma once
// A library box of the editor: a combo box whose text cannot be typed over
// until its list has been dropped down ("locked"), whose names stay in
// alphabetical order, and which reports a choice from its list and text
// the user types.
#include <QComboBox>
#include <QStringList>

namespace libedit {

class LibraryBox : public QComboBox {
    Q_OBJECT
public:
    explicit LibraryBox(QWidget *parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const;
    // Replaces the names; the text shown stays.
    void setNames(const QStringList &sortedNames);
    QStringList names() const;

    void showPopup() override;

signals:
    void chosen();                   // a name picked from the list
    void typed(const QString &text); // text the user typed
};

} // namespace libedit
