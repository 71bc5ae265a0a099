#pragma once
// The message boxes the user meets, shown for real while one lives (the box
// platform::MessageBox builds, placed over its window and run modally), in
// place of scripted answers. Each box is handed to the next of `acts` from
// inside its own event loop, once it is up: the act presses keys, tries the
// close box, looks at the box and its window, and answers by a button. A
// box that no act answers is taken down and named in `leftUp`, so a test
// never waits for ever.
//
//   RealBoxes real;
//   real.acts << [](QMessageBox *box) { RealBoxes::pressEsc(box); RealBoxes::answer(box, QMessageBox::No); };
#include "platform/messagebox.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

class RealBoxes {
public:
    using Act = std::function<void(QMessageBox *box)>;

    RealBoxes()
        : m_before(platform::setMessageBoxHandler([this](const platform::MessageBoxCall &call) { return show(call); }))
    {
    }
    ~RealBoxes() { platform::setMessageBoxHandler(std::move(m_before)); }
    RealBoxes(const RealBoxes &) = delete;
    RealBoxes &operator=(const RealBoxes &) = delete;

    QList<Act> acts;                          // one a box, taken from the front
    QList<platform::MessageBoxCall> boxes;    // what was asked, in order
    QStringList leftUp;                       // titles of boxes no act answered

    QStringList titles() const
    {
        QStringList out;
        for (const auto &b : boxes)
            out << b.title;
        return out;
    }

    // Esc as the user presses it: to the control that has the keys.
    static void pressEsc(QMessageBox *box)
    {
        QWidget *keys = box->focusWidget();
        QTest::keyClick(keys ? keys : box, Qt::Key_Escape);
    }
    // The close box of the title bar: the window system asks the window to
    // close. True when the box went.
    static bool pressCloseBox(QMessageBox *box) { return box->windowHandle()->close(); }
    static void answer(QMessageBox *box, QMessageBox::StandardButton button)
    {
        QAbstractButton *b = box->button(button);
        QVERIFY2(b, "the box has no such button");
        b->click();
    }

private:
    int show(const platform::MessageBoxCall &call)
    {
        boxes.append(call);
        const Act act = acts.isEmpty() ? Act{} : acts.takeFirst();
        // Runs once the box's own loop is under way, the box shown.
        QTimer::singleShot(0, qApp, [this, act, title = call.title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (act)
                act(box);
            if (box->isVisible()) {
                leftUp << title;
                box->done(0);
            }
        });
        return platform::showMessageBox(call);
    }

    platform::MessageBoxHandler m_before;
};
