/*
 * Shows a warning in a small tip window that leaves the keyboard focus where it is and hides when
 * its timer runs out or it is clicked. The constructor sets the look and wires the timer once.
 * Each showAt then replaces the text, sizes and places the window and starts the time afresh.
 */
#include "warningtip.h"

#include <window/textentry.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

WarningTip::WarningTip(QWidget *window)
    : QLabel(window, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("warningTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Drawn as the style draws Qt's own tooltips.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    // The label's own frame is off, so the margin keeps the text clear of the panel that
    // paintEvent draws.
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_shown.setSingleShot(true);
    connect(&m_shown, &QTimer::timeout, this, &QWidget::hide);
}

void WarningTip::showAt(const QPoint &global, int width, const QString &warning)
{
    setText(warning);
    // A screen reader says the tip by its name when it shows; the window system knows the
    // window by it too.
    setAccessibleName(warning);
    setWindowTitle(warning);
    // The width comes first, as the wrapped text's height follows from it; the clamping below
    // needs both.
    setFixedWidth(std::max(width, 1));
    adjustSize();
    QPoint place = global;
    if (const QScreen *screen = QGuiApplication::screenAt(global)) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919, a tip
        // 300 wide asked for at 1800 goes to 1620. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp forbids, so a tip wider than the area
        // starts at its left edge.
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - this->width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(place);
    show();
    raise();
    m_shown.start(int(form::TipShownMs));
}

void WarningTip::paintEvent(QPaintEvent *event)
{
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
    // QLabel opens a painter of its own on this widget, and a widget takes one at a time.
    painter.end();
    QLabel::paintEvent(event);
}

void WarningTip::mousePressEvent(QMouseEvent *)
{
    hide();
}
