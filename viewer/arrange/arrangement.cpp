/*
 * Maps a section's arrangement, kept by title, onto the columns of the list now shown: VisualOrder
 * puts the remembered titles first and the rest after, and ShownColumns filters that order through
 * IsHidden.
 */
#include "viewer/arrange/arrangement.h"

#include <algorithm>

std::vector<int> VisualOrder(const QStringList &titles, const SectionArrangement &arrangement)
{
    std::vector<int> order;
    // placed marks columns already used, so a title listed twice in arrangement.order places its
    // column only once.
    std::vector<char> placed(static_cast<std::size_t>(titles.size()), 0);
    for (const QString &title : arrangement.order) {
        const int column = static_cast<int>(titles.indexOf(title));
        if (column >= 0 && !placed[std::size_t(column)]) {
            order.push_back(column);
            placed[std::size_t(column)] = 1;
        }
    }
    // With titles Name, A, B, C and order C, A, the result is 3, 1, 0, 2.
    for (int column = 0; column < titles.size(); ++column) {
        if (!placed[std::size_t(column)])
            order.push_back(column);
    }
    return order;
}

bool IsHidden(const SectionArrangement &arrangement, int column, const QString &title)
{
    // Column 0 is never hidden, even when its title is listed.
    return column > 0 && arrangement.hidden.contains(title);
}

std::vector<int> ShownColumns(const QStringList &titles, const SectionArrangement &arrangement)
{
    std::vector<int> shown;
    for (const int column : VisualOrder(titles, arrangement)) {
        if (!IsHidden(arrangement, column, titles[column]))
            shown.push_back(column);
    }
    return shown;
}
