#pragma once
// A window's controls found by their designer names, as a user's script
// would name them. A name the window lacks ends the test with that name.
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtGlobal>

template <class W> W *child(const QObject *window, const char *name)
{
    W *w = window->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("%s has no control %s of that kind", qPrintable(window->objectName()), name);
    return w;
}

template <class W> W *child(const QObject *window, const QByteArray &name) { return child<W>(window, name.constData()); }

// The main window's thumbnail cell n: "DwgThumbnail<n>".
inline QByteArray cellName(int n) { return "DwgThumbnail" + QByteArray::number(n); }

inline QCheckBox *checkBox(const QObject *w, const char *name) { return child<QCheckBox>(w, name); }
inline QLineEdit *textBox(const QObject *w, const char *name) { return child<QLineEdit>(w, name); }
inline QPushButton *button(const QObject *w, const char *name) { return child<QPushButton>(w, name); }
inline QComboBox *comboBox(const QObject *w, const char *name) { return child<QComboBox>(w, name); }
inline QRadioButton *optionButton(const QObject *w, const char *name) { return child<QRadioButton>(w, name); }
inline QLabel *label(const QObject *w, const char *name) { return child<QLabel>(w, name); }
