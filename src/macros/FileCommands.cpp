// The macro commands that insert a text file or a file's bytes.
#include "macros/MacroFiles.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "platform/SingleByte.h"

namespace macros {

// Looks the file up, checks its size, reads it and then converts the bytes. Each way out returns
// done(); a file that is missing or cannot be read is reported through MacroError and adds nothing
// to the output.
CommandOutcome MorvaneMacros::fileInsertion(const ScannedCommand &command, bool run,
                                            qint16 macroNumber, QString &output)
{
    const QString &cmd = command.cmd;
    const bool raw = cmd.startsWith(QLatin1String("fileraw: "));
    // "fileraw: " is 9 characters long and the other prefix 6, blank included. The path is not
    // trimmed, so further blanks stay part of it.
    const QString path = cmd.mid(raw ? 9 : 6);
    const QString echo = QLatin1Char('<') + cmd + QLatin1Char('>');
    const FileLookup found = lookUpFile(path);
    switch (found.kind) {
    case FileLookup::Failed:
        MacroError(macroNumber, QStringLiteral("Illegal filename: ") + path);
        return CommandOutcome::done();
    case FileLookup::NotFound:
        MacroError(macroNumber, QStringLiteral("Filename does not exist: ") + path);
        return CommandOutcome::done();
    // The command is echoed here with or without run.
    case FileLookup::NoLength:
        output += echo;
        return CommandOutcome::done();
    case FileLookup::Found:
        break;
    }
    // An empty file inserts nothing when run, but a preview keeps the command visible. For a file
    // with content run is not consulted, so a preview shows the text itself.
    if (found.size == 0) {
        if (!run)
            output += echo;
        return CommandOutcome::done();
    }
    // The size from the lookup is tested first, so an oversized file is not read at all.
    const FileRead read = found.size > kMaxInsertedFileSize ? FileRead{FileRead::TooLarge, {}}
                                                            : readWholeFile(found.path);
    if (read.kind == FileRead::TooLarge) {
        MacroError(macroNumber, QStringLiteral("File too large: ") + path);
        return CommandOutcome::done();
    }
    if (read.kind != FileRead::Read) {
        MacroError(macroNumber, QStringLiteral("Unable to open file: ") + path);
        return CommandOutcome::done();
    }
    if (raw) {
        // Raw bytes go in as characters without the line handling that the other form gets from
        // fileTextLines.
        output += platform::fromSingleByte(read.bytes);
    } else {
        const bool psk = shellLinks().family() == common::ModeFamily::PSK;
        output += fileTextLines(read.bytes, !psk);
    }
    return CommandOutcome::done();
}

} // namespace macros
