/*
 * Exposes each checkable menu action to assistive technology as a check box with its checked
 * state. Create picks the first menu among the action's associated objects and builds a
 * CheckableMenuItem over it and the action. The item registers a MenuAsParent in its constructor
 * and deletes it in its destructor; that parent forwards to the menu's own interface but answers
 * indexOfChild with the action's index in the menu. Both hold guarded pointers, so a destroyed
 * menu or action makes them report invalid or empty.
 */
#include "viewer/widgets/checkablemenuitem.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// The caption as read: without the mnemonic sign ("Pro&blems" reads "Problems"; "&&" is a
// literal "&").
QString Spoken(const QString &caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A trailing '&' has nothing after it and is kept: "A&&B" reads "A&B", "Save&" stays
        // "Save&".
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        spoken += caption[i];
    }
    return spoken;
}

// The menu as the check box's parent. The toolkit's menu finds the place of an item that
// is not a plain menu item at no index, and readers drop an object without a place as
// gone; this stand-in reads as the menu and places the item at its action's index.
class MenuAsParent : public QAccessibleInterface
{
public:
    explicit MenuAsParent(QMenu *menu) : m_menu(menu) {}

    // Valid only while the menu lives and the toolkit gives an interface for it.
    bool isValid() const override { return menu() != nullptr; }
    // No object: the toolkit keeps one interface per object, and that stays the menu's own.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return menu() ? menu()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return menu() ? menu()->parent() : nullptr; }
    QAccessibleInterface *child(int index) const override
    {
        return menu() ? menu()->child(index) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return menu() ? menu()->childAt(x, y) : nullptr;
    }
    int childCount() const override { return menu() ? menu()->childCount() : 0; }
    // The index among all the menu's actions; a child whose object is not an action gets -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *action = qobject_cast<QAction *>(child != nullptr ? child->object() : nullptr);
        return m_menu && action != nullptr ? int(m_menu->actions().indexOf(action)) : -1;
    }
    QString text(QAccessible::Text type) const override
    {
        return menu() ? menu()->text(type) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return menu() ? menu()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::PopupMenu; }
    QAccessible::State state() const override
    {
        return menu() ? menu()->state() : QAccessible::State();
    }

private:
    // Looked up on each call rather than kept, and null once the menu is destroyed.
    QAccessibleInterface *menu() const
    {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }

    QPointer<QMenu> m_menu;
};

class CheckableMenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The parent is registered with the toolkit, which hands back the Id kept in m_parent; the
    // destructor deletes that interface through the same Id.
    CheckableMenuItem(QMenu *menu, QAction *action)
        : m_menu(menu), m_action(action),
          m_parent(QAccessible::registerAccessibleInterface(new MenuAsParent(menu)))
    {
    }
    ~CheckableMenuItem() override { QAccessible::deleteAccessibleInterface(m_parent); }

    bool isValid() const override { return !m_menu.isNull() && !m_action.isNull(); }
    QObject *object() const override { return m_action.data(); }
    QWindow *window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::accessibleInterface(m_parent);
    }
    // A leaf: the item has no children.
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Name is the caption without mnemonic signs, Accelerator the shortcut in the platform's
    // notation; other text types are empty.
    QString text(QAccessible::Text type) const override
    {
        if (!isValid()) {
            return {};
        }
        switch (type) {
        case QAccessible::Name:
            return Spoken(m_action->text());
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        // actionGeometry is in the menu's coordinates; the top left is mapped to the screen and
        // the size kept.
        const QRect geometry = m_menu->actionGeometry(m_action);
        return {m_menu->mapToGlobal(geometry.topLeft()), geometry.size()};
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Invisible when the menu is closed or the action hidden; focused when it is the menu's
        // active action.
        state.invisible = !m_menu->isVisible() || !m_action->isVisible();
        state.disabled = !m_action->isEnabled();
        state.focusable = true;
        state.focused = m_menu->activeAction() == m_action;
        state.checkable = true;
        state.checked = m_action->isChecked();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    // Both names trigger the action, which flips the check of a checkable action; an invalid item
    // or a disabled action ignores them.
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && m_action->isEnabled() &&
            (name == pressAction() || name == toggleAction())) {
            m_action->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        // Only the press action has a key binding, and only when the action has a shortcut.
        if (!isValid() || name != pressAction() || m_action->shortcut().isEmpty()) {
            return {};
        }
        return {m_action->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
    QAccessible::Id m_parent;
};

} // namespace

namespace CheckableMenuItemAccessibility {

QAccessibleInterface *Create(QAction *action)
{
    // A null or non-checkable action, or one in no menu, gets nullptr and keeps the toolkit's
    // interface.
    if (action == nullptr || !action->isCheckable()) {
        return nullptr;
    }
    for (QObject *owner : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner)) {
            return new CheckableMenuItem(menu, action);
        }
    }
    return nullptr;
}

} // namespace CheckableMenuItemAccessibility
