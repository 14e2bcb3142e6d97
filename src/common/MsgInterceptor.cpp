#include "common/MsgInterceptor.h"

#include "common/Common.h"
#include "platform/ErrorNumbers.h"

#include <QObject>
#include <QPointer>

namespace common::MsgInterceptor {

namespace {

constexpr char kInstalled[] = "MsgInterceptor";

// A child of the window, so that it goes with the window.
class Filter final : public QObject
{
public:
    Filter(QObject *window, Handler handler)
        : QObject(window)
        , m_handler(std::move(handler))
    {
        setObjectName(QLatin1String(kInstalled));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_handler(watched, event); }

private:
    Handler m_handler;
};

Filter *installedOn(QObject *window, Token token)
{
    const auto filters =
        window->findChildren<Filter *>(QLatin1String(kInstalled), Qt::FindDirectChildrenOnly);
    for (Filter *filter : filters) {
        if (reinterpret_cast<Token>(filter) == token)
            return filter;
    }
    return nullptr;
}

} // namespace

Token StartInterception(QObject *window, Handler handler)
{
    if (!window || !handler) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MsgInterceptor.StartInterception"));
        return 0;
    }
    auto *filter = new Filter(window, std::move(handler));
    window->installEventFilter(filter);
    return reinterpret_cast<Token>(filter);
}

void StopInterception(QObject *window, Token token)
{
    Filter *filter = window && token ? installedOn(window, token) : nullptr;
    if (!filter) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MsgInterceptor.StopInterception"));
        return;
    }
    window->removeEventFilter(filter);
    delete filter;
}

} // namespace common::MsgInterceptor
