#include "decoder/FakeDecoderOutput.h"

#include "platform/PromptService.h"

#include <chrono>

namespace decoder {

void FakeDecoderOutput::setStampSource(std::function<std::int64_t()> stamp)
{
    std::lock_guard lock(m_mutex);
    m_stamp = std::move(stamp);
}

void FakeDecoderOutput::setTimeSource(std::function<std::int64_t()> timeNs)
{
    std::lock_guard lock(m_mutex);
    m_timeNs = std::move(timeNs);
}

std::int64_t FakeDecoderOutput::stampNow() const
{
    return m_stamp ? m_stamp() : 0;
}

void FakeDecoderOutput::PostToHost(int code, std::int32_t value)
{
    {
        std::lock_guard lock(m_mutex);
        m_posts.append({code, value, stampNow()});
        ++m_version;
    }
    m_changed.notify_all();
    if (postSink)
        postSink(code, value);
}

void FakeDecoderOutput::SetStatusText(int part, const QString &text)
{
    {
        std::lock_guard lock(m_mutex);
        m_statuses.append({part, text, stampNow()});
        ++m_version;
    }
    m_changed.notify_all();
}

int FakeDecoderOutput::MessageBox(const QString &text, const QString &caption, int buttons,
                                  bool topMost)
{
    (void)buttons;
    {
        std::lock_guard lock(m_mutex);
        m_messages.append({text, caption, topMost, stampNow(), m_timeNs ? m_timeNs() : 0});
        ++m_version;
    }
    m_changed.notify_all();
    return platform::Msg::Ok;
}

void FakeDecoderOutput::SetMenuCheck(int commandId, bool checked)
{
    {
        std::lock_guard lock(m_mutex);
        m_checks.append({commandId, checked});
        ++m_version;
    }
    m_changed.notify_all();
}

void FakeDecoderOutput::ContactAudio(const std::int16_t *samples, int count)
{
    (void)samples;
    std::lock_guard lock(m_mutex);
    m_contactSamples += count;
}

QList<FakeDecoderOutput::Post> FakeDecoderOutput::posts() const
{
    std::lock_guard lock(m_mutex);
    return m_posts;
}

QList<FakeDecoderOutput::Post> FakeDecoderOutput::posts(int code) const
{
    std::lock_guard lock(m_mutex);
    QList<Post> out;
    for (const Post &p : m_posts)
        if (p.code == code)
            out.append(p);
    return out;
}

QList<FakeDecoderOutput::Status> FakeDecoderOutput::statuses(int part) const
{
    std::lock_guard lock(m_mutex);
    QList<Status> out;
    for (const Status &s : m_statuses)
        if (s.part == part)
            out.append(s);
    return out;
}

QList<FakeDecoderOutput::Message> FakeDecoderOutput::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void FakeDecoderOutput::SetButtonText(int buttonId, const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_buttons.insert(buttonId, text);
}

void FakeDecoderOutput::SetTitle(const QString &title)
{
    std::lock_guard lock(m_mutex);
    m_title = title;
}

void FakeDecoderOutput::PostKey(int character)
{
    {
        std::lock_guard lock(m_mutex);
        m_keysAndCommands.append(character);
        ++m_version;
    }
    m_changed.notify_all();
    if (keySink)
        keySink(character);
}

void FakeDecoderOutput::PostCommand(int commandId)
{
    {
        std::lock_guard lock(m_mutex);
        m_keysAndCommands.append(-commandId);
        ++m_version;
    }
    m_changed.notify_all();
}

QList<int> FakeDecoderOutput::keysAndCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_keysAndCommands;
}

QString FakeDecoderOutput::buttonText(int buttonId) const
{
    std::lock_guard lock(m_mutex);
    return m_buttons.value(buttonId);
}

QString FakeDecoderOutput::title() const
{
    std::lock_guard lock(m_mutex);
    return m_title;
}

QList<FakeDecoderOutput::Check> FakeDecoderOutput::checks() const
{
    std::lock_guard lock(m_mutex);
    return m_checks;
}

std::int64_t FakeDecoderOutput::contactSamples() const
{
    std::lock_guard lock(m_mutex);
    return m_contactSamples;
}

QString FakeDecoderOutput::text() const
{
    QString out;
    for (const Post &p : posts(HostCode::MMTTY_CHAR))
        out.append(QChar(static_cast<char16_t>(p.value & 0xFF)));
    return out;
}

void FakeDecoderOutput::clear()
{
    std::lock_guard lock(m_mutex);
    m_posts.clear();
    m_statuses.clear();
    m_messages.clear();
    m_checks.clear();
    m_keysAndCommands.clear();
    m_contactSamples = 0;
}

bool FakeDecoderOutput::waitFor(const std::function<bool()> &pred, int guardMs)
{
    std::unique_lock lock(m_mutex);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
    while (true) {
        const std::uint64_t seen = m_version;
        lock.unlock();
        const bool done = pred();
        lock.lock();
        if (done)
            return true;
        if (!m_changed.wait_until(lock, guard, [&] { return m_version != seen; })) {
            lock.unlock();
            return pred();
        }
    }
}

} // namespace decoder
