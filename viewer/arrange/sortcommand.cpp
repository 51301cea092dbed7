/*
 * Sorts the list from the keyboard. Both ways end by emitting the header's sectionClicked for a
 * logical column, the signal a mouse click gives, so whatever sorts on that signal does the
 * sorting. run() gets the column from a question (a replaceable function, or the input dialog in
 * AskWithDialog). The event filter on the header tracks the focused column in m_focused, moves it
 * with the arrow, Home and End keys, clicks it with Space or Enter, and paints a frame over it on
 * the header's viewport. focusColumn keeps the header's accessible name in step. A zero-delay
 * reaction to sectionClicked announces the new order.
 */
#include "viewer/arrange/sortcommand.h"

#include "viewer/announcer.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QTimer>

namespace {

// Returns the chosen title's position in titles, or nullopt when the dialog is cancelled or the
// text is not found among the titles.
std::optional<int> AskWithDialog(QWidget *parent, const QStringList &titles, int current)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SortByColumnDialog"));
    dialog.setWindowTitle(QStringLiteral("Sort by column"));
    dialog.setLabelText(QStringLiteral("&Column:"));
    dialog.setComboBoxItems(titles);
    dialog.setComboBoxEditable(false);
    // An out-of-range current gives QStringList::value's default, so no title is preselected.
    dialog.setTextValue(titles.value(current));
    // Readers name a combo box by its label; the column chosen is told with it and on
    // every change.
    if (auto *box = dialog.findChild<QComboBox *>()) {
        const auto name = [box] {
            box->setAccessibleName(QStringLiteral("Column: %1").arg(box->currentText()));
        };
        name();
        // Readers name the box by its label when the dialog opens: the column is told after.
        QTimer::singleShot(0, box, [box] { Announce(box, box->currentText()); });
        QObject::connect(box, &QComboBox::currentTextChanged, box,
                         [box, name](const QString &text) {
                             name();
                             // Changes are spoken only while the box has the focus.
                             if (box->hasFocus()) {
                                 Announce(box, text);
                             }
                         });
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const int chosen = int(titles.indexOf(dialog.textValue()));
    return chosen >= 0 ? std::optional<int>(chosen) : std::nullopt;
}

// Trimmed header text; both the dialog's list and the announcements use it.
QString Title(const QHeaderView *header, int logical)
{
    return header->model()->headerData(logical, Qt::Horizontal).toString().trimmed();
}

} // namespace

// As a child of the menu, the command is deleted with it.
SortCommand::SortCommand(QMenu *menu, QTableView *list) : QObject(menu), m_list(list)
{
    setObjectName(QStringLiteral("SortCommand"));
    m_action = menu->addAction(QStringLiteral("&Sort by column..."));
    m_action->setObjectName(QStringLiteral("MenuViewSortByColumn"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_action, &QAction::triggered, this, &SortCommand::run);
    // Offered while a section's records are listed.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { m_action->setEnabled(header() != nullptr && !m_list->isHidden()); });

    QHeaderView *head = list->horizontalHeader();
    // TabFocus puts the header in the Tab chain without a mouse click giving it the focus.
    head->setFocusPolicy(Qt::TabFocus);
    head->setAccessibleName(QStringLiteral("Column headers"));
    head->setAccessibleDescription(
        QStringLiteral("Left and Right choose a column, Space or Enter sorts the rows by it"));
    // Two filters are needed: focus and key events reach the header itself, but QHeaderView paints
    // in its viewport.
    head->installEventFilter(this);
    head->viewport()->installEventFilter(this);
    // The new order is told once the list has sorted (the window sorts on the same signal).
    connect(head, &QHeaderView::sectionClicked, this, [this](int logical) {
        // The zero timer lets the handler that sorts on the same signal run first. If the column
        // is gone or no sort indicator is shown, nothing is said.
        QTimer::singleShot(0, this, [this, logical] {
            QHeaderView *sorted = header();
            if (sorted == nullptr || logical >= sorted->count() ||
                !sorted->isSortIndicatorShown()) {
                return;
            }
            if (sorted->hasFocus() && m_focused >= 0) {
                focusColumn(m_focused); // named again, with its sort state
            }
            Announce(m_list, QStringLiteral("Sorted by %1").arg(Title(sorted, logical)));
        });
    });
    // After the list in the keyboard order.
    QWidget::setTabOrder(list, head);
}

QHeaderView *SortCommand::header() const
{
    QHeaderView *head = m_list->horizontalHeader();
    // Null stands for "no columns" (no model, or no sections); each caller then does nothing.
    return head->model() != nullptr && head->count() > 0 ? head : nullptr;
}

void SortCommand::run()
{
    QHeaderView *head = header();
    if (head == nullptr || m_list->isHidden()) {
        return;
    }
    // Only with no question set does the window's own sort dialog replace the column question.
    if (!m_ask && m_choose) {
        m_choose();
        return;
    }
    QStringList titles;
    // Titles are listed in visual order, so the dialog matches the screen after columns were
    // moved; the answer is therefore a visual index, turned back into a logical one before the
    // click.
    for (int visual = 0; visual < head->count(); ++visual) {
        titles.append(Title(head, head->logicalIndex(visual)));
    }
    const QModelIndex current = m_list->currentIndex();
    // The preselection is the sorted column if there is one, else the current cell's column, else
    // column 0. For example, sorting by logical 3 shown at visual 1 preselects 1; max(0, …) covers
    // visualIndex's -1.
    int preselected = head->visualIndex(current.isValid() ? current.column() : 0);
    if (head->isSortIndicatorShown()) {
        preselected = head->visualIndex(head->sortIndicatorSection());
    }
    const std::optional<int> chosen =
        (m_ask ? m_ask : AskWithDialog)(m_list->window(), titles, std::max(0, preselected));
    // The dialog took the focus, so it goes back to the list whether or not a column was chosen.
    m_list->setFocus(Qt::OtherFocusReason);
    // A replaced question may return any number, so the answer is range-checked against the
    // header.
    if (!chosen || *chosen < 0 || *chosen >= head->count()) {
        return;
    }
    // The emitted signal is the same one a mouse click gives, so the sort takes the same path.
    Q_EMIT head->sectionClicked(head->logicalIndex(*chosen));
}

void SortCommand::focusColumn(int logical)
{
    QHeaderView *head = header();
    if (head == nullptr) {
        return;
    }
    // Only a change of column is announced; calling again for the same column, as after a sort,
    // updates the name silently.
    const bool moved = m_focused != logical;
    m_focused = logical;
    // The viewport is repainted so the focus frame moves to the new column.
    head->viewport()->update();
    // Readers hear the column as the header's name when the header gets the focus; a move
    // between columns and a new sort are told to them.
    QString spoken = Title(head, logical);
    if (head->isSortIndicatorShown() && head->sortIndicatorSection() == logical) {
        spoken += QStringLiteral(", sorted ascending");
    }
    head->setAccessibleName(QStringLiteral("Column header %1").arg(spoken));
    if (moved && head->hasFocus()) {
        Announce(head, spoken);
    }
}

bool SortCommand::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *head = m_list->horizontalHeader();
    if (watched == head && event->type() == QEvent::FocusIn) {
        if (header() != nullptr) {
            // On focus-in the last focused column is kept if it is still in the header
            // (visualIndex ≥ 0); otherwise the first visual column is taken.
            const int visual = m_focused >= 0 ? head->visualIndex(m_focused) : -1;
            focusColumn(head->logicalIndex(visual >= 0 ? visual : 0));
        }
    } else if (watched == head && event->type() == QEvent::FocusOut) {
        // The repaint drops the frame, which is drawn only while the header has the focus.
        head->viewport()->update();
    } else if (watched == head && event->type() == QEvent::KeyPress && header() != nullptr) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        // The menu key is checked before the modifier test, because Shift+F10 carries a modifier.
        if (menuKey && m_menu) {
            const int visual =
                std::clamp(head->visualIndex(std::max(0, m_focused)), 0, head->count() - 1);
            m_menu(head->logicalIndex(visual));
            return true;
        }
        // Keys with any modifier but the keypad one go on to the header unhandled; Ctrl+Left, for
        // example, is not taken here.
        if (key->modifiers() & ~Qt::KeypadModifier) {
            return false;
        }
        const int last = head->count() - 1;
        // m_focused may be -1 or beyond a shrunk header, so the start is clamped: -1 starts from
        // visualIndex(0), and 7 with 5 columns gives 4.
        int visual = std::clamp(head->visualIndex(std::max(0, m_focused)), 0, last);
        switch (key->key()) {
        case Qt::Key_Left:
            // Moves stop at the ends: with 5 columns, Right at visual 4 stays at 4 and Left at 0
            // stays at 0.
            visual = std::max(0, visual - 1);
            break;
        case Qt::Key_Right:
            visual = std::min(last, visual + 1);
            break;
        case Qt::Key_Home:
            visual = 0;
            break;
        case Qt::Key_End:
            visual = last;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT head->sectionClicked(head->logicalIndex(visual));
            // The key is consumed, so the header does not act on it as well.
            return true;
        default:
            return false;
        }
        focusColumn(head->logicalIndex(visual));
        return true;
    } else if (watched == head->viewport() && event->type() == QEvent::Paint && head->hasFocus() &&
               header() != nullptr && m_focused >= 0 && m_focused < head->count()) {
        // The header paints itself first; the focus frame goes on top of the column.
        head->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(head->viewport(), event);
        head->viewport()->installEventFilter(this);
        QPainter painter(head->viewport());
        // sectionViewportPosition allows for horizontal scrolling; the rectangle is inset by 1
        // pixel so the 2-pixel pen stays inside the section.
        const int x = head->sectionViewportPosition(m_focused);
        const QRect section(x, 0, head->sectionSize(m_focused), head->viewport()->height());
        painter.setPen(QPen(head->palette().color(QPalette::WindowText), 2));
        painter.drawRect(section.adjusted(1, 1, -1, -1));
        // The paint event has already been delivered, so it is not passed on again.
        return true;
    }
    return false;
}
