#pragma once
// The licence-agreement window: the maker's licence page for the product, in a page window (Dlg_WebPage).
// The about box's tools menu opens a new one each time.

#include "updates/Dlg_WebPage.h"

class Dlg_LicenseAgreement : public Dlg_WebPage {
    Q_OBJECT
public:
    // sku goes into the page request as given (percent-encoded on the way).
    Dlg_LicenseAgreement(const QString& title, const QString& sku);

    void Event_Activated() override;
};
