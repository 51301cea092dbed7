/*
 * Builds three side panes for the table window: column statistics, value frequencies and a record
 * view. Each is a titled view hidden until asked for, and all read the listing through the Source.
 * refresh() recounts the frequencies of the listed rows and then runs selectionChanged(), which
 * redoes the shown statistics and record panes and the selection summary; a hidden pane is not
 * computed. Counting over many rows can go through Source::runLong. Choosing a frequency row emits
 * valueChosen with that value's stored bytes.
 */
#include "viewer/statistics/statisticspanes.h"

#include "engine/celltext.h"
#include "engine/tablemodel.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString NoneText = QStringLiteral("(none)");

QString valueText(QByteArrayView value)
{
    // An empty value is shown as (none), so its row in the frequency pane is not blank.
    return value.isEmpty() ? NoneText : Engine::CellText::ToString(value);
}

QString countText(qint64 n)
{
    // Counts are grouped by thousands with spaces, so 1234567 is shown as 1 234 567.
    return StatisticsPanes::Grouped(std::to_string(n));
}

// A pane: a title above its view.
QWidget *paneOf(QWidget *parent, QLabel *&title, QWidget *view, const QString &name)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(name);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    title = new QLabel(pane);
    // The buddy lets the mnemonic set later in each title (the & in its text) move the focus to
    // the view.
    title->setBuddy(view);
    layout->addWidget(title);
    view->setParent(pane);
    layout->addWidget(view);
    // Panes start hidden; setPaneShown shows them.
    pane->hide();
    return pane;
}

// Rows as high as a line of text, so that the figures fit the pane's height.
void compactRows(QTableView *view)
{
    // Four pixels over the font's line height keeps each row just tall enough for its text.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
}

QTableWidget *figureTable(const QStringList &headers, const QString &name)
{
    auto *view = new QTableWidget(0, int(headers.size()));
    view->setObjectName(name);
    view->setHorizontalHeaderLabels(headers);
    view->verticalHeader()->hide();
    compactRows(view);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the view instead of moving between its cells.
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

void setRowTexts(QTableWidget *view, int row, const QStringList &texts)
{
    // The texts fill the cells from column 0; texts beyond the table's columns are not shown.
    for (int c = 0; c < texts.size(); ++c)
        view->setItem(row, c, new QTableWidgetItem(texts[c]));
}

} // namespace

// The frequencies of one column: value, count, share and a bar as long as the share.
class FrequencyModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set(const Engine::Listing *listing, int column, Engine::ValueFrequencies frequencies)
    {
        beginResetModel();
        m_listing = listing;
        m_column = column;
        m_frequencies = std::move(frequencies);
        // The first value's count is taken as the largest, and the bars are scaled against it;
        // with no values it is 0 and every bar is empty.
        m_most = m_frequencies.values.empty() ? 0 : m_frequencies.values.front().count;
        endResetModel();
    }
    QByteArray value(int row) const
    {
        if (!m_listing || row < 0 || row >= rowCount())
            return {};
        // Each frequency keeps a listing row where its value occurs; the bytes come from that
        // row's stored cell, not its shown text.
        return m_listing->storedBytes(m_frequencies.values[std::size_t(row)].row, m_column)
            .toByteArray();
    }
    const Engine::ValueFrequencies &frequencies() const { return m_frequencies; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows, one per distinct value.
        return parent.isValid() ? 0 : int(m_frequencies.values.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const Titles[] = {"Value", "Count", "Share", "Bar"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
            return {};
        return QString::fromLatin1(Titles[section]);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_listing)
            return {};
        const Engine::ValueFrequency &f = m_frequencies.values[std::size_t(index.row())];
        // The share is the count against all rows counted, as ShareText writes it, with a percent
        // sign added.
        const QString share =
            QString::fromStdString(Engine::ShareText(f.count, m_frequencies.rows)) + u'%';
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0:
                return valueText(m_listing->storedBytes(f.row, m_column));
            case 1:
                return countText(f.count);
            case 2:
                return share;
            default:
                // A bar of up to 20 blocks, as long as the count against the largest count
                // (at least one block for any count).
                return QString(m_most > 0 ? std::max<qsizetype>(1, f.count * 20 / m_most) : 0,
                               QChar(0x2588));
            }
        case Qt::AccessibleTextRole:
            // The bar says its share in words.
            return index.column() == 3 ? share : data(index, Qt::DisplayRole);
        case Qt::TextAlignmentRole:
            // Count and Share are right-aligned so their digits line up.
            return index.column() == 1 || index.column() == 2
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        case Qt::ForegroundRole:
            return index.column() == 3 ? QVariant(QColor(0x33, 0x66, 0xCC)) : QVariant();
        default:
            return {};
        }
    }

private:
    const Engine::Listing *m_listing = nullptr;
    int m_column = 0;
    Engine::ValueFrequencies m_frequencies;
    qint64 m_most = 0;
};

namespace {

// Keys of a pane's view: Ctrl+C copies the selected rows as tab-separated text (before the
// window's own Copy, which copies the list's rows); Enter, where given, acts on the
// current row.
class PaneKeys : public QObject
{
public:
    PaneKeys(QAbstractItemView *view, std::function<void()> onEnter)
        : QObject(view), m_view(view), m_onEnter(std::move(onEnter))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Accepting the override for the copy keys keeps a window shortcut on the same keys from
        // taking them, so the key press reaches this filter.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy)) {
                copyRows();
                return true;
            }
            // Return and Enter are taken only when a handler was given; otherwise the view handles
            // them as usual.
            if (m_onEnter && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void copyRows() const
    {
        const QAbstractItemModel *model = m_view->model();
        // With the views' whole-row selection, every row that has a selected cell is listed here.
        QModelIndexList rows = m_view->selectionModel()->selectedRows();
        // The selected rows come in selection order; sorting puts them top to bottom.
        std::sort(rows.begin(), rows.end());
        QString text;
        for (const QModelIndex &row : rows) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (c > 0)
                    text += u'\t';
                // What a reader hears (the bar's share), else what is shown.
                const QModelIndex cell = model->index(row.row(), c);
                const QString heard = cell.data(Qt::AccessibleTextRole).toString();
                text += heard.isEmpty() ? cell.data().toString() : heard;
            }
            text += u'\n';
        }
        // Nothing is copied when the application has no clipboard.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }

    QAbstractItemView *m_view;
    std::function<void()> m_onEnter;
};

} // namespace

StatisticsPanes::StatisticsPanes(Source source, QWidget *parent)
    : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("statistics"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_statsView = figureTable({QStringLiteral("Figure"), QStringLiteral("Value")},
                              QStringLiteral("statisticsView"));
    m_statsView->setAccessibleName(QStringLiteral("Column statistics"));
    m_statsPane = paneOf(this, m_statsTitle, m_statsView, QStringLiteral("statisticsPane"));
    layout->addWidget(m_statsPane);

    m_frequencyView = new QTableView;
    m_frequencyView->setObjectName(QStringLiteral("frequencyView"));
    m_frequencyView->setAccessibleName(QStringLiteral("Value frequencies"));
    // The model belongs to the panes, not to the view.
    m_frequencyModel = new FrequencyModel(this);
    m_frequencyView->setModel(m_frequencyModel);
    m_frequencyView->verticalHeader()->hide();
    compactRows(m_frequencyView);
    m_frequencyView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frequencyView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_frequencyView->setTabKeyNavigation(false);
    m_frequencyView->horizontalHeader()->setStretchLastSection(true);
    m_frequencyPane =
        paneOf(this, m_frequencyTitle, m_frequencyView, QStringLiteral("frequencyPane"));
    layout->addWidget(m_frequencyPane);
    connect(m_frequencyView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseFrequency(index.row()); });
    // Enter chooses the current value as a double-click does; with no current index the row is -1,
    // which chooseFrequency ignores.
    new PaneKeys(m_frequencyView,
                 [this] { chooseFrequency(m_frequencyView->currentIndex().row()); });

    m_recordView = figureTable({QStringLiteral("Field"), QStringLiteral("As read"),
                                QStringLiteral("As shown"), QStringLiteral("Line")},
                               QStringLiteral("recordView"));
    m_recordView->setAccessibleName(QStringLiteral("Record view"));
    m_recordPane = paneOf(this, m_recordTitle, m_recordView, QStringLiteral("recordPane"));
    // The statistics and record views get the copy keys but no Enter action.
    new PaneKeys(m_statsView, nullptr);
    new PaneKeys(m_recordView, nullptr);
    layout->addWidget(m_recordPane);
    // The whole widget starts hidden along with its panes; setPaneShown shows it.
    hide();
}

StatisticsPanes::~StatisticsPanes() = default;

// Spaces go between groups of three digits, counted from the last digit before any point. For
// "-1234567.891", begin is 1 and end is 8, and spaces go before indices 2 and 5, giving "-1 234
// 567.891"; the fraction is left ungrouped.
QString StatisticsPanes::Grouped(const std::string &plain)
{
    std::size_t begin = plain.starts_with('-') ? 1 : 0;
    std::size_t end = plain.find('.');
    if (end == std::string::npos)
        end = plain.size();
    std::string out = plain.substr(0, begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin && (end - i) % 3 == 0)
            out += ' ';
        out += plain[i];
    }
    out += plain.substr(end);
    return QString::fromStdString(out);
}

static QWidget *paneWidget(StatisticsPanes::Pane pane, QWidget *stats, QWidget *freq,
                           QWidget *record)
{
    switch (pane) {
    case StatisticsPanes::Pane::Statistics:
        return stats;
    case StatisticsPanes::Pane::Frequencies:
        return freq;
    default:
        // Pane::Record, and any other value, gives the record pane.
        return record;
    }
}

void StatisticsPanes::setPaneShown(Pane pane, bool shown)
{
    paneWidget(pane, m_statsPane, m_frequencyPane, m_recordPane)->setVisible(shown);
    // The whole widget is visible while at least one of its panes is.
    setVisible(anyShown());
    // Hidden panes are not kept up to date, so showing one recomputes the shown panes.
    if (shown)
        refresh();
}

bool StatisticsPanes::paneShown(Pane pane) const
{
    return !paneWidget(pane, m_statsPane, m_frequencyPane, m_recordPane)->isHidden();
}

bool StatisticsPanes::anyShown() const
{
    return paneShown(Pane::Statistics) || paneShown(Pane::Frequencies) || paneShown(Pane::Record);
}

void StatisticsPanes::setColumn(Pane pane, int column)
{
    (pane == Pane::Frequencies ? m_frequencyColumn : m_statsColumn) = std::max(0, column);
    refresh();
}

void StatisticsPanes::refresh()
{
    // The frequencies count the listed rows, not the selection, so they are redone here but not in
    // selectionChanged().
    if (paneShown(Pane::Frequencies))
        updateFrequencies();
    selectionChanged();
}

void StatisticsPanes::selectionChanged()
{
    if (paneShown(Pane::Statistics))
        updateStatistics();
    if (paneShown(Pane::Record))
        updateRecord();
    // The summary is kept up to date even while every pane is hidden.
    updateSelectionText();
}

std::vector<int> StatisticsPanes::listedRows() const
{
    const Engine::TableListModel &model = *m_source.model;
    // The rows the list shows, in its order, each given as its listing row.
    std::vector<int> rows(std::size_t(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i)
        rows[std::size_t(i)] = model.sourceRow(i);
    return rows;
}

std::vector<int> StatisticsPanes::selectedSourceRows() const
{
    std::vector<int> rows;
    for (const int display : m_source.selectedRows())
        rows.push_back(m_source.model->sourceRow(display));
    return rows;
}

void StatisticsPanes::runCounted(std::size_t rows, const std::function<void()> &work)
{
    // Work is handed to runLong only from LongWorkRows rows on and only when runLong is given;
    // otherwise it runs here before returning.
    if (rows >= std::size_t(LongWorkRows) && m_source.runLong)
        m_source.runLong(work, QStringLiteral("Counting"));
    else
        work();
}

void StatisticsPanes::updateStatistics()
{
    const Engine::Listing &listing = m_source.model->listing();
    // The old figures are cleared first, so a column out of range shows an empty table.
    m_statsView->setRowCount(0);
    if (m_statsColumn >= listing.columnCount()) {
        m_statsTitle->setText(QStringLiteral("Column &statistics: no column"));
        return;
    }
    std::vector<int> rows = selectedSourceRows();
    // A single selected row is not counted as a selection: the statistics then cover all the
    // listed rows.
    const bool selection = rows.size() >= 2;
    if (!selection)
        rows = listedRows();
    std::optional<Engine::ColumnStats> stats;
    runCounted(rows.size(),
               [&] { stats = Engine::ComputeColumnStats(listing, m_statsColumn, rows); });
    // An unset result means the count did not run; the table stays empty and the title keeps its
    // last text.
    if (!stats)
        return;
    m_statsTitle->setText(
        QStringLiteral("Column &statistics of %1, %2 %3")
            .arg(listing.column(m_statsColumn).title, countText(qint64(rows.size())),
                 selection ? QStringLiteral("selected rows") : QStringLiteral("listed rows")));
    QList<QStringList> lines = {
        {QStringLiteral("Records"), countText(stats->records)},
        {QStringLiteral("Values"), countText(stats->values)},
        {QStringLiteral("Empty"), countText(stats->empty)},
        {QStringLiteral("Numeric"), countText(stats->numeric)},
        {QStringLiteral("Distinct"), countText(stats->distinct)},
    };
    if (const auto &f = stats->figures) {
        auto plain = [](const Engine::Decimal &d) {
            return QString::fromStdString(Engine::PlainText(d));
        };
        lines.append({QStringLiteral("Minimum"), plain(f->min)});
        lines.append({QStringLiteral("Maximum"), plain(f->max)});
        lines.append({QStringLiteral("Sum"), plain(f->sum)});
        lines.append({QStringLiteral("Mean"), plain(f->mean)});
        lines.append({QStringLiteral("Median"), plain(f->median)});
        lines.append({QStringLiteral("Standard deviation"),
                      f->stdev ? plain(*f->stdev) : QStringLiteral("(fewer than two numbers)")});
    } else if (stats->outOfRange) {
        // Without figures, this line appears only when the engine reports a number out of range.
        lines.append({QStringLiteral("Figures"),
                      QStringLiteral("none: a number lies beyond 1e1000 or 1e-1000")});
    }
    m_statsView->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        setRowTexts(m_statsView, i, lines[i]);
}

void StatisticsPanes::updateFrequencies()
{
    const Engine::Listing &listing = m_source.model->listing();
    if (m_frequencyColumn >= listing.columnCount()) {
        // Emptying the model with no listing makes value() and data() return nothing.
        m_frequencyModel->set(nullptr, 0, {});
        m_frequencyTitle->setText(QStringLiteral("Value &frequencies: no column"));
        return;
    }
    const std::vector<int> rows = listedRows();
    Engine::ValueFrequencies frequencies;
    runCounted(rows.size(),
               [&] { frequencies = Engine::CountValues(listing, m_frequencyColumn, rows); });
    // The number of distinct values is taken before the frequencies are moved into the model.
    const std::size_t distinct = frequencies.values.size();
    m_frequencyModel->set(&listing, m_frequencyColumn, std::move(frequencies));
    m_frequencyTitle->setText(QStringLiteral("Value &frequencies of %1: %2 values in %3 rows")
                                  .arg(listing.column(m_frequencyColumn).title,
                                       countText(qint64(distinct)),
                                       countText(qint64(rows.size()))));
}

void StatisticsPanes::updateRecord()
{
    const Engine::TableListModel &model = *m_source.model;
    const Engine::Listing &listing = model.listing();
    const std::optional<int> current = m_source.currentRow();
    m_recordView->setRowCount(0);
    // currentRow() is a row of the list, checked against its rows before it is mapped to the
    // listing.
    if (!current || *current < 0 || *current >= model.rowCount()) {
        m_recordTitle->setText(QStringLiteral("&Record view: no record selected"));
        return;
    }
    const int row = model.sourceRow(*current);
    // The title names the record by the first cell of the row as the list shows it.
    m_recordTitle->setText(QStringLiteral("&Record view of %1").arg(model.cellText(*current, 0)));
    m_recordView->setRowCount(listing.columnCount());
    std::string scratch;
    for (int c = 0; c < listing.columnCount(); ++c) {
        // The line column stays empty when the Source gives no fieldLine or no line for that
        // field.
        const std::optional<qint64> line =
            m_source.fieldLine ? m_source.fieldLine(row, c) : std::nullopt;
        setRowTexts(m_recordView, c,
                    {listing.column(c).title,
                     Engine::CellText::ToString(listing.storedBytes(row, c)),
                     Engine::CellText::ToString(listing.shownBytes(row, c, scratch)),
                     line ? QString::number(*line) : QString()});
    }
}

void StatisticsPanes::updateSelectionText()
{
    QString text;
    const std::vector<int> rows = selectedSourceRows();
    const Engine::Listing &listing = m_source.model->listing();
    // The summary follows the current column when the Source can tell it, else the statistics
    // column.
    const int column = m_source.currentColumn ? m_source.currentColumn() : m_statsColumn;
    // Fewer than two selected rows, or a column out of range, give an empty text.
    if (rows.size() >= 2 && column >= 0 && column < listing.columnCount()) {
        std::optional<Engine::ColumnStats> stats;
        runCounted(rows.size(), [&] { stats = Engine::ComputeColumnStats(listing, column, rows); });
        text = countText(qint64(rows.size())) + QStringLiteral(" rows");
        // Without figures, only the row count is shown; with them, sum and mean come first,
        // grouped as the other counts are.
        if (stats && stats->figures) {
            text = QStringLiteral("Sum %1 \u00B7 Mean %2 \u00B7 %3")
                       .arg(Grouped(Engine::PlainText(stats->figures->sum)),
                            Grouped(Engine::PlainText(stats->figures->mean)), text);
        }
    }
    // The signal is emitted only when the text actually differs.
    if (text != m_selectionText) {
        m_selectionText = text;
        Q_EMIT selectionTextChanged();
    }
}

void StatisticsPanes::chooseFrequency(int row)
{
    // Rows out of range, including -1 when no row is current, are ignored.
    if (row < 0 || row >= m_frequencyModel->rowCount())
        return;
    // The stored bytes of the value are sent, not its shown text, together with the frequency
    // pane's column.
    Q_EMIT valueChosen(m_frequencyColumn, m_frequencyModel->value(row));
}
