#pragma once
// The access token that the help desk expects on every ticket. It is a build setting (the CMake cache
// variable VIMBREL_HELPDESK_TOKEN, empty unless given), never part of the sources, and it is never logged or
// shown: it only goes into the ticket's form body.

#include <QString>

#include <optional>

namespace support {

// The token in force: the one a test put in place, else the build's.
QString HelpDesk_Token();

// Puts a token in place of the build's; std::nullopt goes back to the build's (for tests).
void HelpDesk_ReplaceToken(std::optional<QString> token);

} // namespace support
