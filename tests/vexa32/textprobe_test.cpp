// Whether a file's first block looks like text, before a dropped or recent file is read.

#include "vexa32/textprobe.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace Vexa32;

namespace {

// One probe case: the label printed on failure, the first block of a file, and whether
// LooksLikeText must accept it.
struct ProbeCase
{
    const char *what;
    QByteArray block;
    bool text;
};

// Builds long blocks, so that the share of control bytes, not only their count, decides.
QByteArray Repeated(const char *piece, int times)
{
    return QByteArray(piece).repeated(times);
}

// A NUL or DEL rejects a block, tab, CR, LF, form feed and 0x1A count as text, and high bytes of
// any encoding pass; other control bytes are tolerated up to one per hundred: two in 198 + 2 = 200
// bytes pass, thirty in 300 do not, and two in a short line do not.
const ProbeCase ProbeCases[] = {
    {"empty", QByteArray(), true},
    {"a table with Windows line ends", "#Ships\r\n$Name: Corvette\r\n$Speed: 12\r\n#End\r\n", true},
    {"tabs, form feed and an end-of-file mark", "#A\t; x\r\n\f$Name: B\r\n\x1a", true},
    {"Windows-1252 and UTF-8 letters", "$Name: Z\xe9phyr\r\n$Name: Z\xc3\xa9phyr\r\n", true},
    {"a NUL byte", QByteArray("#Ships\r\n$Name: A\0B\r\n", 20), false},
    {"UTF-16 (NUL bytes between the letters)", QByteArray("#\0S\0h\0i\0p\0", 10), false},
    {"a PNG header", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
    {"one stray control byte in a short text", "$Name: A\x01\r\n", true},
    {"two control bytes in a short text", "$Name: A\x01\x02\r\n", false},
    {"two control bytes in two hundred",
     Repeated("$Name: Corvette, a long line\r\n", 8).left(198) + "\x02\x02", true},
    {"control bytes beyond one in a hundred", Repeated("abcdefghi\x02", 30), false},
    {"DEL bytes", Repeated("ab\x7f", 10), false},
};

class LooksLikeTextTest : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(LooksLikeTextTest, TellsTextFromBinary)
{
    const ProbeCase &c = GetParam();
    // The label goes into the failure message, so a failing case names itself.
    EXPECT_EQ(LooksLikeText(c.block), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, LooksLikeTextTest, testing::ValuesIn(ProbeCases));

} // namespace
