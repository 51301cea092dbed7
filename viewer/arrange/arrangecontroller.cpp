/*
 * Adds the row-filter, column and freeze entries to the View menu and a context menu to the list's
 * header. It keeps one arrangement per shown section in m_sections, keyed by the caption the
 * shownSection hook returns; an arrangement holds the row conditions, the column order by title
 * and the hidden titles. User actions edit the entry through section(). applyConditions and
 * applyColumns then push the shown section's entry onto the model, the condition bar and the
 * header, and apply() runs both. Sorting, relayout and row-change notices go out through the
 * hooks.
 */
#include "viewer/arrange/arrangecontroller.h"

#include "engine/tablemodel.h"
#include "vexa32/settings.h"
#include "viewer/arrange/arrangedialogs.h"
#include "viewer/arrange/conditionbar.h"
#include "viewer/arrange/frozencolumn.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using Engine::RowCondition;
using Engine::SortKeySpec;

ArrangeController::ArrangeController(QWidget *window, QMenu *viewMenu, QTableView *list,
                                     Engine::TableListModel *model, ConditionBar *bar, Hooks hooks)
    : QObject(window), m_window(window), m_list(list), m_model(model), m_bar(bar),
      m_hooks(std::move(hooks)), m_frozen(new FrozenColumn(list)), m_askSort(::AskSortKeys),
      m_askConditions(::AskConditions), m_askColumns(::AskColumns)
{
    setObjectName(QStringLiteral("ArrangeController"));
    m_filter = viewMenu->addAction(QStringLiteral("&Filter rows..."));
    m_filter->setObjectName(QStringLiteral("MenuViewFilterRows"));
    m_filter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(m_filter, &QAction::triggered, this, [this] { filterRows(); });
    m_clearFilter = viewMenu->addAction(QStringLiteral("&Remove row conditions"));
    m_clearFilter->setObjectName(QStringLiteral("MenuViewClearConditions"));
    connect(m_clearFilter, &QAction::triggered, this, &ArrangeController::clearConditions);
    m_columns = viewMenu->addAction(QStringLiteral("C&olumns..."));
    m_columns->setObjectName(QStringLiteral("MenuViewColumns"));
    connect(m_columns, &QAction::triggered, this, &ArrangeController::chooseColumns);
    m_freeze = viewMenu->addAction(QStringLiteral("Free&ze Name column"));
    m_freeze->setObjectName(QStringLiteral("MenuViewFreezeName"));
    m_freeze->setCheckable(true);
    // The checked state is restored before toggled is connected, so loading it from the profile
    // neither writes it back nor runs setFrozen; the constructor's last step applies it instead.
    m_freeze->setChecked(Vexa32::Settings::FreezeNameColumn().readFlag().value_or(false));
    connect(m_freeze, &QAction::toggled, this, &ArrangeController::setFrozen);
    // Enabled states are worked out each time the menu opens. Filtering and choosing columns need
    // a shown list with columns, and removing conditions also needs at least one condition in the
    // model.
    connect(viewMenu, &QMenu::aboutToShow, this, [this] {
        const bool listed = !m_list->isHidden() && m_model->columnCount() > 0;
        m_filter->setEnabled(listed);
        m_columns->setEnabled(listed);
        m_clearFilter->setEnabled(listed && !m_model->conditions().empty());
    });

    QHeaderView *header = list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](QPoint at) {
        // logicalIndexAt is -1 past the last section, where no menu opens.
        const int logical = header->logicalIndexAt(at);
        if (logical >= 0)
            showHeaderMenu(header->mapToGlobal(at), logical);
    });
    // Moves made by applyColumns itself set m_applying, so only the user's drags are recorded.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_applying)
            recordOrder();
    });
    connect(bar, &ConditionBar::removeRequested, this, &ArrangeController::removeCondition);
    m_frozen->setFrozen(m_freeze->isChecked());
}

ArrangeController::~ArrangeController() = default;

SectionArrangement &ArrangeController::section()
{
    // operator[] creates an empty arrangement for a caption not seen yet, so editors can change it
    // in place; without a shownSection hook every listing shares the entry under the empty
    // caption.
    return m_sections[m_hooks.shownSection ? m_hooks.shownSection() : QString()];
}

SectionArrangement ArrangeController::current() const
{
    // Unlike section(), this looks up without inserting and returns a copy.
    const auto found = m_sections.find(m_hooks.shownSection ? m_hooks.shownSection() : QString());
    return found == m_sections.end() ? SectionArrangement{} : found->second;
}

QStringList ArrangeController::titles() const
{
    QStringList titles;
    const Engine::Listing &listing = m_model->listing();
    for (int column = 0; column < listing.columnCount(); ++column)
        titles.append(listing.column(column).title);
    return titles;
}

std::vector<int> ShownColumns(const QHeaderView *header)
{
    // The header knows the order the user dragged the columns into.
    std::vector<int> shown;
    // Walks the visual places in turn, maps each to its logical column and skips hidden ones. For
    // example, with three columns, logical 1 dragged first and 2 hidden, the result is 1, 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical))
            shown.push_back(logical);
    }
    return shown;
}

std::vector<int> ArrangeController::shownColumns() const
{
    return ShownColumns(m_list->horizontalHeader());
}

bool ArrangeController::barShown() const
{
    return !m_bar->isHidden();
}

void ArrangeController::apply()
{
    applyConditions();
    applyColumns();
    m_frozen->update();
}

void ArrangeController::forget()
{
    m_sections.clear();
    // Only the model is cleared here; the bar and the header change at the next apply().
    m_model->setConditions({});
}

void ArrangeController::applyConditions()
{
    const QString caption = m_hooks.shownSection ? m_hooks.shownSection() : QString();
    const auto found = m_sections.find(caption);
    std::vector<RowCondition> conditions;
    if (found != m_sections.end())
        conditions = found->second.conditions;
    m_model->setConditions(conditions);
    const bool wasShown = !m_bar->isHidden();
    std::vector<bool> missing;
    // One flag per condition, true when ConditionColumns finds no column for it (a negative
    // index).
    for (const int column : Engine::ConditionColumns(m_model->listing(), conditions))
        missing.push_back(column < 0);
    m_bar->setConditions(conditions, missing);
    m_bar->setCounts(m_model->rowCount(), m_model->totalRowCount());
    m_bar->setVisible(!conditions.empty());
    // The layout hook runs only when the bar's visibility flips, since only that changes the room
    // left for the list.
    if (wasShown != !m_bar->isHidden() && m_hooks.layout)
        m_hooks.layout();
}

void ArrangeController::applyColumns()
{
    QHeaderView *header = m_list->horizontalHeader();
    const QStringList names = titles();
    const SectionArrangement arrangement = current();
    // std::exchange keeps the previous flag, so a nested call restores it rather than clearing it
    // early.
    const bool quiet = std::exchange(m_applying, true);
    const std::vector<int> order = VisualOrder(names, arrangement);
    for (int visual = 0; visual < int(order.size()) && visual < header->count(); ++visual) {
        const int from = header->visualIndex(order[std::size_t(visual)]);
        // Places are settled from the left. For example, order 0,2,1 moves logical 2 from place 2
        // to place 1, after which logical 1 already sits at place 2.
        if (from != visual)
            header->moveSection(from, visual);
    }
    for (int column = 0; column < names.size(); ++column)
        header->setSectionHidden(column, IsHidden(arrangement, column, names[column]));
    m_applying = quiet;
}

void ArrangeController::recordOrder()
{
    QHeaderView *header = m_list->horizontalHeader();
    const QStringList names = titles();
    QStringList order;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < names.size())
            order.append(names[logical]);
    }
    section().order = order;
    m_frozen->update();
}

void ArrangeController::sortByDialog()
{
    const QStringList names = titles();
    if (names.isEmpty() || m_list->isHidden())
        return;
    const std::optional<std::vector<SortKeySpec>> keys =
        m_askSort(m_window, names, m_model->sortInForce());
    m_list->setFocus(Qt::OtherFocusReason);
    if (!keys || keys->empty())
        return;
    // Anything other than one plain ascending key goes to the sort hook, and nothing happens
    // without one.
    if (keys->size() == 1 && !keys->front().descending && !keys->front().byValue) {
        // The same as a click on the header.
        Q_EMIT m_list->horizontalHeader()->sectionClicked(keys->front().column);
        return;
    }
    if (m_hooks.sort)
        m_hooks.sort(*keys);
}

void ArrangeController::filterRows(int column)
{
    if (m_list->isHidden() || m_model->columnCount() == 0)
        return;
    QString start;
    if (column >= 0 && column < m_model->columnCount()) {
        RowCondition probe{m_model->listing().column(column).title, RowCondition::Op::Equal, {}};
        // The column as a condition would write it, then the operator to type.
        start = probe.text();
        // The chop assumes text() ends in space, equals sign and two quotes; for example, Name =
        // "" leaves Name followed by a space.
        start.chop(QStringLiteral(" = \"\"").size());
        start += u' ';
    }
    QString error;
    // The dialog is asked again, with the parse error and the text just entered, until the
    // expression parses or the user cancels.
    while (true) {
        const std::optional<QString> expression = m_askConditions(m_window, start, error);
        if (!expression)
            break;
        error = addConditions(*expression);
        if (error.isEmpty())
            break;
        start = *expression;
    }
    m_list->setFocus(Qt::OtherFocusReason);
}

QString ArrangeController::addConditions(const QString &expression)
{
    const Engine::ConditionParse parse = Engine::ParseConditions(expression);
    // A failed parse adds no condition at all, and its message goes back to the dialog.
    if (!parse.ok())
        return parse.error;
    SectionArrangement &arrangement = section();
    for (const RowCondition &condition : parse.conditions) {
        // A condition already in the section is skipped, so repeating a filter does not stack
        // copies.
        if (std::find(arrangement.conditions.begin(), arrangement.conditions.end(), condition) ==
            arrangement.conditions.end())
            arrangement.conditions.push_back(condition);
    }
    applyConditions();
    if (m_hooks.rowsChanged)
        m_hooks.rowsChanged();
    return {};
}

void ArrangeController::removeCondition(int index)
{
    SectionArrangement &arrangement = section();
    if (index < 0 || index >= int(arrangement.conditions.size()))
        return;
    arrangement.conditions.erase(arrangement.conditions.begin() + index);
    applyConditions();
    if (m_hooks.rowsChanged)
        m_hooks.rowsChanged();
    // The focus goes to the next chip, or back to the list when none is left.
    if (m_bar->chipCount() > 0)
        m_bar->chip(std::min(index, m_bar->chipCount() - 1))->setFocus(Qt::OtherFocusReason);
    else
        m_list->setFocus(Qt::OtherFocusReason);
}

void ArrangeController::clearConditions()
{
    section().conditions.clear();
    applyConditions();
    if (m_hooks.rowsChanged)
        m_hooks.rowsChanged();
}

void ArrangeController::hideColumn(int logical)
{
    const QStringList names = titles();
    // The first column can never be hidden, in line with the disabled menu entry and the removal
    // in chooseColumns.
    if (logical <= 0 || logical >= names.size())
        return;
    SectionArrangement &arrangement = section();
    if (!arrangement.hidden.contains(names[logical]))
        arrangement.hidden.append(names[logical]);
    applyColumns();
}

void ArrangeController::chooseColumns()
{
    const QStringList names = titles();
    if (names.isEmpty() || m_list->isHidden())
        return;
    QStringList shownOrder;
    for (const int column : VisualOrder(names, current()))
        shownOrder.append(names[column]);
    // The dialog gets titles in their shown order and the section's hidden titles, and its answer
    // replaces both.
    const std::optional<ColumnChoice> choice = m_askColumns(m_window, shownOrder, current().hidden);
    m_list->setFocus(Qt::OtherFocusReason);
    if (!choice)
        return;
    SectionArrangement &arrangement = section();
    arrangement.order = choice->order;
    arrangement.hidden = choice->hidden;
    // The first title is dropped from the answer's hidden list, so that column stays shown.
    arrangement.hidden.removeAll(names.value(0));
    applyColumns();
    m_frozen->update();
}

void ArrangeController::setFrozen(bool frozen)
{
    // A call with a state the action does not show only checks the action. toggled then calls back
    // here with matching states, and that second pass stores the flag and applies it.
    if (m_freeze->isChecked() != frozen) {
        m_freeze->setChecked(frozen); // comes back here through toggled
        return;
    }
    Vexa32::Settings::FreezeNameColumn().writeFlag(frozen);
    m_frozen->setFrozen(frozen);
}

bool ArrangeController::frozen() const
{
    return m_frozen->isFrozen();
}

void ArrangeController::fillHeaderMenu(QMenu &menu, int logical)
{
    const auto sortBy = [this, logical](bool descending, bool byValue) {
        // Plain ascending goes through the header's click signal, as a user click would; the other
        // three entries need the sort hook.
        if (!descending && !byValue) {
            Q_EMIT m_list->horizontalHeader()->sectionClicked(logical);
        } else if (m_hooks.sort) {
            m_hooks.sort({SortKeySpec{logical, descending, byValue}});
        }
    };
    menu.addAction(QStringLiteral("Sort &ascending"), this, [sortBy] { sortBy(false, false); });
    menu.addAction(QStringLiteral("Sort &descending"), this, [sortBy] { sortBy(true, false); });
    menu.addAction(QStringLiteral("Sort by &value, ascending"), this,
                   [sortBy] { sortBy(false, true); });
    menu.addAction(QStringLiteral("Sort by v&alue, descending"), this,
                   [sortBy] { sortBy(true, true); });
    menu.addAction(QStringLiteral("Sort by column..."), this, &ArrangeController::sortByDialog);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Filter this column..."), this,
                   [this, logical] { filterRows(logical); });
    QAction *hide = menu.addAction(QStringLiteral("&Hide column"), this,
                                   [this, logical] { hideColumn(logical); });
    hide->setEnabled(logical > 0);
    menu.addAction(m_columns);
    menu.addAction(m_freeze);
}

void ArrangeController::showHeaderMenu(const QPoint &pos, int logical)
{
    QMenu menu(m_list);
    menu.setObjectName(QStringLiteral("HeaderMenu"));
    fillHeaderMenu(menu, logical);
    // When set, m_extension appends the caller's entries for the same column after a separator.
    if (m_extension) {
        menu.addSeparator();
        m_extension(menu, logical);
    }
    // exec blocks until the menu closes, and the menu on the stack is destroyed right after.
    menu.exec(pos);
}
