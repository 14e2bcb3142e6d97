#pragma once

#include <QTextCursor>
#include <QtGlobal>
#include <optional>

namespace display {

// While one lives, what is appended to the receive pane is laid out once, at
// its end: a drain of many characters costs one layout, not one per
// character. Nothing happens for a pane that does not exist.
class PaneBatch
{
public:
    explicit PaneBatch(qint16 pane);
    ~PaneBatch();
    PaneBatch(const PaneBatch &) = delete;
    PaneBatch &operator=(const PaneBatch &) = delete;

private:
    std::optional<QTextCursor> m_cursor;
};

} // namespace display
