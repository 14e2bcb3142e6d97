#include "qsoinfo/DXCCList.h"

namespace qsoinfo {

namespace {

class ItemReader
{
public:
    explicit ItemReader(const QByteArray &text)
        : m_text(text)
    {
    }

    // Blank lines and blanks between records are no record.
    bool atEnd()
    {
        while (m_pos < m_text.size() && isSpaceOrLineEnd(m_text[m_pos]))
            ++m_pos;
        return m_pos >= m_text.size();
    }

    // False when the text ends before the item begins.
    bool next(QString &item)
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            return false;
        QByteArray bytes;
        if (m_text[m_pos] == '"') {
            const qsizetype close = m_text.indexOf('"', m_pos + 1);
            const qsizetype end = close < 0 ? m_text.size() : close;
            bytes = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? end : close + 1;
            // What stands between the closing quote and the separator is dropped.
            while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
                ++m_pos;
            bytes = m_text.mid(start, m_pos - start);
            while (!bytes.isEmpty() && isBlank(bytes.back()))
                bytes.chop(1);
        }
        skipSeparator();
        item = QString::fromLatin1(bytes);
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    static bool isSpaceOrLineEnd(char c) { return isBlank(c) || c == '\r' || c == '\n'; }

    void skipSeparator()
    {
        if (m_pos >= m_text.size())
            return;
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

} // namespace

DXCCList readDXCCList(const QByteArray &text, int maxRecords)
{
    DXCCList list;
    ItemReader reader(text);
    while (int(list.records.size()) < maxRecords && !reader.atEnd()) {
        DXCCRecord record;
        if (!reader.next(record.prefix) || !reader.next(record.id) || !reader.next(record.name)) {
            list.error = QStringLiteral("Input past end of file");
            break;
        }
        list.records.push_back(std::move(record));
    }
    return list;
}

} // namespace qsoinfo
