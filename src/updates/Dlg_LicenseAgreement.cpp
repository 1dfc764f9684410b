/*
 * Keeps the sku given at construction and, each time the window becomes active, asks the server's
 * licence page for it as HTML.
 */
#include "updates/Dlg_LicenseAgreement.h"

#include "network/Network.h"
#include "ui/PageView.h"

Dlg_LicenseAgreement::Dlg_LicenseAgreement(const QString& title, const QString& sku) : Dlg_WebPage(title)
{
    mSKU = sku;
}

void Dlg_LicenseAgreement::Event_Activated()
{
    HTML_Viewer()->loadUrl(network::serverUrl(
        QStringLiteral("/site/support/us/common/license_agreement.php"),
        network::makeQuery({{QStringLiteral("sku"), mSKU}, {QStringLiteral("output"), QStringLiteral("html")}})));
}
