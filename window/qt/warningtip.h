#pragma once

#include <QLabel>
#include <QTimer>

// A warning beside a text box, in a tooltip window of the window's own. Qt's QToolTip puts
// itself away at the next key, click, focus change or activation, and the context menu's
// closing brings those right after its Paste; this tip stays until its time is up, it is
// clicked, or the window it belongs to hides, moves or is left. It never takes the focus,
// so the keys typed behind it go on into the box.
class WarningTip : public QLabel
{
    Q_OBJECT

public:
    /// A tip that belongs to window, hidden until showAt.
    explicit WarningTip(QWidget *window);

    /// Shows warning with its top-left corner at global, kept on the screen, at most width
    /// pixels wide, for form::TipShownMs.
    void showAt(const QPoint &global, int width, const QString &warning);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer m_shown;
};
