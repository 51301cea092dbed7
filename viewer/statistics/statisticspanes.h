#pragma once
// StatisticsPanes: the panes below the list that describe what it lists, side by side,
// each shown or hidden on its own (View > Column statistics, Value frequencies, Record
// view):
// - column statistics of the chosen column over the listed rows, or over the selected
//   rows when two or more are selected (columnstats.h), one figure per line as text;
// - value frequencies of the chosen column over the listed rows (valuefrequencies.h): value,
//   count, share and a bar; Enter or a double-click on a value emits valueChosen;
// - the record view of the current row: per field its value as read, as shown and the
//   line of the file that set it.
//
// The panes read the list through Source (they know nothing of the window) and follow it
// when told: refresh() after the list changed (load, reload, filter, sort), selectionChanged()
// after the selection or current row moved. Work on many rows goes through Source::runLong,
// which the window runs off its thread with the progress shown.
//
// A child widget of the window, which owns it and gives it its place.

#include "engine/columnstats.h"
#include "engine/valuefrequencies.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTableView;
class QTableWidget;
class FrequencyModel;
namespace Engine {
class TableListModel;
} // namespace Engine

class StatisticsPanes : public QWidget
{
    Q_OBJECT
public:
    struct Source
    {
        const Engine::TableListModel *model = nullptr;
        // The selected display rows, ascending; the current display row and column.
        std::function<std::vector<int>()> selectedRows;
        std::function<std::optional<int>()> currentRow;
        std::function<int()> currentColumn;
        // Runs work (which only reads the list) and returns once it has ended; text says
        // what it does.
        std::function<void(const std::function<void()> &work, const QString &text)> runLong;
        // The line (from 1) of the file that set the cell of a source row, if known.
        std::function<std::optional<qint64>(int sourceRow, int column)> fieldLine;
    };

    enum class Pane
    {
        Statistics,
        Frequencies,
        Record
    };

    // Lists of at least this many rows are counted through Source::runLong.
    static constexpr int LongWorkRows = 200000;

    explicit StatisticsPanes(Source source, QWidget *parent = nullptr);
    ~StatisticsPanes() override;

    void setPaneShown(Pane pane, bool shown);
    bool paneShown(Pane pane) const;
    bool anyShown() const;

    // The column the statistics or the frequencies describe (list column, 0 = Name).
    void setColumn(Pane pane, int column);
    int column(Pane pane) const
    {
        return pane == Pane::Frequencies ? m_frequencyColumn : m_statsColumn;
    }

    void refresh();
    void selectionChanged();

    // "Sum 1 234.5 · Mean 411.5 · 3 rows" for two or more selected rows (figures of the
    // current column, the sum and mean only when it holds numbers); "" otherwise.
    QString selectionText() const { return m_selectionText; }

    QTableWidget *statisticsView() const { return m_statsView; }
    QTableView *frequencyView() const { return m_frequencyView; }
    QTableWidget *recordView() const { return m_recordView; }
    QLabel *statisticsTitle() const { return m_statsTitle; }

    // A number for reading: digits before the point in groups of three ("1 234.5").
    static QString Grouped(const std::string &plain);

Q_SIGNALS:
    // The user chose a value of column among the frequencies.
    void valueChosen(int column, const QByteArray &value);
    // selectionText() changed.
    void selectionTextChanged();

private:
    // The listed rows (file-order indices in list order) and the selected ones.
    std::vector<int> listedRows() const;
    std::vector<int> selectedSourceRows() const;
    void runCounted(std::size_t rows, const std::function<void()> &work);
    void updateStatistics();
    void updateFrequencies();
    void updateRecord();
    void updateSelectionText();
    void chooseFrequency(int row);

    Source m_source;
    int m_statsColumn = 0;
    int m_frequencyColumn = 0;
    QWidget *m_statsPane = nullptr;
    QLabel *m_statsTitle = nullptr;
    QTableWidget *m_statsView = nullptr;
    QWidget *m_frequencyPane = nullptr;
    QLabel *m_frequencyTitle = nullptr;
    QTableView *m_frequencyView = nullptr;
    FrequencyModel *m_frequencyModel = nullptr;
    QWidget *m_recordPane = nullptr;
    QLabel *m_recordTitle = nullptr;
    QTableWidget *m_recordView = nullptr;
    QString m_selectionText;
};
