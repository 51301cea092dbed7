/*
 * Lays a second QTableView over the list's left edge that shows only column 0, using the list's
 * own model, selection model and delegate, so the names stay put while the other columns scroll
 * sideways. The constructor ties the two vertical scroll bars together and follows column 0's
 * width. update() decides whether the cover shows, re-syncs it through syncColumns(), copies the
 * list's look and places it. The list's Resize and Show events and the model's reset and layout
 * changes call update() again; setFrozen only stores the flag and calls update().
 */
#include "viewer/arrange/frozencolumn.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

FrozenColumn::FrozenColumn(QTableView *list) : QObject(list), m_list(list)
{
    setObjectName(QStringLiteral("FrozenColumn"));
    // The cover is a child of the list widget, so its geometry is in the list's coordinates and it
    // covers the list's viewport once raised.
    m_view = new QTableView(list);
    m_view->setObjectName(QStringLiteral("FrozenNameColumn"));
    m_view->setAccessibleName(QStringLiteral("Record names"));
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows line up only if both views scroll in the same units (items or pixels), because the
    // scroll bars are tied value to value.
    m_view->setVerticalScrollMode(list->verticalScrollMode());
    m_view->setSelectionBehavior(list->selectionBehavior());
    m_view->setSelectionMode(list->selectionMode());
    m_view->setShowGrid(list->showGrid());
    m_view->hide();
    // The link runs both ways, so the wheel over the cover scrolls the list too; setValue with an
    // unchanged value emits nothing, so the pair does not loop.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, list->verticalScrollBar(),
            &QScrollBar::setValue);
    // Only column 0's resizes matter here; the cover's column and its own width follow them
    // through update().
    connect(list->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (logical == 0) {
                    m_view->setColumnWidth(0, size);
                    update();
                }
            });
    list->installEventFilter(this);
}

void FrozenColumn::setFrozen(bool frozen)
{
    m_frozen = frozen;
    update();
}

void FrozenColumn::syncColumns()
{
    QAbstractItemModel *model = m_list->model();
    // Model, selection model and delegate are handed over only when the model changed, so repeated
    // update() calls add no second reset or layout connection.
    if (m_view->model() != model) {
        m_view->setModel(model);
        m_view->setSelectionModel(m_list->selectionModel());
        m_view->setItemDelegate(m_list->itemDelegate());
        if (model) {
            connect(model, &QAbstractItemModel::modelReset, this, [this] { update(); });
            connect(model, &QAbstractItemModel::layoutChanged, this, [this] { update(); });
        }
    }
    // The list can get a new selection model while keeping its model, so this is checked on every
    // call.
    if (m_view->selectionModel() != m_list->selectionModel())
        m_view->setSelectionModel(m_list->selectionModel());
    const int columns = model ? model->columnCount() : 0;
    // With 5 columns, columns 1 to 4 are hidden; this is redone on every call because a reset can
    // change the column count.
    for (int column = 0; column < columns; ++column)
        m_view->setColumnHidden(column, column != 0);
}

void FrozenColumn::update()
{
    QHeaderView *header = m_list->horizontalHeader();
    // Without a model, with no columns or with column 0 hidden, the cover hides and nothing else
    // is touched.
    const bool show = m_frozen && m_list->model() && m_list->model()->columnCount() > 0 &&
                      !header->isSectionHidden(0);
    if (!show) {
        m_view->hide();
        return;
    }
    syncColumns();
    // The names stay first while frozen.
    if (header->visualIndex(0) != 0)
        header->moveSection(header->visualIndex(0), 0);
    m_view->setFont(m_list->font());
    m_view->setPalette(m_list->palette());
    // Equal header height and row height keep the cover's rows level with the list's.
    m_view->horizontalHeader()->setFixedHeight(header->height());
    m_view->horizontalHeader()->setFont(header->font());
    m_view->verticalHeader()->setDefaultSectionSize(m_list->verticalHeader()->defaultSectionSize());
    m_view->setColumnWidth(0, m_list->columnWidth(0));
    const int frame = m_list->frameWidth();
    // The x position skips the list's frame and vertical header; for example, a 1-pixel frame and
    // a 30-pixel vertical header give x = 31, y = 1. The height spans the header plus the
    // viewport.
    m_view->setGeometry(m_list->verticalHeader()->width() + frame, frame, m_list->columnWidth(0),
                        m_list->viewport()->height() + header->height());
    // The scroll bars are linked only on changes, so the position is copied once when the cover
    // shows.
    m_view->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value());
    m_view->show();
    m_view->raise();
}

bool FrozenColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        update();
    // Returning the base result lets the list handle its own Resize and Show as usual.
    return QObject::eventFilter(watched, event);
}
