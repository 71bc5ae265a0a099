#pragma once
// A fresh installation for the personal library and print windows: the
// shared libraries "Doors" (three drawings) and "Windows", and the context
// the main window would hand the windows.
#include "../support/appenv.h"

#include "libedit/mylib_context.h"

#include <QByteArray>

struct MyLibEnv : AppEnv {
    MyLibEnv();
    libedit::LibraryContext context();

    // Drawings of "Doors", in list order.
    QStringList doors;

    // The file's bytes, and the bytes a list of `lines` is written as.
    static QByteArray bytes(const QString &path);
    static QByteArray listBytes(const QStringList &lines);
};
