/*
 * Builds the main toolbar from a fixed table of item specs. It creates one ToolbarItem per entry,
 * stores it in the member the entry points to, and forwards the item's trigger as the pressed
 * signal. Each entry supplies the item's object name, caption, style code and picture getter. When
 * any item's style changes, the toolbar removes and re-adds every item so new widgets are made,
 * then filters tooltip events on the new widgets again.
 */
#include "ui/Toolbar_Main.h"

#include "texts/Texts.h"
#include "ui/Pictures.h"
#include "ui/ToolbarItem.h"

#include <QEvent>

namespace {

using CatalogueText = QString (*)(const QString&);
using PictureGetter = const Picture* (*)();

struct ItemSpec {
    // Pointer to the Toolbar_Main member that receives the created item, so the table alone
    // decides which field holds which button.
    ToolbarItem* Toolbar_Main::*member;
    const char* name;
    CatalogueText caption; // nullptr: a spacing item, caption "Untitled"
    int style;
    PictureGetter picture;
};

namespace SB = texts::kStandardButtons;

// The table order is the order in which the items appear on the toolbar.
const ItemSpec kItems[] = {
    {&Toolbar_Main::ComputeButton, "ComputeButton", &SB::kComputeBtn, ToolbarItem::PushButton,
     &pictures::Btn_Compute_Blue},
    {&Toolbar_Main::Separator1, "Separator1", nullptr, ToolbarItem::Space, nullptr},
    {&Toolbar_Main::ClearButton, "ClearButton", &SB::kClearBtn, ToolbarItem::PushButton,
     &pictures::Btn_Clear_Red},
    {&Toolbar_Main::ExportButton, "ExportButton", &SB::kExportBtn, ToolbarItem::PushButton,
     &pictures::Btn_Export_Green},
    {&Toolbar_Main::Separator2, "Separator2", nullptr, ToolbarItem::Space, nullptr},
    {&Toolbar_Main::PrintButton, "PrintButton", &SB::kPrintBtn, ToolbarItem::PushButton,
     &pictures::Btn_Print_Orange},
    {&Toolbar_Main::FlexibleSpace, "FlexibleSpace", nullptr, ToolbarItem::FlexibleSpace, nullptr},
    {&Toolbar_Main::HelpButton, "HelpButton", &SB::kHelpBtn, ToolbarItem::PushButton,
     &pictures::Btn_Support_Blue},
    {&Toolbar_Main::PreferencesButton, "PreferencesButton", &SB::kPreferencesBtn, ToolbarItem::PushButton,
     &pictures::Btn_Prefs},
};

} // namespace

Toolbar_Main::Toolbar_Main(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    for (const ItemSpec& spec : kItems) {
        auto* item = new ToolbarItem(this);
        this->*spec.member = item;
        item->setObjectName(QString::fromLatin1(spec.name));
        item->setText(spec.caption ? spec.caption(QString()) : QStringLiteral("Untitled"));
        item->setEnabled(true);
        item->setButtonStyle(spec.style);
        item->setToolTip(QString());
        // A getter that finds no files returns nullptr, which leaves the button without an icon.
        // The getter is asked only here, so files that appear later do not reach this item.
        if (spec.picture)
            item->setPicture(spec.picture());
        // Connected after setButtonStyle(), so setting the initial style does not rebuild while
        // the toolbar is still being filled.
        connect(item, &ToolbarItem::styleChanged, this, [this] { rebuild(); });
        connect(item, &QAction::triggered, this, [this, item] { emit pressed(item); });
        addAction(item);
    }
    // Runs after every item is added, since widgetForAction() has a widget only for actions
    // already on the toolbar.
    withoutTooltips();
}

QList<ToolbarItem*> Toolbar_Main::items() const
{
    QList<ToolbarItem*> out;
    const auto acts = actions();
    for (QAction* a : acts)
        if (auto* item = qobject_cast<ToolbarItem*>(a))
            out.append(item);
    return out;
}

void Toolbar_Main::rebuild()
{
    // A changed style needs a new widget for the item: take every item off and put it back in order.
    const QList<ToolbarItem*> order = items();
    for (ToolbarItem* item : order)
        removeAction(item);
    for (ToolbarItem* item : order)
        addAction(item);
    withoutTooltips();
}

void Toolbar_Main::withoutTooltips()
{
    // The items have no tooltip, and a button without one would show its caption as one.
    for (ToolbarItem* item : items())
        if (QWidget* shown = widgetForAction(item))
            shown->installEventFilter(this);
}

bool Toolbar_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}
