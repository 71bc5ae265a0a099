#pragma once
// The desktop's number format for one test: set while this lives, the one
// before it back afterwards, also when a check ends the test early.
#include <QLocale>

class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    const QLocale m_before;
};
