// Saving a receive pane's text, and sending the clipboard or a file through
// the current mode's transmitter, one transmission at a time.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextEdit>

namespace display::PSKDisplay {

namespace {

// Busy while a clipboard or file transmission runs; continue until the
// Abort button clears it.
struct MassTransmission
{
    bool busy = false;
    bool proceed = false;
};

// One static record serves both senders and the abort, so a clipboard send and a file send exclude
// each other, and an abort reaches whichever of them is running.
MassTransmission &mass()
{
    static MassTransmission m;
    return m;
}

enum class Sender { None, PSK, RTTY, CW };

// The first matching mode wins, and a mode that is none of the three gives None, for which both
// senders send nothing. Both also call this once, before their character loop, so the choice stays
// fixed while events are processed.
Sender currentSender(const ShellLinks &m)
{
    if (m.modeIsPSK())
        return Sender::PSK;
    if (m.modeIsRTTY())
        return Sender::RTTY;
    if (m.isMode(common::OperatingMode::CW))
        return Sender::CW;
    return Sender::None;
}

// Shared by the save and transmit dialogs. With a remembered folder, the file name is preset to
// that folder joined with "*.txt"; with an empty one it is left unset.
platform::FileDialogRequest textFileRequest(bool save, const QString &title, const QString &folder)
{
    platform::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filters = {QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")};
    request.defaultExtension = QStringLiteral("txt");
    if (!folder.isEmpty())
        request.fileName = platform::joinPath(folder, QStringLiteral("*.txt"));
    return request;
}

void toEndOfTransmitPane(QTextEdit &pane)
{
    // textCursor() returns a copy, so moving it has no effect on the pane until setTextCursor()
    // puts it back.
    QTextCursor end = pane.textCursor();
    end.movePosition(QTextCursor::End);
    pane.setTextCursor(end);
}

// Inserts through a separate cursor on the document, so a selection or caret the user has placed
// elsewhere in the pane is not overwritten. The format is copied from the end of the text and only
// its colour is replaced.
void appendToTransmitPane(QTextEdit &pane, QChar character)
{
    QTextCursor end(pane.document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format = end.charFormat();
    format.setForeground(config::transmitPaneTextColor());
    end.insertText(QString(character), format);
    toEndOfTransmitPane(pane);
}

// One clipboard character to the current mode's transmitter, by its rules.
void sendClipboardCharacter(const ShellLinks &m, Sender sender, QChar character)
{
    const qint16 code = qint16(character.unicode());
    switch (sender) {
    case Sender::PSK:
        // Otherwise it waits in the transmit pane for the start.
        if (m.pskTransmitting())
            m.pskTransmitCharacter(code);
        break;
    case Sender::RTTY:
        // With neither condition true the character is not handed to the RTTY transmitter here; it
        // just stands in the pane.
        if (m.rttyTransmitting() || m.rttyImmediateTransmit())
            m.rttyTransmitCharacter(code);
        break;
    case Sender::CW:
        if (m.cwTransmitting() || m.cwImmediateTransmit()) {
            // While CW is being sent, or in immediate mode, characters go out one by one.
            // Otherwise auto-start has to be on: Character mode still sends each one, while the
            // other keyboard modes hold back until cwTransmitTrigger accepts a character.
            m.cwTransmitCharacters(QString(character));
        } else if (config::cwAutoStart()) {
            if (config::cwKeyboardMode() == config::CWKeyboardMode::Character)
                m.cwTransmitCharacters(QString(character));
            else if (m.cwTransmitTrigger(QString(character)))
                m.cwTransmitCharacters(m.controls().keyboard->toPlainText() + character);
        }
        break;
    case Sender::None:
        break;
    }
}

} // namespace

// Just clears the flag. The running loop tests it after processing events, so the character in
// hand has already been passed on when the loop ends. With nothing running it has no lasting
// effect, because the next send sets the flag again.
void AbortMassTransmission()
{
    detail::announce("AbortMassTransmission");
    mass().proceed = false;
}

void TransmitClipboard(bool echo)
{
    MassTransmission &t = mass();
    // The loop below processes events, so a second request can arrive while the first is still on
    // the stack. It is dropped without a message.
    if (t.busy)
        return;
    common::Common::DebugLog(QStringLiteral("PSKDisplay.TransmitClipboard: start"));
    t.busy = true;
    const ShellLinks &m = shellLinks();
    // Read before the try block, so the handler can use it and a mode switch during event
    // processing does not change which abort is called.
    const bool rttyMode = m.modeIsRTTY();
    try {
        // The round trip through the single-byte form reduces the text to what that character set
        // can hold, before anything is coloured, shown or sent.
        const QString text =
            platform::fromSingleByte(platform::toSingleByte(QGuiApplication::clipboard()->text()));
        if (!text.isEmpty()) {
            t.proceed = true;
            QTextEdit &pane = *m.controls().keyboard;
            if (!echo) {
                // The pane pasted it already: colour what it pasted.
                QTextCursor pasted(pane.document());
                // The pasted stretch runs from the recorded paste start to the present caret, so
                // this has to happen before the caret is moved to the end. Merging changes the
                // colour and leaves other attributes alone.
                pasted.setPosition(m.pasteStart());
                pasted.setPosition(pane.textCursor().position(), QTextCursor::KeepAnchor);
                QTextCharFormat format;
                format.setForeground(config::transmitPaneTextColor());
                pasted.mergeCharFormat(format);
                toEndOfTransmitPane(pane);
            }
            const Sender sender = currentSender(m);
            for (const QChar character : text) {
                // A null character is neither shown nor sent.
                if (character.unicode() == 0)
                    continue;
                // Without echo the text is already in the pane, so inserting it again would double
                // it; the caret is merely kept at the end.
                if (echo)
                    appendToTransmitPane(pane, character);
                else
                    toEndOfTransmitPane(pane);
                sendClipboardCharacter(m, sender, character);
                // Lets the window react between characters. An abort can take effect only through
                // this call, which is why the flag is tested straight after it.
                QCoreApplication::processEvents();
                if (!t.proceed)
                    break;
            }
        }
        common::Common::DebugLog(QStringLiteral("PSKDisplay.TransmitClipboard: complete"));
    } catch (...) {
        // The bare throw in the lambda rethrows the exception being handled, so trapErrors meets
        // the original error. This works only while the catch block is active.
        common::trapErrors(QStringLiteral("PSKDisplay.TransmitClipboard"), [] { throw; });
        if (rttyMode)
            m.rttyAbortTransmit();
        else
            m.pskAbortTransmit();
    }
    // Reached after a full send, an abort and an empty clipboard alike. If it stayed set, both
    // clipboard and file sends would be refused from then on.
    t.busy = false;
}

void TransmitFile()
{
    MassTransmission &t = mass();
    if (t.busy)
        return;
    common::Common::DebugLog(QStringLiteral("PSKDisplay.TransmitFile: start"));
    t.busy = true;
    const ShellLinks &m = shellLinks();
    QTextEdit &keyboard = *m.controls().keyboard;
    // Settled before the dialog opens and outside the try block, since the handler needs it too.
    const Sender sender = currentSender(m);
    QFile file;
    try {
        const platform::FileDialogAnswer answer = platform::prompts().fileDialog(
            m.controls().window, textFileRequest(false, QStringLiteral("Transmit contents of selected file"),
                                detail::transmitFileFolder()));
        // Any result other than 1 sends nothing and keeps the remembered folder. The folder is
        // updated before the file is opened, so it is kept even when opening fails.
        if (answer.result == 1) {
            detail::transmitFileFolder() = ContainingDirectory(answer.fileName);
            file.setFileName(answer.fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                platform::prompts().messageBox(QString::fromLatin1(common::kProductName),
                                               QStringLiteral("unable to open selected file"));
            } else {
                // Set before the transmitter is started, so the loop does not see a false left by
                // an earlier abort.
                t.proceed = true;
                if (sender == Sender::RTTY)
                    m.rttyStartTransmit();
                else if (sender == Sender::PSK)
                    m.pskStartTransmit();
                else if (sender == Sender::CW)
                    m.cwStartTransmit();
                char byte = 0;
                while (file.getChar(&byte)) {
                    // char may be signed, so a byte such as 0xE9 could read as -23; the conversion
                    // gives 233, the code that is shown and sent.
                    const quint8 code = quint8(byte);
                    if (code != 0) {
                        // Either line-end code empties the pane, which therefore shows just the
                        // line being sent. CR LF clears it twice, to no further effect, and both
                        // codes still go to the transmitter.
                        if (code == 13 || code == 10)
                            keyboard.clear();
                        else
                            appendToTransmitPane(keyboard, QChar(code));
                        if (sender == Sender::RTTY)
                            m.rttyTransmitCharacter(code);
                        else if (sender == Sender::PSK)
                            m.pskTransmitCharacter(code);
                        else if (sender == Sender::CW)
                            m.cwTransmitCharacters(QString(QChar(code)));
                    }
                    // After the last byte there is nothing left to interrupt, so the loop ends
                    // without processing events again.
                    if (file.atEnd())
                        break;
                    QCoreApplication::processEvents();
                    if (!t.proceed)
                        break;
                }
                common::Common::DebugLog(QStringLiteral("PSKDisplay.TransmitFile: complete"));
            }
        }
    } catch (...) {
        if (sender == Sender::RTTY)
            m.rttyAbortTransmit();
        else
            m.pskAbortTransmit();
        common::trapErrors(QStringLiteral("PSKDisplay.TransmitFile"), [] { throw; });
    }
    t.busy = false;
}

void SaveFile(qint16 pane)
{
    common::trapErrors(QStringLiteral("PSKDisplay.SaveFile"), [&] {
        QWidget *window = shellLinks().controls().window;
        QTextEdit &source = *shellLinks().panes()->Display.at(std::size_t(pane));
        const platform::FileDialogAnswer answer = platform::prompts().fileDialog(
            window, textFileRequest(true,
                                QStringLiteral("Save text from receive pane %1 to selected file")
                                    .arg(pane),
                                detail::saveFileFolder()));
        // Leaves the lambda, and with it the save, before any file is opened; the remembered
        // folder stays as it was.
        if (answer.result != 1)
            return;
        QFile file(answer.fileName);
        // The pane's bytes as received, slashed zeros included; CR LF line ends.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(platform::toSingleByte(
                   source.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))))
                   < 0)
            throw int(platform::Err::PathFileAccessError);
        // Reached when neither opening nor writing reported an error, because the throw above
        // skips it. A failed save thus keeps the former folder.
        detail::saveFileFolder() = ContainingDirectory(answer.fileName);
    });
}

} // namespace display::PSKDisplay
