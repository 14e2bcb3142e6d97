#pragma once

#include <QString>
#include <QStringList>

namespace decoder {

// The transmit side's devices and threads as the keyboard, the host link and
// the Settings dialog reach them. The least form does nothing and answers
// every dialog with OK.
class Transmitters
{
public:
    virtual ~Transmitters() = default;

    // Sound output: opened at start-up and by the Settings dialog; four
    // buffers primed at a transmission's start; reset returns them at once.
    virtual void OpenWaveOut() {}
    virtual void Prime() {}
    virtual void ResetOutput() {}
    virtual void OpenFskPort(const QString &portName) { (void)portName; }
    virtual void OpenPttPort(const QString &portName, int pttLine)
    {
        (void)portName;
        (void)pttLine;
    }
    virtual void OpenTinyFskPort() {}
    virtual void PttOn() {}
    // Releases the PTT line of the mode in force; safe from any thread.
    virtual void PttOff() {}
    virtual void StartFskKeyingThread() {}
    virtual void StartTinyFskTXThread() {}
    virtual void StartTinyFskConfigThread() {}
    virtual void StartTXOutputRestartThread() {}
    // The port dialogs; true for OK.
    virtual bool FskPortDialog() { return true; }
    virtual bool PttPortDialog() { return true; }
    virtual bool TinyFskPortDialog() { return true; }
    // Output buffers whose flags say "done" and nothing else.
    virtual int DoneBuffers() const { return 0; }
};

} // namespace decoder
