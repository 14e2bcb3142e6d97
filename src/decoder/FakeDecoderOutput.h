#pragma once

#include "decoder/DecoderOutput.h"

#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace decoder {

// Records what the chain says, each entry stamped with the count of input
// samples consumed when it was said (and, when given, the virtual time).
// Message boxes are answered with Ok at once.
class FakeDecoderOutput final : public DecoderOutput
{
public:
    struct Post
    {
        int code = 0;
        std::int32_t value = 0;
        std::int64_t stamp = 0;
    };
    struct Status
    {
        int part = 0;
        QString text;
        std::int64_t stamp = 0;
    };
    struct Message
    {
        QString text;
        QString caption;
        bool topMost = false;
        std::int64_t stamp = 0;
        std::int64_t timeNs = 0;
    };
    struct Check
    {
        int commandId = 0;
        bool checked = false;
    };

    void setStampSource(std::function<std::int64_t()> stamp);
    void setTimeSource(std::function<std::int64_t()> timeNs);

    void PostToHost(int code, std::int32_t value) override;
    void SetStatusText(int part, const QString &text) override;
    int MessageBox(const QString &text, const QString &caption, int buttons, bool topMost) override;
    void SetMenuCheck(int commandId, bool checked) override;
    void ContactAudio(const std::int16_t *samples, int count) override;
    void SetButtonText(int buttonId, const QString &text) override;
    void SetTitle(const QString &title) override;
    void PostKey(int character) override;
    void PostCommand(int commandId) override;
    // Keys and commands are kept in one list, in order: commands as -id.
    QList<int> keysAndCommands() const;
    QString buttonText(int buttonId) const;
    QString title() const;
    // Hands each posted key to this function as well (a keyboard under test).
    std::function<void(int)> keySink;
    // Hands each post on as well (a host link under test).
    std::function<void(int, std::int32_t)> postSink;

    QList<Post> posts() const;
    QList<Post> posts(int code) const;
    QList<Status> statuses(int part) const;
    QList<Message> messages() const;
    QList<Check> checks() const;
    std::int64_t contactSamples() const;
    // The MMTTY_CHAR posts as Latin-1 text.
    QString text() const;
    void clear();

    // Waits until pred() holds, re-checked after every record; false when
    // nothing recorded made it true within the wall-clock guard.
    bool waitFor(const std::function<bool()> &pred, int guardMs = 60000);

private:
    std::int64_t stampNow() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<std::int64_t()> m_stamp;
    std::function<std::int64_t()> m_timeNs;
    QList<Post> m_posts;
    QList<Status> m_statuses;
    QList<Message> m_messages;
    QList<Check> m_checks;
    QList<int> m_keysAndCommands;
    QHash<int, QString> m_buttons;
    QString m_title;
    std::int64_t m_contactSamples = 0;
    std::uint64_t m_version = 0;
};

} // namespace decoder
