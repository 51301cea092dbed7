#include "viewer/announcer.h"

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// How long an announcement stays on the bus for a reader that asks about it late.
constexpr int KeptMs = 20000;

// One message: a childless notification under the window. Each message gets a new object,
// so that no reader answers from what it remembers of an earlier one.
class Announcement : public QAccessibleInterface
{
public:
    Announcement(QWidget *window, QString text) : m_window(window), m_text(std::move(text)) {}

    bool isValid() const override { return !m_window.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? m_text : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<QWidget> m_window;
    QString m_text;
};

} // namespace

void Announce(QWidget *window, const QString &text)
{
    if (window == nullptr || text.isEmpty() || !QAccessible::isActive()) {
        return;
    }
    window = window->window();
    auto *announcement = new Announcement(window, text);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(announcement);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QTimer::singleShot(KeptMs, [id] { QAccessible::deleteAccessibleInterface(id); });
}
