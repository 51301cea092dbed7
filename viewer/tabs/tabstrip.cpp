/*
 * Draws a tab bar that paints its own tab-widget frame under the tabs and a focus frame on the
 * current tab, and tells screen readers of tab changes. On each current-tab change, the previous
 * index from m_current goes to TabStripAccessibility::CurrentChanged before m_current takes the
 * new one. Each insertion or removal resets m_current to the bar's current index, reports
 * TabsChanged and emits tabsRebuilt.
 */
#include "viewer/tabs/tabstrip.h"

#include "viewer/accessibleinterfaces.h"
#include "viewer/tabs/tabstripaccessible.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

QString TabLabel(const QString &caption)
{
    QString label = caption;
    // Doubling each & keeps "R&D" from showing as R with an underlined D.
    label.replace(u'&', QLatin1String("&&"));
    return label;
}

TabStrip::TabStrip(QWidget *parent) : QTabBar(parent)
{
    // The base line is off because paintEvent draws the whole frame itself.
    setDrawBase(false);
    setExpanding(false);
    InstallAccessibleInterfaces();
    // m_current is read before it is overwritten, so CurrentChanged gets the tab that was current
    // before this change.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        TabStripAccessibility::CurrentChanged(this, m_current);
        m_current = index;
    });
}

void TabStrip::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // Resyncs m_current after the insert, so the next currentChanged reports the right previous
    // tab.
    m_current = currentIndex();
    TabStripAccessibility::TabsChanged(this);
    Q_EMIT tabsRebuilt();
}

void TabStrip::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    m_current = currentIndex();
    TabStripAccessibility::TabsChanged(this);
    Q_EMIT tabsRebuilt();
}

void TabStrip::paintEvent(QPaintEvent *event)
{
    {
        // The style painter ends with this block, before QTabBar paints the tabs over the frame.
        QStylePainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.shape = shape();
        // With no tabs the frame fills the whole height. Otherwise it starts at the tabs' bottom,
        // raised by the style's overlap so that tabs and frame join. E.g. tabs 24 high and an
        // overlap of 2 give a frame from y 22 down.
        const int tabsHeight = count() > 0 ? tabRect(0).height() : 0;
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        frame.rect = QRect(0, tabsHeight - overlap, width(), height() - tabsHeight + overlap);
        // Beside the tabs the window shows through, whatever colour the pane has.
        if (parentWidget() != nullptr) {
            painter.fillRect(QRect(0, 0, width(), frame.rect.top()),
                             parentWidget()->palette().window());
        }
        frame.tabBarSize = QSize(width(), tabsHeight);
        frame.tabBarRect = QRect(0, 0, width(), tabsHeight);
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    }
    QTabBar::paintEvent(event);
    if (hasFocus() && currentIndex() >= 0) {
        // The focused tab gets a solid frame of the text colour, whatever the style draws.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        // Inset 3 pixels on three sides and 4 on the right, then drawn twice one pixel apart,
        // which gives a frame two pixels wide.
        const QRect tab = tabRect(currentIndex()).adjusted(3, 3, -4, -3);
        painter.drawRect(tab);
        painter.drawRect(tab.adjusted(1, 1, -1, -1));
    }
}

void TabStrip::focusInEvent(QFocusEvent *event)
{
    QTabBar::focusInEvent(event);
    // Repaints so the focus frame appears or disappears at once.
    update();
}

void TabStrip::focusOutEvent(QFocusEvent *event)
{
    QTabBar::focusOutEvent(event);
    update();
}
