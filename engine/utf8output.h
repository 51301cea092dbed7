#pragma once
// Utf8Output: writes text as UTF-8 to a sink, for the writers of listings, texts and
// comparisons (tablewriter.h, tablediffwriter.h).
//
// The bytes are buffered in blocks of 1 MiB and each full block is handed to the sink (a
// function the Utf8Output owns a copy of); the buffer is owned by the Utf8Output.
// Lone UTF-16 surrogates are written as U+FFFD.
//
// Failure: when the sink returns false, the Utf8Output stops writing (later output is
// dropped) and ok() stays false from then on; nothing throws apart from std::bad_alloc.
// Call flush() before judging ok(): the last block is handed over only then (or on
// destruction).

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace Engine {

class Utf8Output
{
public:
    // Takes size bytes at data; returns false when they could not all be written.
    using Sink = std::function<bool(const char *data, std::size_t size)>;

    explicit Utf8Output(Sink sink);
    ~Utf8Output();
    Utf8Output(const Utf8Output &) = delete;
    Utf8Output &operator=(const Utf8Output &) = delete;

    // Hands the buffered bytes to the sink; returns ok().
    bool flush();
    // False once the sink has failed.
    bool ok() const { return m_ok; }

    // ASCII or UTF-8 bytes as they are.
    void bytes(const char *text);
    // size bytes at data as they are; a large block goes to the sink without a copy.
    void bytes(const char *data, std::size_t size);
    void byte(char c) { *room(1) = c, ++m_used; }
    // n blanks.
    void blanks(std::size_t n)
    {
        std::memset(room(n), ' ', n);
        m_used += n;
    }
    // The text as UTF-8; with escape set, backslash, tab, CR and LF as \\, \t, \r, \n.
    void text(QStringView text, bool escape = false);
    // A JSON string literal: quotes, backslash and control characters escaped.
    void jsonString(QStringView value);
    // One CSV field, quoted when it holds a comma, a quote, CR or LF.
    void csvField(QStringView field);
    // The same three for text kept as the listing keeps it (UTF-8 whose lone surrogates
    // have their three-byte form, see celltext.h): copied as it is, apart from escapes
    // and lone surrogates.
    void utf8Text(QByteArrayView text, bool escape = false);
    void jsonUtf8(QByteArrayView value);
    void csvUtf8(QByteArrayView field);

private:
    static constexpr std::size_t BlockSize = std::size_t(1) << 20;

    // Space for n more bytes at the end of the buffer.
    char *room(std::size_t n)
    {
        if (m_used + n > m_buffer.size())
            makeRoom(n);
        return m_buffer.data() + m_used;
    }
    void makeRoom(std::size_t n);

    Sink m_sink;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_ok = true;
};

// An output to a byte array or to a C stream, for the common cases.
Utf8Output::Sink SinkTo(QByteArray &bytes);
Utf8Output::Sink SinkTo(std::FILE *stream);

// The frame of a JSON array written one item per line: "[", a line break (after a comma
// from the second item on) before each item, then "]" and a line break. Writes through the
// output it is given, which must outlive it.
class ArrayLines
{
public:
    explicit ArrayLines(Utf8Output &out) : m_out(out) { out.byte('['); }
    // Before each item.
    void next()
    {
        m_out.bytes(m_any ? ",\n" : "\n");
        m_any = true;
    }
    // After the last one.
    void close() { m_out.bytes(m_any ? "\n]\n" : "]\n"); }

private:
    Utf8Output &m_out;
    bool m_any = false;
};

} // namespace Engine
