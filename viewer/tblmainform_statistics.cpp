// TBLMainForm: the statistics panes (View > Column statistics, Value frequencies, Record
// view, the list header's menu), the figures of a selection in status panel 3 and the value
// condition that a chosen frequency puts on the list.

#include "engine/recordlines.h"
#include "engine/tablemodel.h"
#include "vexa32/strings.h"
#include "viewer/longwork.h"
#include "viewer/mainformcontrols.h"
#include "viewer/rawtext/rawtextview.h"
#include "viewer/statistics/statisticspanes.h"
#include "viewer/statistics/valueconditionbar.h"
#include "viewer/tblmainform.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <algorithm>

// Feeds the statistics panes through callbacks over the list view, the model and the long-work
// runner, and keeps them in step with the list. A zero-delay timer gathers model resets, layout
// changes and selection or current-cell changes into one update per turn of the event loop: a full
// refresh when the list changed, else a lighter selection update. A chosen frequency becomes a
// value condition on the model, tied to the section shown then, and a list change onto another
// section drops it. fieldLine turns a record row and column into a one-based raw text line.
void TBLMainForm::connectStatistics()
{
    MainFormControls &ui = *m_ui;
    StatisticsPanes::Source source;
    source.model = m_model;
    source.selectedRows = [this] {
        std::vector<int> rows;
        for (const QModelIndex &index : m_ui->ListView1->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Sorted ascending, so the panes get rows in list order whatever order the selection was
        // built in.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    source.currentRow = [this]() -> std::optional<int> {
        const QModelIndex current = m_ui->ListView1->currentIndex();
        return current.isValid() ? std::optional(current.row()) : std::nullopt;
    };
    source.currentColumn = [this] {
        const QModelIndex current = m_ui->ListView1->currentIndex();
        // With no current cell, the column stays the one the statistics pane already shows.
        return current.isValid() ? current.column()
                                 : m_ui->statistics->column(StatisticsPanes::Pane::Statistics);
    };
    source.runLong = [this](const std::function<void()> &work, const QString &text) {
        try {
            m_work->run(work, text, true);
        } catch (const LongWork::Abandoned &) {
            // The window closes; the work has ended and nothing waits for its result.
        }
    };
    source.fieldLine = [this](int row, int column) { return fieldLine(row, column); };
    ui.statistics = new StatisticsPanes(std::move(source), ui.client);
    ui.valueConditionBar = new ValueConditionBar(ui.Frame1);

    const std::pair<QAction *, StatisticsPanes::Pane> items[] = {
        {ui.MenuViewStatistics, StatisticsPanes::Pane::Statistics},
        {ui.MenuViewFrequencies, StatisticsPanes::Pane::Frequencies},
        {ui.MenuViewRecord, StatisticsPanes::Pane::Record}};
    for (const auto &[item, pane] : items) {
        // A structured binding cannot be captured by name before C++20, so pane is copied into its
        // own capture and each lambda keeps its item's pane.
        connect(item, &QAction::triggered, this, [this, pane = pane](bool checked) {
            // The record pane has no column; a pane checked on takes the current cell's column, or
            // column 0 when there is none.
            if (checked && pane != StatisticsPanes::Pane::Record) {
                const QModelIndex current = m_ui->ListView1->currentIndex();
                m_ui->statistics->setColumn(pane, current.isValid() ? current.column() : 0);
            }
            showStatisticsPane(pane, checked);
        });
    }

    // The panes follow the list once the window's own handling of a change is done.
    auto later = [this](bool listChanged) {
        // Sticky until the timer runs: a reset followed in the same turn by a selection change
        // still ends in a full refresh.
        m_statisticsListChanged = m_statisticsListChanged || listChanged;
        // Only one timer is pending at a time; later calls only add their flag.
        if (m_statisticsPending)
            return;
        m_statisticsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_statisticsPending = false;
            // Read and cleared together, so the next batch starts with no list change noted.
            const bool changed = std::exchange(m_statisticsListChanged, false);
            // The condition belongs to the section where it was chosen (m_conditionSection, set in
            // chooseValue); once the list shows another one it is removed.
            if (changed && m_model->valueCondition() && shownSection() != m_conditionSection)
                removeValueCondition();
            if (changed)
                m_ui->statistics->refresh();
            else
                m_ui->statistics->selectionChanged();
        });
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, [later] { later(true); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [later] { later(true); });
    connect(ui.ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [later] { later(false); });
    connect(ui.ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [later] { later(false); });
    connect(ui.statistics, &StatisticsPanes::selectionTextChanged, this,
            [this] { updateStatusNote(); });
    connect(ui.statistics, &StatisticsPanes::valueChosen, this,
            [this](int column, const QByteArray &value) { chooseValue(column, value); });
    connect(ui.valueConditionBar, &ValueConditionBar::removeRequested, this,
            [this] { removeValueCondition(); });
}

void TBLMainForm::addStatisticsItems(QMenu &menu, int column)
{
    // A column header's menu offers the statistics or the frequencies of that column.
    for (const auto &[item, pane] :
         {std::pair{m_ui->MenuViewStatistics, StatisticsPanes::Pane::Statistics},
          std::pair{m_ui->MenuViewFrequencies, StatisticsPanes::Pane::Frequencies}}) {
        // column is captured by value: the chosen header's column is set on the pane before the
        // pane is shown.
        menu.addAction(item->text(), this, [this, column, pane = pane] {
            m_ui->statistics->setColumn(pane, column);
            showStatisticsPane(pane, true);
        });
    }
}

void TBLMainForm::showStatisticsPane(StatisticsPanes::Pane pane, bool shown)
{
    MainFormControls &ui = *m_ui;
    ui.statistics->setPaneShown(pane, shown);
    // Any pane other than the statistics or the frequencies maps to the record view's item.
    QAction *item = pane == StatisticsPanes::Pane::Statistics    ? ui.MenuViewStatistics
                    : pane == StatisticsPanes::Pane::Frequencies ? ui.MenuViewFrequencies
                                                                 : ui.MenuViewRecord;
    item->setChecked(shown);
    runLayout();
}

void TBLMainForm::chooseValue(int column, const QByteArray &value)
{
    const Engine::Listing &listing = m_model->listing();
    // An out-of-range column leaves the list and the bar as they are.
    if (column < 0 || column >= listing.columnCount())
        return;
    m_conditionSection = shownSection();
    // The value is decoded from UTF-8 only for the bar's text; the model gets the raw bytes.
    m_ui->valueConditionBar->showCondition(listing.column(column).title, QString::fromUtf8(value));
    m_model->setValueCondition(Engine::TableListModel::ValueCondition{column, value});
    runLayout();
    m_ui->ListView1->setFocus();
}

void TBLMainForm::removeValueCondition()
{
    // The bar is hidden in every case, but the model is set only when it holds a condition.
    m_ui->valueConditionBar->hide();
    if (m_model->valueCondition())
        m_model->setValueCondition(std::nullopt);
    runLayout();
    m_ui->ListView1->setFocus();
}

std::optional<qint64> TBLMainForm::fieldLine(int row, int column)
{
    // The raw pane's text when it holds the file's; else the file read once for the
    // record view (a load lets the pane's text go), until the next load.
    const Engine::RawText *shown = &m_ui->RichTextBox1->rawText();
    // Only an empty pane with a file open falls back to a separate read.
    if (shown->lineCount() == 0 && !m_currentFile.isEmpty()) {
        if (!m_recordRaw) {
            auto raw = std::make_shared<Engine::RawText>();
            const QString fname = m_currentFile;
            // A failed or abandoned read still stores an empty text, so later calls give nullopt
            // without reading again until fileLoaded resets m_recordRaw.
            try {
                m_work->run([fname, raw] { *raw = Engine::RawText::load(fname); },
                            QStringLiteral("Reading"), false);
            } catch (...) {
                // Unreadable now, or the window closes: no lines to show.
            }
            m_recordRaw = raw;
        }
        shown = m_recordRaw.get();
    }
    const Engine::RawText &raw = *shown;
    // The zero-based index of the row's record start line in this section, or nullopt.
    const std::optional<qsizetype> start = Engine::RecordLine(raw, shownSection(), row);
    if (!start)
        return std::nullopt;
    if (column == 0)
        return *start + 1;
    const QString title = m_model->listing().column(column).title;
    // The record's field lines follow its "$Name:" line up to the next record or header;
    // a later line of the same field wins.
    std::optional<qint64> found;
    for (qsizetype i = *start + 1; i < raw.lineCount(); ++i) {
        const QString line = raw.line(i);
        // A line starting with '#' ends the record.
        if (line.startsWith(u'#'))
            break;
        const qsizetype colon = line.indexOf(u':');
        if (!line.startsWith(u'$') || colon < 0)
            continue;
        // The field name lies between '$' and the first colon, blanks trimmed: "$Size: 12" gives
        // "Size".
        QString name = line.mid(1, colon - 1);
        Vexa32::TrimBlanks(name);
        // Another "$Name:" line starts the next record.
        if (name == QLatin1String("Name"))
            break;
        if (name == title)
            found = i + 1;
    }
    return found;
}
