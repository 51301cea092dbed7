#include "vexa32/gui/windowposition.h"

#include "vexa32/gui/screen.h"
#include "vexa32/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <stdexcept>
#include <utility>

namespace Vexa32 {

namespace {

// What the window manager sends and what is taken from it: QT_LOGGING_RULES=
// "rowlens.windowposition.debug=true" shows it.
Q_LOGGING_CATEGORY(lcPlacement, "rowlens.windowposition", QtWarningMsg)

// Frame size around the client area: known once the window manager has framed the window.
QMargins FrameMargins(const QWidget *widget)
{
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

bool IsNormal(const QWidget *widget)
{
    return (widget->windowState() &
            (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

// How long a shown window waits for a frame before it counts as having none.
constexpr int FrameWaitMs = 300;
// How long the normal state must hold after a move or resize before its geometry counts
// as the normal rectangle (a window manager's state change follows its geometry at once).
constexpr int StateSettleMs = 200;

// The frame a window is expected to get before the window manager has framed it: the
// frame of another framed window of the program, else a title bar of the style's height.
QMargins ExpectedFrame(const QWidget *window)
{
    if (window->isVisible() && window->frameGeometry() != window->geometry()) {
        return FrameMargins(window);
    }
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !other->isMinimized() &&
            other->frameGeometry() != other->geometry()) {
            return FrameMargins(other);
        }
    }
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {0, qMax(title, 0), 0, 0};
}

} // namespace

// The normal outer rectangle of one top-level window, kept as a child of the window.
// It follows the window's moves and sizes while the window is shown in the normal state
// with a known frame, and it holds a restored rectangle until the frame is known.
class WindowPlacement : public QObject
{
public:
    explicit WindowPlacement(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("WindowPlacement"));
        window->installEventFilter(this);
        m_settled.setSingleShot(true);
        m_settled.setInterval(StateSettleMs);
        connect(&m_settled, &QTimer::timeout, this, [this] { takeGeometry(); });
    }

    static WindowPlacement *Of(QWidget *window)
    {
        for (QObject *child : window->children()) {
            if (auto *placement = dynamic_cast<WindowPlacement *>(child)) {
                return placement;
            }
        }
        return nullptr;
    }

    bool known() const { return m_known; }
    QRect outer() const { return m_outer; }

    // A rectangle set by a restore step; pendingWidth and pendingHeight say which sizes
    // are outer sizes still to be split into frame and client area.
    void set(const QRect &outer, bool pendingWidth, bool pendingHeight)
    {
        m_outer = outer;
        m_known = true;
        m_pendingWidth = pendingWidth;
        m_pendingHeight = pendingHeight;
        m_centring = false;
    }
    bool pendingWidth() const { return m_pendingWidth; }
    bool pendingHeight() const { return m_pendingHeight; }

    // The window was centred with an estimated frame: centred again by the real one.
    void setCentring() { m_centring = true; }
    // The record asked for the minimised state.
    void setRestoredMinimised(bool minimised) { m_restoredMinimised = minimised; }
    // On Wayland: a window restored minimised and never active since is still minimised.
    bool stillMinimised() const { return m_restoredMinimised && !m_active; }

    // The window's frame, when it is shown, framed and normal.
    bool frameKnown() const
    {
        return m_window->isVisible() && m_window->frameGeometry() != m_window->geometry();
    }

    // What the window shows now counts, when the window manager reports the normal state:
    // the last moves and sizes need not wait any longer (the window is closing).
    void takeGeometryNow()
    {
        if (!pending() && m_settled.isActive()) {
            m_settled.stop();
            takeGeometry();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)) {
            qCDebug(lcPlacement) << type << m_window->windowState() << m_window->frameGeometry()
                                 << "kept" << m_outer;
        }
        if (watched == m_window) {
            if (type == QEvent::Show) {
                watchHandle();
                pinMinimumSize();
            } else if (type == QEvent::Move || type == QEvent::Resize) {
                if (pending()) {
                    if (frameKnown()) {
                        settle();
                    }
                } else {
                    takeGeometryLater();
                }
            } else if (type == QEvent::WindowStateChange) {
                if (!IsNormal(m_window)) {
                    // Geometry that came just before the change belongs to the new state.
                    m_settled.stop();
                } else if (pending()) {
                    // The frame of the normal state is known with the geometry that follows
                    // the change; a window manager that sends none leaves the frame as it is.
                    settleLater();
                } else {
                    takeGeometryLater();
                }
            } else if (type == QEvent::ActivationChange && m_window->isActiveWindow()) {
                m_active = true;
            }
        } else if (watched == m_handle && type == QEvent::Expose && m_handle->isExposed()) {
            if (pending()) {
                if (frameKnown()) {
                    settle();
                } else {
                    // No frame yet: without a window manager there will be none.
                    settleLater();
                }
            } else if (!m_fitted) {
                takeGeometryLater();
            }
        }
        return false;
    }

private:
    bool pending() const { return m_known && (m_pendingWidth || m_pendingHeight); }
    bool showsNormal() const { return m_window->isVisible() && IsNormal(m_window); }

    void settleLater()
    {
        QTimer::singleShot(FrameWaitMs, this, [this] {
            if (pending()) {
                settle();
            }
        });
    }

    void takeGeometryLater()
    {
        if (showsNormal()) {
            m_settled.start();
        }
    }

    // The toolkit tells the window manager the window's size hints again whenever its
    // minimum size changes, and with them its current geometry as the size the user asked
    // for. A minimum that changes with the state (a size grip hidden while maximised) then
    // makes a window manager take the maximised size as the normal one. The minimum the
    // window has when it is first shown is kept from then on.
    void pinMinimumSize()
    {
        if (!std::exchange(m_minimumPinned, true)) {
            // Set as the window's own minimum (an unchanged value would not count as one),
            // which the layout then leaves alone.
            // A smaller value first, which never resizes the window.
            const QSize minimum = m_window->minimumSize();
            m_window->setMinimumSize((minimum - QSize(1, 1)).expandedTo(QSize(0, 0)));
            m_window->setMinimumSize(minimum);
        }
    }

    void watchHandle()
    {
        QWindow *handle = m_window->windowHandle();
        if (handle != nullptr && handle != m_handle) {
            if (m_handle) {
                m_handle->removeEventFilter(this);
            }
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }

    // Moves the frame's corner to corner where windows can be placed.
    void moveFrame(const QPoint &corner)
    {
        if (WindowPlacesKnown() && m_window->frameGeometry().topLeft() != corner) {
            m_window->move(corner);
        }
    }

    // The frame is known (or there is none): the client area takes the outer size less
    // the frame, and the frame's corner goes where the rectangle says.
    void settle()
    {
        if (!showsNormal()) {
            return;
        }
        const QMargins frame = FrameMargins(m_window);
        QSize client = m_window->size();
        if (m_pendingWidth) {
            client.setWidth(qMax(m_outer.width() - frame.left() - frame.right(), 0));
        }
        if (m_pendingHeight) {
            client.setHeight(qMax(m_outer.height() - frame.top() - frame.bottom(), 0));
        }
        QRect wanted(m_outer.topLeft(), QSize(client.width() + frame.left() + frame.right(),
                                              client.height() + frame.top() + frame.bottom()));
        m_pendingWidth = m_pendingHeight = false;
        if (frameKnown()) {
            m_fitted = true;
            wanted = fitted(wanted, frame);
            client = wanted.size().shrunkBy(frame);
        }
        m_outer = wanted;
        if (client != m_window->size()) {
            m_window->resize(client);
        }
        moveFrame(wanted.topLeft());
        // A window manager may refuse the size (a minimum size): keep what it gave.
        if (m_window->frameGeometry().size() != wanted.size()) {
            m_outer.setSize(m_window->frameGeometry().size());
        }
    }

    // The rectangle the window may take on the screens with its real frame; centred anew
    // when it was centred by an estimated frame and is still where that put it.
    QRect fitted(const QRect &outer, const QMargins &frame)
    {
        const QList<QRect> areas = AvailableAreas();
        if (areas.isEmpty()) {
            return outer;
        }
        if (std::exchange(m_centring, false) && outer.topLeft() == m_outer.topLeft()) {
            return CentredOn(outer.size(), areas.front());
        }
        if (!WindowPlacesKnown()) {
            // Only the size can be kept to the screen.
            return {outer.topLeft(), outer.size().boundedTo(areas.front().size())};
        }
        return FitOnScreens(outer, areas, frame.top());
    }

    // Moves and sizes made by the user or the window manager while the window manager
    // reports the normal state.
    void takeGeometry()
    {
        if (!showsNormal() || !frameKnown() || pending()) {
            return;
        }
        const QMargins frame = FrameMargins(m_window);
        QRect outer = m_window->frameGeometry();
        if (!WindowPlacesKnown()) {
            // Every window stands at 0,0 there: the place stays what it was.
            outer.moveTopLeft(m_known ? m_outer.topLeft() : QPoint());
        }
        if (!std::exchange(m_fitted, true)) {
            const QRect wanted = fitted(outer, frame);
            if (wanted != outer) {
                m_window->resize(wanted.size().shrunkBy(frame));
                moveFrame(wanted.topLeft());
                outer = wanted;
            }
        }
        qCDebug(lcPlacement) << "taken" << outer;
        m_outer = outer;
        m_known = true;
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QTimer m_settled;
    QRect m_outer;
    bool m_known = false;
    bool m_pendingWidth = false;
    bool m_pendingHeight = false;
    bool m_centring = false;
    bool m_fitted = false; // fitted to the screens with the real frame
    bool m_minimumPinned = false;
    bool m_restoredMinimised = false;
    bool m_active = false;
};

WidgetWindow::WidgetWindow(QWidget *widget) : m_widget(widget)
{
    m_placement = WindowPlacement::Of(widget);
    if (m_placement == nullptr && widget->isWindow()) {
        m_placement = new WindowPlacement(widget);
    }
}

QRect WidgetWindow::outerRect() const
{
    if (m_placement != nullptr && m_placement->known()) {
        return m_placement->outer();
    }
    if (!IsNormal(m_widget)) {
        const QRect normal = m_widget->normalGeometry();
        if (normal.isValid()) {
            return normal.marginsAdded(FrameMargins(m_widget));
        }
    }
    return m_widget->frameGeometry();
}

int WidgetWindow::windowState() const
{
    const Qt::WindowStates states = m_widget->windowState();
    if (states & Qt::WindowMinimized) {
        return 1;
    }
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return 2;
    }
    // A compositor that does not tell the minimised state reports a minimised window as
    // normal.
    if (!WindowPlacesKnown() && m_placement != nullptr && m_placement->stillMinimised()) {
        return 1;
    }
    return 0;
}

void WidgetWindow::setWindowState(int state)
{
    if (state < 0 || state > 2) {
        throw std::invalid_argument("window state");
    }
    // The normal rectangle is taken before the state changes: a window manager applies the
    // change later than it is asked to, and a maximised frame differs from the normal one.
    if (m_placement != nullptr && !m_placement->known()) {
        const QRect outer = outerRect();
        m_placement->set(outer, false, false);
    }
    switch (state) {
    case 0:
        m_widget->setWindowState(
            m_widget->windowState() &
            ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        break;
    case 1:
        m_widget->setWindowState((m_widget->windowState() & ~Qt::WindowFullScreen) |
                                 Qt::WindowMinimized);
        break;
    default:
        m_widget->setWindowState(Qt::WindowMaximized);
        break;
    }
}

double WidgetWindow::left() const
{
    return PixelsToTwipsX(outerRect().x());
}

double WidgetWindow::top() const
{
    return PixelsToTwipsY(outerRect().y());
}

double WidgetWindow::width() const
{
    return PixelsToTwipsX(outerRect().width());
}

double WidgetWindow::height() const
{
    return PixelsToTwipsY(outerRect().height());
}

void WidgetWindow::setOuterPosition(const QRect &outer)
{
    // move() places a window's frame, also before the window manager has framed it. Where
    // windows cannot be placed the position is only kept.
    if (WindowPlacesKnown()) {
        m_widget->move(outer.topLeft());
    }
    if (m_placement != nullptr) {
        m_placement->set(outer, m_placement->pendingWidth(), m_placement->pendingHeight());
    }
}

void WidgetWindow::setLeft(double twips)
{
    QRect outer = outerRect();
    outer.moveLeft(TwipsToPixelsX(twips));
    setOuterPosition(outer);
}

void WidgetWindow::setTop(double twips)
{
    QRect outer = outerRect();
    outer.moveTop(TwipsToPixelsY(twips));
    setOuterPosition(outer);
}

void WidgetWindow::setWidth(double twips)
{
    if (twips < 0) {
        throw std::invalid_argument("negative width");
    }
    QRect outer = outerRect();
    outer.setWidth(TwipsToPixelsX(twips));
    const bool framed = m_placement == nullptr || m_placement->frameKnown();
    const QMargins frame = FrameMargins(m_widget);
    const int client = outer.width() - (framed ? frame.left() + frame.right() : 0);
    m_widget->resize(qMax(client, 0), m_widget->height());
    if (m_placement != nullptr) {
        m_placement->set(outer, !framed, m_placement->pendingHeight());
    }
}

void WidgetWindow::setHeight(double twips)
{
    if (twips < 0) {
        throw std::invalid_argument("negative height");
    }
    QRect outer = outerRect();
    outer.setHeight(TwipsToPixelsY(twips));
    const bool framed = m_placement == nullptr || m_placement->frameKnown();
    const QMargins frame = FrameMargins(m_widget);
    const int client = outer.height() - (framed ? frame.top() + frame.bottom() : 0);
    m_widget->resize(m_widget->width(), qMax(client, 0));
    if (m_placement != nullptr) {
        m_placement->set(outer, m_placement->pendingWidth(), !framed);
    }
}

void WidgetWindow::keepReachable()
{
    const QList<QRect> areas = AvailableAreas();
    if (areas.isEmpty()) {
        return;
    }
    const QRect outer = outerRect();
    QRect wanted;
    if (WindowPlacesKnown()) {
        wanted = FitOnScreens(outer, areas, ExpectedFrame(m_widget).top());
    } else {
        // The stored place is kept as it is; only the size is kept to the screen.
        wanted = QRect(outer.topLeft(), outer.size().boundedTo(areas.front().size()));
    }
    if (wanted.topLeft() != outer.topLeft()) {
        setOuterPosition(QRect(wanted.topLeft(), outer.size()));
    }
    if (wanted.width() != outer.width()) {
        setWidth(PixelsToTwipsX(wanted.width()));
    }
    if (wanted.height() != outer.height()) {
        setHeight(PixelsToTwipsY(wanted.height()));
    }
}

double WidgetWindow::screenWidth() const
{
    return PrimaryScreenTwips().width();
}

double WidgetWindow::screenHeight() const
{
    return PrimaryScreenTwips().height();
}

void SaveWindowPosition(QWidget *window, const QString &key)
{
    if (window == nullptr) {
        return;
    }
    WidgetWindow adapter(window);
    if (WindowPlacement *placement = WindowPlacement::Of(window)) {
        placement->takeGeometryNow();
    }
    SaveWindowPosition(adapter, key);
}

void RestoreWindowPosition(QWidget *window, const QString &key)
{
    if (window == nullptr) {
        return;
    }
    // The window is not created here: a window created before it is shown would be placed
    // by its client area instead of its frame.
    WidgetWindow adapter(window);
    RestoreWindowPosition(adapter, key);
    if (WindowPlacement *placement = WindowPlacement::Of(window)) {
        placement->setRestoredMinimised(adapter.windowState() == 1);
    }
}

namespace {

// The window's record as it stands: every step reads, none changes the window.
class StandingWindow : public PositionedWindow
{
public:
    explicit StandingWindow(WidgetWindow &window) : m_window(window) {}
    int windowState() const override { return m_window.windowState(); }
    void setWindowState(int) override {}
    double left() const override { return m_window.left(); }
    double top() const override { return m_window.top(); }
    double width() const override { return m_window.width(); }
    double height() const override { return m_window.height(); }
    void setLeft(double) override {}
    void setTop(double) override {}
    void setWidth(double) override {}
    void setHeight(double) override {}
    double screenWidth() const override { return m_window.screenWidth(); }
    double screenHeight() const override { return m_window.screenHeight(); }

private:
    WidgetWindow &m_window;
};

} // namespace

void SaveWindowPositionAsItStands(QWidget *window, const QString &key)
{
    if (window == nullptr) {
        return;
    }
    WidgetWindow adapter(window);
    StandingWindow standing(adapter);
    SaveWindowPosition(standing, key);
}

void CentreWindow(QWidget *window)
{
    const QList<QRect> areas = AvailableAreas();
    if (window == nullptr || areas.isEmpty()) {
        return;
    }
    WindowPlacement *placement = WindowPlacement::Of(window);
    if (placement == nullptr) {
        placement = new WindowPlacement(window);
    }
    const QMargins frame = ExpectedFrame(window);
    const QRect outer = CentredOn(window->size().grownBy(frame), areas.front());
    window->resize(outer.size().shrunkBy(frame));
    if (WindowPlacesKnown()) {
        window->move(outer.topLeft());
    }
    placement->set(outer, false, false);
    placement->setCentring();
}

} // namespace Vexa32
