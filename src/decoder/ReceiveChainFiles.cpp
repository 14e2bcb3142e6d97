// The File menu's Play WAV file and Save Text commands and the playback thread.
#include "decoder/ReceiveChain.h"

#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <vector>

namespace decoder {

namespace {

constexpr int kPlaybackBlock = kInputRateHz; // one second
constexpr int kDialogChosen = 1;

const QString kCouldNotOpen = QStringLiteral("Could not open file specified");
const QString kIncorrectFormat = QStringLiteral("Sorry file is incorrect format");

QString settingsFolder(const platform::SettingsStore &settings)
{
    return QFileInfo(settings.filePath()).absolutePath() + QLatin1Char('/');
}

platform::FileDialogAnswer ChooseWavFile(const QString &fileName, const QString &title)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filters = {QStringLiteral("Sound Files (*.wav)"), QStringLiteral("*.wav"),
                       QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")};
    request.defaultExtension = QStringLiteral("wav");
    request.fileName = fileName;
    return platform::prompts().fileDialog(nullptr, request);
}

platform::FileDialogAnswer ChooseSaveTextFile(const QString &fileName, const QString &title)
{
    platform::FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filters = {QStringLiteral("Text Files (*.TXT)"), QStringLiteral("*.txt"),
                       QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")};
    request.defaultExtension = QStringLiteral("txt");
    request.fileName = fileName;
    return platform::prompts().fileDialog(nullptr, request);
}

// Only what the demodulators can read as it stands: 16-bit PCM, 48 kHz, mono.
bool playableFormat(const SF_INFO &info)
{
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
           (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 &&
           info.samplerate == kInputRateHz && info.channels == 1;
}

} // namespace

void ReceiveChain::PlayWavFile()
{
    RunState &run = m_state.run;
    if (run.PlayingWav.load() == 1) {
        run.PlayingWav = 0;
        run.InputState = 3;
        return;
    }

    const QString stored = m_settings.value(SorrelinSettings::RXopenwav.orElse(
        settingsFolder(m_settings) + QStringLiteral("*.wav")));
    const QString proposed = stored.left(stored.lastIndexOf(QLatin1Char('/')) + 1)
                             + QStringLiteral("*.wav");
    const platform::FileDialogAnswer answer = ChooseWavFile(proposed,
                                                            QStringLiteral("Play .wav Sound file"));
    // A dialog that failed chose nothing, just as a cancelled one.
    if (answer.result != kDialogChosen)
        return;

    QFile probe(answer.fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_output.MessageBox(kCouldNotOpen, kDefaultCaption, platform::Msg::OkOnly, false);
        return;
    }
    probe.close();
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(answer.fileName).constData(), SFM_READ, &info);
    if (!file || !playableFormat(info)) {
        if (file)
            sf_close(file);
        m_output.MessageBox(kIncorrectFormat, kDefaultCaption, platform::Msg::OkOnly, false);
        return;
    }

    m_settings.setValue(SorrelinSettings::RXopenwav, answer.fileName);
    if (m_playback.joinable())
        m_playback.join(); // the last playback has finished its block by now
    run.PlayingWav = 1;
    m_output.SetMenuCheck(MenuId::PlayWavFile, true);
    m_playback = std::thread([this, file] { PlayWavThread(file); });
}

void ReceiveChain::waitForPlaybackEnd()
{
    if (m_playback.joinable())
        m_playback.join();
}

void ReceiveChain::PlayWavThread(void *handle)
{
    SNDFILE *file = static_cast<SNDFILE *>(handle);
    std::vector<std::int16_t> block(kPlaybackBlock);
    std::function<void(int)> hook;
    {
        std::lock_guard lock(m_threadMutex);
        hook = m_playbackHook;
    }
    double phase = 0.0;
    while (true) {
        const sf_count_t read = sf_read_short(file, block.data(), kPlaybackBlock);
        if (read <= 0 || m_state.run.PlayingWav.load() != 1)
            break;
        if (hook)
            hook(int(read));
        auto lock = m_processing.lockFeed();
        m_processing.Feed(block.data(), int(read), 1, phase);
    }
    sf_close(file);
    m_state.run.PlayingWav = 0;
    m_output.SetMenuCheck(MenuId::PlayWavFile, false);
    m_state.run.InputState = 3;
}

void ReceiveChain::SaveText()
{
    RunState &run = m_state.run;
    if (run.SaveTextOn.load() == 1) {
        run.SaveTextOn = 0;
        m_output.SetMenuCheck(MenuId::SaveText, false);
        m_savedText.close();
        return;
    }

    QString proposed = m_settings.value(SorrelinSettings::RXsavetext.orElse(
        settingsFolder(m_settings) + QStringLiteral("decodedtext.txt")));
    // A stored folder (no extension in its last part) proposes no name.
    for (int i = proposed.size() - 1; i >= 0; --i) {
        if (proposed.at(i) == QLatin1Char('.'))
            break;
        if (proposed.at(i) == QLatin1Char('/')) {
            proposed.clear();
            break;
        }
    }
    const platform::FileDialogAnswer answer = ChooseSaveTextFile(proposed,
                                                                 QStringLiteral("Save Text to File"));
    if (answer.result != kDialogChosen)
        return;
    if (!m_savedText.open(answer.fileName)) {
        m_output.MessageBox(kCouldNotOpen, kDefaultCaption, platform::Msg::OkOnly, false);
        return;
    }
    m_settings.setValue(SorrelinSettings::RXsavetext, answer.fileName);
    run.SaveTextOn = 1;
    m_output.SetMenuCheck(MenuId::SaveText, true);
}

} // namespace decoder
