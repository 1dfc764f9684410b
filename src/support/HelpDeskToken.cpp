/*
 * Returns the help-desk token: a replacement held in one function-local static when one is set,
 * else the build's token read as UTF-8.
 */
#include "support/HelpDeskToken.h"

#include "support/HelpDeskBuildToken.h"

namespace support {

namespace {

std::optional<QString>& replacement()
{
    static std::optional<QString> token;
    return token;
}

} // namespace

QString HelpDesk_Token()
{
    return replacement() ? *replacement() : QString::fromUtf8(kHelpDeskBuildToken);
}

void HelpDesk_ReplaceToken(std::optional<QString> token)
{
    replacement() = std::move(token);
}

} // namespace support
