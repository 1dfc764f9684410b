#pragma once
// The fixed texts that identify the program to the maker's web server and to the user: one definition, read by
// the menus, the about box, the page windows and every request.

#include <QString>

namespace product {

// The product's id on the maker's web server ("sku" in queries and forms).
inline QString id()
{
    return QStringLiteral("2");
}

// The product name as the program shows it; not a localised text.
inline QString name()
{
    return QStringLiteral("Vimbrel");
}

// The maker's short name.
inline QString makerName()
{
    return QStringLiteral("Dorveth");
}

} // namespace product
