#pragma once
// The fixed texts of a table window: the tab of the raw text, the caption argument that
// opens a file afresh (LoadFile, tableloader.h), the status texts and the window caption.
// Shared by the loader, tbldump and the window so that all of them show the same words.

#include <QString>

namespace Engine {

inline const QString UnparsedCaption = QStringLiteral("<Unparsed contents>");
inline const QString OpenCaption = QStringLiteral("#");
inline const QString ReadyStatus = QStringLiteral("Ready");
inline const QString ProcessingStatus = QStringLiteral("Processing...");
inline const QString WindowCaption = QStringLiteral("Korvax Manager ROWLENS32");

// The caption while a file is loaded: "Korvax Manager ROWLENS32 - [<fname>]".
inline QString FileCaption(const QString &fname)
{
    return WindowCaption + QStringLiteral(" - [") + fname + QStringLiteral("]");
}

} // namespace Engine
