/*
 * Keeps the three status panels, numbered 1 to 3, and replays the user's clicks: a tab reloads the
 * current file under its caption, a row in range is selected and its first cell shown in panel 2,
 * and a column sorts the model.
 */
#include "engine/headlesswindow.h"

#include "engine/loadertexts.h"
#include "engine/tableloader.h"

namespace Engine {

HeadlessTableWindow::HeadlessTableWindow()
{
    m_panels[0] = ReadyStatus;
    // A model reset drops the selection, so no stale row index outlives a reload.
    QObject::connect(&m_model, &QAbstractItemModel::modelReset, &m_model,
                     [this] { m_selected.reset(); });
}

void HeadlessTableWindow::setStatusPanel(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 3)
        m_panels[panel - 1] = text;
}

QString HeadlessTableWindow::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1] : QString();
}

void HeadlessTableWindow::itemClick(int displayRow)
{
    setStatusPanel(2, m_model.cellText(displayRow, 0));
}

void HeadlessTableWindow::clickTab(const QString &caption)
{
    LoadFile(*this, m_currentFile, caption);
}

void HeadlessTableWindow::clickRow(int displayRow)
{
    if (displayRow < 0 || displayRow >= m_model.rowCount())
        return;
    m_selected = displayRow;
    itemClick(displayRow);
}

void HeadlessTableWindow::clickColumn(int column)
{
    m_model.sortByColumn(column);
}

} // namespace Engine
