/*
 * Opens a dialog through the prompt service over the owner window and turns the service's answer
 * into a result. The three methods share one mapping, so a cancel looks the same to callers
 * whichever dialog it came from.
 */
#include "config/ConfigSelector.h"

#include "platform/Services.h"

namespace config {

namespace {

constexpr int kChosen = 1;
constexpr int kCancelled = 255;

template <typename T> platform::Result<T> outcome(int result, T value)
{
    if (result == kChosen)
        return value;
    // 255 becomes kCancelError (32755); another number, say 5, is passed on as the error itself.
    return platform::Result<T>::failure(result == kCancelled ? ConfigSelector::kCancelError
                                                             : result);
}

} // namespace

platform::Result<quint32> ConfigSelector::ShowColor(quint32 startColor) const
{
    const platform::ColorDialogAnswer answer =
        platform::prompts().colorDialog(m_owner, {startColor, true});
    return outcome(answer.result, answer.color);
}

platform::Result<platform::FontChoice>
ConfigSelector::ShowFont(const platform::FontChoice &preset) const
{
    const platform::FontDialogAnswer answer = platform::prompts().fontDialog(m_owner, preset);
    return outcome(answer.result, answer.font);
}

platform::Result<QString> ConfigSelector::ShowFile(const platform::FileDialogRequest &request) const
{
    const platform::FileDialogAnswer answer = platform::prompts().fileDialog(m_owner, request);
    return outcome(answer.result, answer.fileName);
}

} // namespace config
