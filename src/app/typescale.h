#pragma once
// The main window's type follows its size: each named control's type is
// its design size times the smaller of the window's two ratios to its
// design, within 0.7 and 1.5, but never below what the desktop calls
// readable. The prompt in the empty grid keeps all its words inside its
// box. And the window's minimum size is the smallest at which every
// caption the user reads is shown whole.
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSize>

#include <vector>

class QLabel;
class QWidget;

class TypeScale : public QObject {
    Q_OBJECT
public:
    // A caption that must show whole, and whether it is ever drawn bold (the
    // selected insert mode, a button under the mouse).
    struct Caption {
        QWidget *control;
        bool turnsBold;
    };

    // Takes the type of every named control of `window` as its design type;
    // `design` is the window's design client size, `fitted` the prompt whose
    // type gives way to its box.
    TypeScale(QWidget *window, QSize design, QLabel *fitted);

    // The type for the window's size now.
    void follow();
    // A new desktop font may change what is readable: the type follows it.
    void readableChanged();
    // The smallest client size, in the design's proportions, that shows
    // every one of `captions` whole; measured on the controls at their
    // design places, before the window is first resized.
    QSize captionsWholeMinimum(const std::vector<Caption> &captions) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A control's point size when the window is `ratio` times its design.
    double typeSize(double designPoints, double ratio) const;
    bool captionsWholeAt(const std::vector<Caption> &captions, double scale) const;
    void fitPrompt();

    QWidget *m_window;
    const QSize m_design;
    QLabel *m_fitted;
    // Design point sizes of the controls.
    QList<QPair<QPointer<QWidget>, qreal>> m_designFonts;
    // The desktop's smallest readable type, asked once: each question goes
    // through the font configuration's whole substitution, and the type is
    // sized some hundred times as the window is measured and resized.
    double m_readablePoints = 0;
};
