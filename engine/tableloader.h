#pragma once
// LoadFile: reads a table file and fills a TableWindow from it.
//
// caption "#": rebuilds the tabs ("<Unparsed contents>" plus one per section that is not
// an end header) and shows the raw text. Any other caption: lists that section's records
// (one row per "$Name:" record, one column per field) and formats numeric columns; the
// caption "<Unparsed contents>" shows the raw text instead.
//
// Lines end at CR, CR LF or a lone LF. The file is Windows-1252, unless it starts with a
// UTF-8 byte-order mark or is valid UTF-8 holding non-ASCII bytes.
//
// A file that cannot be opened or read throws LoadError (tablefile.h) before the tabs or
// the list are touched; the status text, caption and pointer are restored first. The
// captions and status texts it uses are in loadertexts.h.

#include <QString>

namespace Engine {

class TableWindow;

void LoadFile(TableWindow &window, const QString &fname, const QString &caption);

} // namespace Engine
