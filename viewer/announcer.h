#pragma once
// Announce: tells screen readers a short message that belongs to no focused control (a
// find result, the new sort, the section just listed), the way desktop notifications
// reach them. Each message is a notification object of its own on the accessibility bus,
// shown once under the given window and forgotten a little later; nothing is drawn.
// Readers that do not present notifications hear nothing more than before. Does nothing
// while no assistive tool listens, for an empty text or without a window.

class QString;
class QWidget;

void Announce(QWidget *window, const QString &text);
