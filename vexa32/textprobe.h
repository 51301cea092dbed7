#pragma once
// Whether the first block of a file looks like text: the check made before a file that the
// user did not pick in the open dialog (a dropped file, a recent one) is read as a table.
// GUI-free; never fails.

#include <QByteArrayView>
#include <QString>

namespace Vexa32 {

// How much of a file LooksLikeTextFile reads.
constexpr qsizetype TextProbeBytes = 8192;

// False when block holds a NUL byte, or more than one byte in a hundred (at least two) is
// a control character that text does not use (all below 0x20 except tab, line feed,
// vertical tab, form feed, carriage return, escape and the end-of-file mark 0x1A, and
// 0x7F). Bytes from 0x80 on count as text: both Windows-1252 and UTF-8 use them. An empty
// block is text.
bool LooksLikeText(QByteArrayView block);

// LooksLikeText of the first TextProbeBytes of the file at path (a path text, mapped like
// any other); true when the file cannot be read, so that the load reports that itself.
bool LooksLikeTextFile(const QString &path);

} // namespace Vexa32
