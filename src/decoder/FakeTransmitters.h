#pragma once

#include "decoder/Transmitters.h"

#include <QStringList>

#include <atomic>
#include <mutex>

namespace decoder {

// Records each call by name, in order; dialogs answer as told.
class RecordingTransmitters final : public Transmitters
{
public:
    void OpenWaveOut() override { record(QStringLiteral("OpenWaveOut")); }
    void Prime() override { record(QStringLiteral("Prime")); }
    void ResetOutput() override { record(QStringLiteral("ResetOutput")); }
    void OpenFskPort(const QString &portName) override { record("OpenFskPort " + portName); }
    void OpenPttPort(const QString &portName, int pttLine) override
    {
        record(QStringLiteral("OpenPttPort %1 %2").arg(portName).arg(pttLine));
    }
    void OpenTinyFskPort() override { record(QStringLiteral("OpenTinyFskPort")); }
    void PttOn() override { record(QStringLiteral("PttOn")); }
    void PttOff() override { record(QStringLiteral("PttOff")); }
    void StartFskKeyingThread() override { record(QStringLiteral("StartFskKeyingThread")); }
    void StartTinyFskTXThread() override { record(QStringLiteral("StartTinyFskTXThread")); }
    void StartTinyFskConfigThread() override { record(QStringLiteral("StartTinyFskConfigThread")); }
    void StartTXOutputRestartThread() override { record(QStringLiteral("StartTXOutputRestartThread")); }
    bool FskPortDialog() override { return answer(QStringLiteral("FskPortDialog")); }
    bool PttPortDialog() override { return answer(QStringLiteral("PttPortDialog")); }
    bool TinyFskPortDialog() override { return answer(QStringLiteral("TinyFskPortDialog")); }
    int DoneBuffers() const override { return doneBuffers.load(); }

    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    std::atomic<bool> dialogsAnswerOk{true};
    std::atomic<int> doneBuffers{0};

private:
    void record(const QString &call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
    }
    bool answer(const QString &call)
    {
        record(call);
        return dialogsAnswerOk.load();
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
};

} // namespace decoder
