/*
 * Shows the open file's problems in a three-column list and checks the file for them in the
 * background. ProblemListModel holds the problem vector and serves line, kind and message;
 * EnterKey and a double-click both send the chosen row's line out as lineActivated. check() stamps
 * the file with its path, size and times, skips work when the stamp matches the running or shown
 * check, and otherwise starts a QThread that runs Engine::CheckTableFile. A generation counter
 * lets only the newest thread's result reach showProblems, which runs on the panel's thread and
 * emits problemsChanged. The destructor waits for the threads still alive.
 */
#include "viewer/problems/problemspanel.h"

#include "viewer/recordspeech.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>
#include <optional>

// A flat table model: one row per problem, three columns, and no children.
class ProblemListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<Engine::TableProblem> &problems() const { return m_problems; }
    void setProblems(std::vector<Engine::TableProblem> problems)
    {
        // The whole list is replaced at once, so a model reset is used instead of row inserts and
        // removals; attached views drop their selection.
        beginResetModel();
        m_problems = std::move(problems);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_problems.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against an index left over from before a reset.
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const Engine::TableProblem &problem = m_problems[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return QString::number(problem.line);
            case 1:
                return Engine::ProblemKindName(problem.kind);
            // Column 2 and any other column show the message.
            default:
                return problem.message;
            }
        }
        if (role == Qt::ToolTipRole && index.column() == 2) {
            return problem.message; // for a message wider than its column
        }
        if (role == Qt::TextAlignmentRole && index.column() == 0) {
            // Line numbers are right-aligned, so their digits line up in the column.
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        // A section outside 0..2 gets an empty variant, not an out-of-range read.
        static const char *const titles[] = {"Line", "Kind", "Message"};
        return section >= 0 && section < 3 ? QLatin1String(titles[section]) : QVariant();
    }

private:
    std::vector<Engine::TableProblem> m_problems;
};

namespace {

// Enter on a row of the list does what a double-click does.
class EnterKey : public QObject
{
public:
    // The filter is parented to the view, so it is deleted along with the view.
    EnterKey(QTableView *view, std::function<void(const QModelIndex &)> activate)
        : QObject(view), m_view(view), m_activate(std::move(activate))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter is taken only while the view has a current row; with none, it passes on to the
            // view.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                m_view->currentIndex().isValid()) {
                m_activate(m_view->currentIndex());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_view;
    std::function<void(const QModelIndex &)> m_activate;
};

} // namespace

ProblemsPanel::ProblemsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProblemsPanel"));
    // Parented to the panel, so the model lives exactly as long as the panel.
    m_model = new ProblemListModel(this);

    auto *title = new QLabel(QStringLiteral("Problems"), this);
    title->setObjectName(QStringLiteral("ProblemsTitle"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("ProblemsList"));
    m_view->setAccessibleName(QStringLiteral("Problems"));
    m_view->setAccessibleDescription(
        QStringLiteral("Where the game reads the file differently from what it seems to say; "
                       "Enter or a double-click shows the line in the raw text"));
    title->setBuddy(m_view);
    m_view->setModel(m_model);
    TellCurrentRowOnFocus(m_view, QStringLiteral("problem"), true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    // Tab leaves the list instead of walking through its cells.
    m_view->setTabKeyNavigation(false);
    QHeaderView *rows = m_view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 4 pixels, so no per-row size measuring is
    // needed.
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    QHeaderView *header = m_view->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // Column 0 fits seven digits and column 1 fits "continues-record" plus 16 pixels; the message
    // column stretches over the rest.
    header->resizeSection(0, m_view->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    header->resizeSection(
        1, m_view->fontMetrics().horizontalAdvance(QStringLiteral("continues-record")) + 16);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(m_view, 1);

    // Double-click and Enter share this lambda: it checks the row against the model and emits that
    // problem's line.
    const auto activate = [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->rowCount()) {
            Q_EMIT lineActivated(m_model->problems()[static_cast<std::size_t>(index.row())].line);
        }
    };
    connect(m_view, &QAbstractItemView::doubleClicked, this, activate);
    new EnterKey(m_view, activate);
}

const std::vector<Engine::TableProblem> &ProblemsPanel::problems() const
{
    return m_model->problems();
}

ProblemsPanel::~ProblemsPanel()
{
    // Blocks until every check that is still alive has finished; a thread already deleted after
    // finishing is null in its QPointer and is skipped.
    for (const QPointer<QThread> &thread : m_threads) {
        if (thread) {
            thread->wait();
        }
    }
}

// A missing file still gets its path, with size -1 and invalid times, so checking() is true while
// such a file is checked.
ProblemsPanel::Stamp ProblemsPanel::StampOf(const QString &fname)
{
    const QFileInfo info(fname);
    return {fname, info.exists() ? info.size() : -1,
            info.fileTime(QFileDevice::FileModificationTime),
            info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

void ProblemsPanel::check(const QString &fname)
{
    const Stamp stamp = StampOf(fname);
    // While a check runs, the new stamp is compared with that check; otherwise with what the list
    // shows. A tab switch back to an unchanged file therefore starts no thread, while a file that
    // changed during a check starts a new one.
    if (stamp == (checking() ? m_checking : m_checked)) {
        return;
    }
    // For another path the old list is cleared at once; for the same path with a changed stamp it
    // stays until the new result arrives.
    if (stamp.path != m_checked.path && !m_model->problems().empty()) {
        showProblems({}); // not another file's problems meanwhile
    }
    m_checking = stamp;
    // Each check takes the next generation, so only the latest check's result is applied.
    const quint64 generation = ++m_generation;
    // The result is handed over through a value the thread owns with the panel.
    auto result = std::make_shared<std::optional<std::vector<Engine::TableProblem>>>();
    QThread *thread = QThread::create([fname, result] {
        try {
            *result = Engine::CheckTableFile(fname);
        } catch (const std::exception &) {
            // Not checked: shown as no problems, and the next load tries again.
        }
    });
    // The thread deletes itself once finished; its entry in m_threads then turns null.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The panel is the context object, so this runs on the panel's thread and is dropped if the
    // panel is gone.
    connect(thread, &QThread::finished, this, [this, generation, result, stamp] {
        if (generation != m_generation) {
            return; // a later check runs or ran
        }
        m_checking = Stamp{};
        // A failed check leaves m_checked empty, so its empty path never matches a real file and
        // the next check of the same file runs again.
        m_checked = result->has_value() ? stamp : Stamp{};
        showProblems(result->has_value() ? std::move(**result)
                                         : std::vector<Engine::TableProblem>{});
    });
    // Entries for deleted threads are dropped before the new one is added, so the vector does not
    // keep growing.
    std::erase_if(m_threads, [](const QPointer<QThread> &running) { return running.isNull(); });
    m_threads.emplace_back(thread);
    // Low priority keeps the check from competing with the window's own work.
    thread->start(QThread::LowPriority);
}

void ProblemsPanel::showProblems(std::vector<Engine::TableProblem> problems)
{
    // problemsChanged follows every replacement, including a clear to an empty list.
    m_model->setProblems(std::move(problems));
    Q_EMIT problemsChanged();
}

QString ProblemsPanel::countText() const
{
    const std::size_t count = m_model->problems().size();
    if (count == 0) {
        return {};
    }
    // Only the exact count of 1 takes the singular; a count of 0 has already returned "".
    return count == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(count);
}
