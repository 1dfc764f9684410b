#pragma once
// Anything that handles commands of the shared menu bar by item name: the application object and each loan
// window. A command goes to the front loan window first, then to the application.

#include <QString>

class MenuHandlerHost {
public:
    virtual ~MenuHandlerHost() = default;
    // Runs the handler bound to the item's name; answers whether the item was handled.
    virtual bool handleMenuCommand(const QString& itemName) = 0;
    // Whether a handler is bound to the item's name.
    virtual bool handlesMenuItem(const QString& itemName) const
    {
        (void)itemName;
        return false;
    }
    // Enables the items this host is responsible for (nothing here ever disables an item).
    virtual void enableMenuItems() = 0;
};
