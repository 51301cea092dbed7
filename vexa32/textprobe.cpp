/*
 * Guesses from a file's first block whether it holds text, by counting NUL bytes and control
 * characters that text does not use.
 */
#include "vexa32/textprobe.h"

#include "vexa32/platform/host.h"

#include <QFile>

namespace Vexa32 {

bool LooksLikeText(QByteArrayView block)
{
    qsizetype controls = 0;
    for (const char c : block) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            return false;
        }
        const bool textControl = (byte >= 0x09 && byte <= 0x0D) || byte == 0x1A || byte == 0x1B;
        if ((byte < 0x20 && !textControl) || byte == 0x7F) {
            ++controls;
        }
    }
    // For a full 8192-byte block, 81 such controls gives 8100 ≤ 8192 and passes, while 82 gives
    // 8200 and fails.
    return controls < 2 || controls * 100 <= block.size();
}

bool LooksLikeTextFile(const QString &path)
{
    const std::optional<QString> host = Platform::HostPath(path);
    if (!host) {
        // A path that cannot be mapped, like a file that cannot be opened, counts as text.
        return true;
    }
    QFile file(*host);
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    return LooksLikeText(file.read(TextProbeBytes));
}

} // namespace Vexa32
