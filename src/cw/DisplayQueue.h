#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace cw {

// CW text from partners waiting for receive pane 0: a ring of 64000 bytes
// (Latin-1 code points) at positions 1 to 64000. Until it is initialised the
// positions are 0 and every character is dropped.
class DisplayQueue
{
public:
    static constexpr qint32 kCapacity = 64000;

    enum class Push {
        Queued,
        NotInitialized,
        // The ring is full: the character is dropped, the waiting ones kept.
        FirstDropOfBurst,
        Dropped,
    };

    // Positions 1, nothing waiting.
    void initialize();
    Push push(quint8 code);
    // The next character to show, if any.
    std::optional<quint8> front() const;
    // Takes the front character away, once it has been shown.
    void pop();

    qint32 in() const { return m_in; }
    qint32 out() const { return m_out; }
    qint32 count() const { return m_count; }

private:
    static qint32 next(qint32 position) { return position >= kCapacity ? 1 : position + 1; }

    std::vector<quint8> m_ring;
    qint32 m_in = 0;
    qint32 m_out = 0;
    qint32 m_count = 0;
    bool m_dropping = false;
};

} // namespace cw
