#pragma once
// What a screen reader reads of a checkable item of a drop-down menu (View > Problems, Show
// only differences): a check box in the menu, checked or not, so that readers say "checked"
// or "not checked" with its name. The toolkit's own menu items leave the state out, and its
// bridge to the desktop has no check-menu-item role and drops the checkable state of a
// plain menu item, so the item is exposed as a check box. Items that are not checkable, or
// not in a menu, keep the toolkit's interface.

class QAccessibleInterface;
class QAction;

namespace CheckableMenuItemAccessibility {

// The interface for action when it is checkable and shown in a menu, else nullptr (used by
// the window's accessibility factory, which registers and owns what it returns).
QAccessibleInterface *Create(QAction *action);

} // namespace CheckableMenuItemAccessibility
