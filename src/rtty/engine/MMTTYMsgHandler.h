#pragma once

#include <QString>
#include <QtGlobal>

class QEvent;
class QObject;

namespace rtty {

// Morvane's side of the engine protocol: the main window's handling of the
// engine's reports, and the small senders.
namespace MMTTYMsgHandler {

// The platform's first user message number; MMTTYModule.Enable posts it
// (wParam 0) so that the engine's start runs from the message loop.
constexpr quint32 kWmUser = 0x400;

void Initialize();
// The main window's replacement handling, installed through
// common::MsgInterceptor: true for an event it consumed (the engine's messages,
// from the engine's process or this one, and WM_USER); everything else
// reaches the window unchanged.
bool MMTTYMessageHandler(QObject *window, QEvent *event);
void SetReceiveSquelch(qint16 threshold);
void Suspend();
void UnSuspend();
void RequestParameters();
// The engine's default tones: code 27 with shift × 65536 + mark.
void SetDefaultFreq(qint16 mark, qint16 shift);
// The engine loads its profile n, or stores its settings as profile n.
void RetrieveProfile(qint16 profile);
void SaveProfile(qint16 profile);

// The transmit messages.
void StartTransmission(const QString &beginText);
void StopTransmission(const QString &endText);
void AbortTransmission();
// Drops what the engine still holds to send.
void ClearTransmitBuffer();
// MMTTYSendStopTimer's work: the stop that waited for the engine's start.
void SendStopTimer();

// The engine's process, whose reports are taken (0 until the launch keeps
// it; posts of this process always count as the engine's).
void SetEnginePid(qint64 pid);
qint64 EnginePid();
// Set while Morvane has asked the engine to transmit and it has not yet
// said so: mark and space reports are ignored meanwhile.
bool TransmitRequested();
void SetTransmitRequested(bool requested);
bool UnexecutedStopFlag();
void SetUnexecutedStopFlag(bool flag);
bool Tuning();

} // namespace MMTTYMsgHandler
} // namespace rtty
