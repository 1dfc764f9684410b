#pragma once
// The version-history window: the maker's news of the product between two versions, in a page window
// (Dlg_WebPage). Help > What's New opens one without waiting; the update check opens one modally.

#include "updates/Dlg_WebPage.h"

class Dlg_VersionHistory : public Dlg_WebPage {
    Q_OBJECT
public:
    // sku, fromVersion and toVersion go into the page request as given (percent-encoded on the way).
    Dlg_VersionHistory(const QString& title, const QString& sku, const QString& fromVersion,
                       const QString& toVersion);

    void Event_Activated() override;
};
