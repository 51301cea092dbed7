/*
 * Compares the open file with another file and keeps the window in that mode. The constructor
 * makes CompareMarks the list's delegate, routes the model's cell reading through it and adds the
 * hidden toolbar items. start() compares the two files, records how many tabs the open file has
 * (m_ownTabs), marks those tabs, appends tabs for sections found only in the other file, and shows
 * the current section through showDiff. While the comparison lasts, loaded() compares again each
 * section the window lists, and end() or leave() takes the marks and the extra tabs away. m_other,
 * m_ownTabs and m_onlyDifferences are the shared state; updateItems keeps the menu and toolbar in
 * step with them.
 */
#include "viewer/compare/comparemode.h"

#include "engine/comparelisting.h"
#include "engine/loadertexts.h"
#include "engine/tablediff.h"
#include "engine/tablefile.h"
#include "engine/tablemodel.h"
#include "engine/tablewindow.h"
#include "vexa32/gui/errordialog.h"
#include "vexa32/platform/host.h"
#include "viewer/compare/comparemarks.h"
#include "viewer/tabs/tabstrip.h"
#include "viewer/widgets/tablefiledialog.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <new>

using namespace Engine;

namespace {

std::optional<QString> AskCompareFileName(QWidget *parent, const QString &initialDir)
{
    return AskTableFileName(parent, QStringLiteral("Compare with"), QStringLiteral("CompareDialog"),
                            initialDir, QFileDialog::ExistingFile);
}

// Shift+F10 or the context-menu key on a cell of the list shows the cell's tooltip there
// and reads it out, so that a changed cell's old value is reachable without a mouse.
class TipKey : public QObject
{
public:
    // As a child of the list, the filter is deleted with it.
    TipKey(QTableView *list, CompareMarks *marks) : QObject(list), m_list(list), m_marks(marks)
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only while a comparison is set; otherwise every key goes on to the list.
        if (watched == m_list && event->type() == QEvent::KeyPress && m_marks->active()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool menuKey =
                key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
            if (menuKey) {
                m_marks->showToolTipAt(m_list, m_list->currentIndex());
                // The key press is consumed once the tooltip is shown or hidden.
                return true;
            }
        }
        return false;
    }

private:
    QTableView *m_list;
    CompareMarks *m_marks;
};

void ReportUnreadable(const QString &reason)
{
    Vexa32::ShowErrorMessage(QString(), QStringLiteral("Cannot compare"), reason);
}

} // namespace

CompareMode::CompareMode(const Parts &parts) : m_parts(parts)
{
    // The delegate's parent is the list; the QPointer in the reading hook makes the hook fall back
    // to the plain value once the delegate is gone.
    m_marks = new CompareMarks(*parts.model, parts.list);
    parts.list->setItemDelegate(m_marks);
    new TipKey(parts.list, m_marks);
    // Readers hear the marks in words, and a changed cell's old value with its new one.
    parts.model->setCellReading(
        [marks = QPointer<CompareMarks>(m_marks)](int row, int column, const QString &value) {
            return marks ? marks->spokenText(row, column, value) : value;
        });

    m_compareItem = parts.compareItem;
    m_leaveItem = parts.leaveItem;
    m_onlyItem = parts.onlyDifferencesItem;
    connect(m_compareItem, &QAction::triggered, this, [this] { MenuFileCompare_Click(); });
    connect(m_leaveItem, &QAction::triggered, this, [this] { leave(); });
    // The items' states are worked out again each time the File menu opens.
    connect(parts.fileMenu, &QMenu::aboutToShow, this, [this] { updateItems(); });
    connect(m_onlyItem, &QAction::triggered, this, [this](bool on) { setOnlyDifferences(on); });

    // While comparing, the toolbar names the other file and holds the filter and the way out.
    m_toolbarSeparator = parts.toolbar->addSeparator();
    m_summary = new QLabel(parts.toolbar);
    m_summary->setObjectName(QStringLiteral("CompareSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summaryAction = parts.toolbar->addWidget(m_summary);
    m_onlyBox = new QCheckBox(QStringLiteral("Show only differences"), parts.toolbar);
    m_onlyBox->setObjectName(QStringLiteral("CompareOnlyDifferences"));
    m_onlyAction = parts.toolbar->addWidget(m_onlyBox);
    // The menu item and the checkbox both lead to setOnlyDifferences, which returns early on an
    // unchanged value.
    connect(m_onlyBox, &QCheckBox::toggled, this, [this](bool on) { setOnlyDifferences(on); });
    auto *leaveButton = new QToolButton(parts.toolbar);
    leaveButton->setObjectName(QStringLiteral("CompareLeave"));
    leaveButton->setText(QStringLiteral("Leave comparison"));
    leaveButton->setToolTip(QStringLiteral("Back to the ordinary listing"));
    m_leaveAction = parts.toolbar->addWidget(leaveButton);
    connect(leaveButton, &QToolButton::clicked, this, [this] { leave(); });

    // The toolbar items start hidden because no comparison is set yet.
    updateItems();
}

CompareMode::~CompareMode() = default;

void CompareMode::setFileDialog(FileDialog dialog)
{
    m_dialog = std::move(dialog);
}

QString CompareMode::otherName() const
{
    // Only the file name, for the summary and tooltips; the caption and the summary's tooltip use
    // the full m_other.
    return QFileInfo(m_other).fileName();
}

void CompareMode::updateItems()
{
    // Compare is offered only with a file open; Leave, the filter and the toolbar items only while
    // comparing.
    const bool loaded = !m_parts.window->currentFile().isEmpty();
    const bool on = active();
    m_compareItem->setEnabled(loaded);
    m_leaveItem->setVisible(on);
    m_onlyItem->setEnabled(on);
    {
        // Signals are blocked so that setting the check marks does not call setOnlyDifferences
        // again.
        const QSignalBlocker quietItem(m_onlyItem);
        const QSignalBlocker quietBox(m_onlyBox);
        m_onlyItem->setChecked(m_onlyDifferences);
        m_onlyBox->setChecked(m_onlyDifferences);
    }
    for (QAction *action : {m_toolbarSeparator, m_summaryAction, m_onlyAction, m_leaveAction}) {
        action->setVisible(on);
    }
}

void CompareMode::MenuFileCompare_Click()
{
    const QString current = m_parts.window->currentFile();
    if (current.isEmpty()) {
        return;
    }
    // The dialog opens in the open file's folder when HostPath gives a host path for it; otherwise
    // it opens in the dialog's default folder.
    const std::optional<QString> host = Vexa32::Platform::HostPath(current);
    const QString initialDir = host ? QFileInfo(*host).absolutePath() : QString();
    const std::optional<QString> chosen =
        m_dialog ? m_dialog(initialDir) : AskCompareFileName(m_parts.list->window(), initialDir);
    // A cancelled dialog or an empty name starts nothing.
    if (chosen && !chosen->isEmpty()) {
        start(*chosen);
    }
}

bool CompareMode::start(const QString &other)
{
    const QString current = m_parts.window->currentFile();
    if (current.isEmpty()) {
        return false;
    }
    TableComparison comparison;
    try {
        // The other file is passed first and the open one second, so "added" and "removed" are
        // relative to the other file. A load error or lack of memory is reported and returns false
        // before tabs or state change.
        comparison = CompareFiles(other, current);
    } catch (const LoadError &error) {
        ReportUnreadable(error.message());
        return false;
    } catch (const std::bad_alloc &) {
        ReportUnreadable(QStringLiteral("The two files are too large to compare in memory."));
        return false;
    }
    // On a second comparison, the tabs beyond m_ownTabs that the first one appended are removed
    // with the tab bar's signals blocked, so no section is listed meanwhile. On the first, the
    // open file's tab count is recorded.
    if (active()) {
        // Comparing with another file: the tabs of the first comparison go.
        const QSignalBlocker quiet(m_parts.tabs);
        while (m_parts.tabs->count() > m_ownTabs) {
            m_parts.tabs->removeTab(m_parts.tabs->count() - 1);
        }
    } else {
        m_ownTabs = m_parts.tabs->count();
    }
    // Set before markTabs, whose tooltips name the other file.
    m_other = other;
    markTabs(comparison);

    const int index = m_parts.tabs->currentIndex();
    // Only tabs from index 1 on hold a section caption here; on tab 0, or on a section missing
    // from the comparison, the file-level summary is shown.
    const QString caption = index > 0 ? m_parts.tabs->tabData(index).toString() : QString();
    if (const SectionDiff *diff = index > 0 ? comparison.section(caption) : nullptr) {
        showDiff(*diff);
    } else {
        showSummary(QString(), 0, 0, 0);
    }
    updateItems();
    return true;
}

void CompareMode::markTabs(const TableComparison &comparison)
{
    QTabBar *tabs = m_parts.tabs;
    QStringList own;
    // The open file's tabs 1 to m_ownTabs-1 are marked; a section missing from the comparison
    // counts as not differing.
    for (int index = 1; index < m_ownTabs; ++index) {
        own << tabs->tabData(index).toString();
        const SectionDiff *diff = comparison.section(own.constLast());
        markTab(index, diff != nullptr && diff->differs());
    }
    m_differing = 0;
    // Every section counts toward m_differing; those not among the open file's captions get a new
    // tab. With m_ownTabs 4, a section only the other file has becomes tab 4, whose tooltip then
    // says "Only in".
    for (const SectionDiff &diff : comparison.sections) {
        m_differing += diff.differs() ? 1 : 0;
        if (!own.contains(diff.caption)) {
            m_parts.window->appendTab(diff.caption);
            markTab(tabs->count() - 1, diff.differs());
        }
    }
}

void CompareMode::markTab(int index, bool differs)
{
    QTabBar *tabs = m_parts.tabs;
    const QString caption = tabs->tabData(index).toString();
    // The label is rebuilt from the caption in the tab's data, so " *" never piles up when a tab
    // is marked again.
    tabs->setTabText(index, TabLabel(caption) + (differs ? QStringLiteral(" *") : QString()));
    // An invalid QColor puts back the default text colour.
    tabs->setTabTextColor(index, differs ? QColor(0xa0, 0x3c, 0x00) : QColor());
    QString tip;
    if (index >= m_ownTabs) {
        tip = QStringLiteral("Only in %1").arg(otherName());
    } else {
        tip = differs ? QStringLiteral("Differs from %1").arg(otherName())
                      : QStringLiteral("The same in %1").arg(otherName());
    }
    tabs->setTabToolTip(index, tip);
}

void CompareMode::showDiff(const SectionDiff &diff)
{
    // The listing is moved out to the model, and the rest (marks, counts, old values) goes to the
    // delegate; the counts and differing rows are read before that move.
    CompareListing shown = BuildCompareListing(diff);
    Listing listing = std::move(shown.listing);
    shown.listing = Listing();
    const std::vector<char> differing = shown.differingRows();
    const int added = shown.added;
    const int changed = shown.changed;
    const int removed = shown.removed;
    m_marks->setComparison(std::move(shown), otherName());
    const int rows = listing.rowCount();
    m_parts.model->setListing(std::move(listing));
    // The records only the other file has end the listing and stay at its end, greyed,
    // whatever the sort.
    m_parts.model->setTailFrom(removed > 0 ? rows - removed : -1);
    // With the filter on, only the differing rows pass the mask.
    if (m_onlyDifferences) {
        m_parts.model->setRowMask(differing);
    }
    m_parts.list->viewport()->update();
    showSummary(diff.caption, added, changed, removed);
}

bool CompareMode::showSection(const QString &caption)
{
    try {
        // Only the given section is compared (third argument), not the whole file.
        const TableComparison comparison =
            CompareFiles(m_other, m_parts.window->currentFile(), caption);
        const SectionDiff *diff = comparison.section(caption);
        if (diff == nullptr) {
            // With no such section in the comparison, true is returned and the list keeps the
            // section as the window loaded it.
            return true;
        }
        showDiff(*diff);
        // The current tab's mark is set again from this fresh comparison.
        markTab(m_parts.tabs->currentIndex(), diff->differs());
        return true;
    } catch (const LoadError &error) {
        ReportUnreadable(error.message());
    } catch (const std::bad_alloc &) {
        ReportUnreadable(QStringLiteral("The two files are too large to compare in memory."));
    }
    // False only after a reported failure; loaded() then ends the comparison.
    return false;
}

void CompareMode::showSummary(const QString &caption, int added, int changed, int removed)
{
    m_parts.window->setCaption(FileCaption(m_parts.window->currentFile()) +
                               QStringLiteral(" compared with [%1]").arg(m_other));
    m_summary->setToolTip(QStringLiteral("The open file compared with %1; + added, ~ changed, "
                                         "- removed since that file")
                              .arg(m_other));
    // No caption gives the file-level line, for example "Compared with b.dat: 2 of the sections
    // differ (*)"; a caption gives the section's counts, for example "+ 2 added, ~ 1 changed, - 0
    // removed".
    if (caption.isEmpty()) {
        m_summary->setText(m_differing == 0
                               ? QStringLiteral("Compared with %1: no differences").arg(otherName())
                               : QStringLiteral("Compared with %1: %2 of the sections differ (*)")
                                     .arg(otherName())
                                     .arg(m_differing));
        return;
    }
    m_summary->setText(QStringLiteral("Compared with %1: + %2 added, ~ %3 changed, - %4 removed")
                           .arg(otherName())
                           .arg(added)
                           .arg(changed)
                           .arg(removed));
}

void CompareMode::setOnlyDifferences(bool only)
{
    if (only == m_onlyDifferences) {
        return;
    }
    // The filter can be on only while comparing; turning it on otherwise leaves it off.
    m_onlyDifferences = only && active();
    if (const CompareListing *shown = m_marks->comparison(); shown != nullptr && active()) {
        // An empty mask lets every row through.
        m_parts.model->setRowMask(m_onlyDifferences ? shown->differingRows() : std::vector<char>());
    }
    updateItems();
}

void CompareMode::loaded(const QString &caption)
{
    if (!active()) {
        return;
    }
    // A newly opened file brings its own tabs, so the state is reset without touching the tabs or
    // reloading.
    if (caption == OpenCaption) {
        // Another file is open with tabs of its own: the comparison is over.
        m_other.clear();
        m_marks->clear();
        m_onlyDifferences = false;
        m_ownTabs = 0;
        updateItems();
        return;
    }
    // The marks are cleared before comparing again, so a failed comparison leaves no old marks
    // over the new listing.
    m_marks->clear();
    // The unparsed section has nothing to compare and gets the file-level summary; any other
    // section that fails ends the comparison without reloading.
    if (caption == UnparsedCaption || !showSection(caption)) {
        if (caption != UnparsedCaption) {
            end(false); // the list shows the section as the open file holds it
            return;
        }
        showSummary(QString(), 0, 0, 0);
    }
    updateItems();
}

void CompareMode::leave()
{
    end(true);
}

void CompareMode::end(bool reload)
{
    if (!active()) {
        return;
    }
    m_other.clear();
    m_marks->clear();
    m_onlyDifferences = false;
    QTabBar *tabs = m_parts.tabs;
    const int current = tabs->currentIndex();
    // min guards against a tab bar that now has fewer tabs than m_ownTabs.
    const int own = std::min(m_ownTabs, tabs->count());
    for (int index = 1; index < own; ++index) {
        tabs->setTabText(index, TabLabel(tabs->tabData(index).toString()));
        tabs->setTabTextColor(index, QColor());
        tabs->setTabToolTip(index, QString());
    }
    updateItems();
    if (!reload) {
        // Without a reload, the extra tabs go with signals blocked, so no section is listed.
        const QSignalBlocker quiet(tabs);
        while (tabs->count() > own) {
            tabs->removeTab(tabs->count() - 1);
        }
        return;
    }
    // Removing the tab on show selects another one, which lists its section afresh.
    while (tabs->count() > own) {
        tabs->removeTab(tabs->count() - 1);
    }
    // The tab on show may not change when the extra tabs go, so an own section tab is listed again
    // here; on tab 0 only the window caption is reset.
    if (current < own && current > 0) {
        m_parts.loadSection(tabs->tabData(current).toString());
    } else if (current <= 0) {
        m_parts.window->setCaption(FileCaption(m_parts.window->currentFile()));
    }
}
