#pragma once
// Arranging the list: the chosen sort (View > Sort by column..., a header's menu), row
// conditions (View > Filter rows..., "Filter this column..." on a header's menu, the chips
// above the list), hiding and moving columns (a header's menu, View > Columns..., dragging
// a header) and the frozen Name column (View > Freeze Name column, remembered in
// rowlns32.ini).
//
// Conditions, hidden columns and the column order are kept per section caption while the
// file stays open (SectionArrangement) and applied again after every listing, so that a
// reload, a tab change and a sort keep them; forget() drops them when another file is
// opened. The sort in force belongs to the list's model, as the header's does.
//
// The controller is a child of the window it is made for; it acts on the list, its model
// and the condition bar it is given and reaches the rest of the window only through Hooks.
// The questions are replaceable functions (tests answer them without a modal dialog). A
// wrong expression is refused with its message and changes nothing.

#include "engine/sortorder.h"
#include "viewer/arrange/arrangement.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class ConditionBar;
class FrozenColumn;
class QAction;
class QMenu;
class QPoint;
class QTableView;
class QWidget;
struct ColumnChoice;
namespace Engine {
class TableListModel;
}

class QHeaderView;

// The columns a list's header shows, in their visual order (what copying and exporting
// write).
std::vector<int> ShownColumns(const QHeaderView *header);

class ArrangeController : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The caption of the section on show ("" when none is listed).
        std::function<QString()> shownSection;
        // Sorts the list by keys as the window sorts (long lists off the window's thread),
        // then shows the list again.
        std::function<void(const std::vector<Engine::SortKeySpec> &keys)> sort;
        // The rows listed changed (conditions added or removed): the status follows.
        std::function<void()> rowsChanged;
        // The condition bar appeared or went: the layout runs again.
        std::function<void()> layout;
    };
    using AskSortKeys = std::function<std::optional<std::vector<Engine::SortKeySpec>>(
        QWidget *, const QStringList &, const std::vector<Engine::SortKeySpec> &)>;
    using AskConditions = std::function<std::optional<QString>(QWidget *, const QString &start,
                                                               const QString &error)>;
    using AskColumns = std::function<std::optional<ColumnChoice>(QWidget *, const QStringList &,
                                                                 const QStringList &)>;

    ArrangeController(QWidget *window, QMenu *viewMenu, QTableView *list,
                      Engine::TableListModel *model, ConditionBar *bar, Hooks hooks);
    ~ArrangeController() override;

    // After every listing of a section (load, reload, sort): its conditions, columns and
    // chips, and the frozen column.
    void apply();
    // Another file is opened: every section's arrangement is dropped.
    void forget();

    // The arrangement of the section on show.
    SectionArrangement current() const;
    // The columns shown, in their visual order (copy and export write these).
    std::vector<int> shownColumns() const;
    bool barShown() const;

    // The commands.
    void sortByDialog();
    void filterRows(int column = -1); // column: the header whose menu asked (-1: none)
    // Adds the conditions of expression to the section on show; the error message when it
    // is refused ("" when added).
    QString addConditions(const QString &expression);
    void removeCondition(int index);
    void clearConditions();
    void hideColumn(int logical);
    void chooseColumns();
    void setFrozen(bool frozen);
    bool frozen() const;
    // The menu of a column's header, at pos (global); extension adds other features' items.
    void showHeaderMenu(const QPoint &pos, int logical);
    void setHeaderMenuExtension(std::function<void(QMenu &, int logical)> extension)
    {
        m_extension = std::move(extension);
    }
    // Fills menu with the header's arranging items for column logical.
    void fillHeaderMenu(QMenu &menu, int logical);

    void setAskSortKeys(AskSortKeys ask) { m_askSort = std::move(ask); }
    void setAskConditions(AskConditions ask) { m_askConditions = std::move(ask); }
    void setAskColumns(AskColumns ask) { m_askColumns = std::move(ask); }

    QAction *filterAction() const { return m_filter; }
    QAction *clearFilterAction() const { return m_clearFilter; }
    QAction *columnsAction() const { return m_columns; }
    QAction *freezeAction() const { return m_freeze; }
    FrozenColumn *frozenColumn() const { return m_frozen; }

private:
    SectionArrangement &section();
    QStringList titles() const;
    void applyColumns();
    void applyConditions();
    void recordOrder();

    QWidget *m_window;
    QTableView *m_list;
    Engine::TableListModel *m_model;
    ConditionBar *m_bar;
    Hooks m_hooks;
    FrozenColumn *m_frozen;
    std::map<QString, SectionArrangement> m_sections;
    AskSortKeys m_askSort;
    AskConditions m_askConditions;
    AskColumns m_askColumns;
    std::function<void(QMenu &, int)> m_extension;
    QAction *m_filter = nullptr;
    QAction *m_clearFilter = nullptr;
    QAction *m_columns = nullptr;
    QAction *m_freeze = nullptr;
    bool m_applying = false;
};
