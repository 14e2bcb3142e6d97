// The one way of received and echoed text into the receive panes: each
// writer's lines folded, the colour chosen by the source, the pane archived.
#include "display/ReceivePanes.h"

#include "display/PSKDisplay.h"

namespace display {

namespace {

ReceivePanes *&currentPanes()
{
    static ReceivePanes *panes = nullptr;
    return panes;
}

LineFolder::Rule ruleOf(PaneWriter writer)
{
    switch (writer) {
    case PaneWriter::KeyerEcho:
        return LineFolder::Rule::PairLineEndsEraseAfterLineEnd;
    case PaneWriter::CwPartner:
    case PaneWriter::CwEcho:
    case PaneWriter::XcvrAppEcho:
        return LineFolder::Rule::EachLineEnd;
    case PaneWriter::Psk:
    case PaneWriter::RttyEngine:
    case PaneWriter::Modem:
    case PaneWriter::Decoder:
        break;
    }
    return LineFolder::Rule::PairLineEnds;
}

} // namespace

ReceivePanes::ReceivePanes(mainwindow::MorvaneMain &)
{
    AutoArchiveTimestampTimer.setObjectName(QStringLiteral("AutoArchiveTimestampTimer"));
    AutoArchiveTimestampTimer.setInterval(60000);
    SingleControlClickTimer.setObjectName(QStringLiteral("SingleControlClickTimer"));
    SingleControlClickTimer.setInterval(500);
    resetLines(PaneWriter::Psk);
    for (int writer = 0; writer < kPaneWriterCount; ++writer)
        m_folders[std::size_t(writer)] = LineFolder(ruleOf(PaneWriter(writer)));
    currentPanes() = this;
}

ReceivePanes::~ReceivePanes()
{
    if (currentPanes() == this)
        currentPanes() = nullptr;
}

ReceivePanes *ReceivePanes::current()
{
    return currentPanes();
}

LineFolder &ReceivePanes::folderOf(qint16 pane, PaneWriter writer)
{
    if (writer == PaneWriter::Psk)
        return m_pskFolders[std::size_t(pane)];
    return m_folders[std::size_t(writer)];
}

void ReceivePanes::resetLines(PaneWriter writer)
{
    if (writer != PaneWriter::Psk) {
        m_folders[std::size_t(writer)].reset();
        return;
    }
    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
        m_pskFolders[std::size_t(pane)] = LineFolder(LineFolder::Rule::PairLineEnds, pane);
}

bool ReceivePanes::write(qint16 pane, qint32 character, PaneSource source)
{
    if (pane < 0 || pane >= common::kReceivePaneCount)
        return false;
    const LineFolder::Shown shown = folderOf(pane, source.writer).put(character, source.text);
    if (shown.newline)
        PSKDisplay::AppendNewline(pane);
    if (shown.character)
        PSKDisplay::Append(pane, character, true,
                           quint32(source.sent ? PSKDisplay::GetTransmittedTextColor()
                                               : PSKDisplay::GetPaneColor(pane)));
    return true;
}

} // namespace display
