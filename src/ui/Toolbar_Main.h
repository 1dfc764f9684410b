#pragma once
// The loan window's toolbar: Compute, Clear, Export, Print, Help and Preferences, with three spacing items.
// Pressing a button emits pressed() with the item; its name tells the buttons apart.

#include <QToolBar>

class ToolbarItem;

class Toolbar_Main : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar_Main(QWidget* parent = nullptr);

    ToolbarItem* ComputeButton = nullptr;
    ToolbarItem* Separator1 = nullptr;
    ToolbarItem* ClearButton = nullptr;
    ToolbarItem* ExportButton = nullptr;
    ToolbarItem* Separator2 = nullptr;
    ToolbarItem* PrintButton = nullptr;
    ToolbarItem* FlexibleSpace = nullptr;
    ToolbarItem* HelpButton = nullptr;
    ToolbarItem* PreferencesButton = nullptr;

    // The items in toolbar order.
    QList<ToolbarItem*> items() const;

signals:
    void pressed(ToolbarItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void withoutTooltips();
};
