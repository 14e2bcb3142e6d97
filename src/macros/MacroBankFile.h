#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace macros {

// The bank-file text: two lines per slot, sixteen slots, CR LF line ends,
// one byte per character. Files are shared between operators, so reading
// never trusts their shape.

// What a title line says. A tag that is absent leaves its value unset; the
// caller then keeps the slot's own.
struct TitleLine
{
    QString title;
    std::optional<qint32> fontColor;
    std::optional<qint32> buttonColor;
    std::optional<bool> explain;
};

// Reads a title line: the title ends at the first "<"; "<font n>",
// "<button n>" and "<explain b>" follow in that order, found without regard
// to case. A tag without its closing ">" counts as absent; a value that does
// not convert gives 0 for a colour and True for the flag; a line with a "<"
// but no explain tag sets the flag True.
TitleLine parseTitleLine(const QString &line);

// "CQ<font 0><button 255><explain True>" with colours, "CQ<explain False>"
// without.
QString formatTitleLine(const QString &title, bool explain,
                        std::optional<std::pair<qint32, qint32>> fontAndButtonColor);

// Contents to their line: every CR becomes "<13>", every LF "<10>".
QString encodeContents(const QString &contents);

// One slot as a bank file carries it. contents is as read: "<13>" and
// "<10>" stay text for the expander.
struct SlotRecord
{
    TitleLine title;
    QString contents;
};

// Splits the file into lines: CR LF, a lone CR or a lone LF ends a line
// (banks saved by other editors included). Stops after maxLines lines.
QStringList splitBankLines(const QByteArray &bytes, int maxLines);

// Why the bytes are not a bank file, for a message; nullopt for a bank. A
// bank is text (no control bytes but tab and the line ends) with at least
// its first title line.
std::optional<QString> notABank(const QByteArray &bytes);

// The slot records of a file in file order, at most sixteen. Lines are
// taken in pairs, so no bad title line shifts a later slot; a title line
// that is the file's last gives empty contents.
std::vector<SlotRecord> readBank(const QByteArray &bytes);

// The longest contents a bank file or the editor accepts.
inline constexpr qsizetype kMaxContentsLength = 32767;

// One slot to write.
struct SlotToWrite
{
    QString title;
    QString contents;
    bool explain = true;
    qint32 fontColor = 0;
    qint32 buttonColor = 0;
};

// The whole file, CR LF after every line, characters above 255 as "?".
QByteArray writeBank(const std::vector<SlotToWrite> &records, bool saveColors);

} // namespace macros
