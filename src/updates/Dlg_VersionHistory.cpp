/*
 * Keeps the sku and the two versions given at construction and asks the server's news page for
 * them, as HTML, each time the window becomes active.
 */
#include "updates/Dlg_VersionHistory.h"

#include "network/Network.h"
#include "ui/PageView.h"

Dlg_VersionHistory::Dlg_VersionHistory(const QString& title, const QString& sku, const QString& fromVersion,
                                       const QString& toVersion)
    : Dlg_WebPage(title)
{
    mSKU = sku;
    mFromVersion = fromVersion;
    mToVersion = toVersion;
}

void Dlg_VersionHistory::Event_Activated()
{
    // The three values go in unchanged, so a given window loads the same page on every activation.
    HTML_Viewer()->loadUrl(network::serverUrl(QStringLiteral("/store/getnews.php"),
                                              network::makeQuery({{QStringLiteral("sku"), mSKU},
                                                                  {QStringLiteral("fromversion"), mFromVersion},
                                                                  {QStringLiteral("toversion"), mToVersion},
                                                                  {QStringLiteral("output"), QStringLiteral("html")}})));
}
