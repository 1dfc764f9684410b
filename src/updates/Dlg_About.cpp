#include "updates/Dlg_About.h"

#include "app/Interface.h"
#include "app/Main.h"
#include "app/PrefsRecord.h"
#include "app/Seams.h"
#include "network/Product.h"
#include "texts/Texts.h"
#include "ui/Canvas.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/MenuBar.h"
#include "ui/Picture.h"
#include "ui/Pictures.h"
#include "ui/SeparatorLine.h"
#include "ui/SharedHandlers.h"
#include "updates/Dlg_LicenseAgreement.h"
#include "updates/VersionLine.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace {

using namespace layout;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

constexpr WindowSpec kWindow{
    .width = 420,
    .height = 233,
    .minWidth = 64,
    .minHeight = 64,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .resizeable = false,
    .visible = true,
};

constexpr ControlSpec kControls[] = {
    {.name = "ST_Version", .kind = Kind::Label, .frame = {0, 106, 420, 20}, .tabIndex = 2,
     .text = {.literal = "-"}, .fontSize = 10, .align = Align::Center, .textColor = rgb(0x2D5382)},
    {.name = "StaticText1", .kind = Kind::Label, .frame = {8, 171, 405, 20}, .tabIndex = 0,
     .text = {.catalogue = &texts::Version::kAppCopyright}, .font = FontName::SmallSystem, .align = Align::Center,
     .textColor = rgb(0x2D5382)},
    {.name = "StaticText7", .kind = Kind::Label, .frame = {0, 81, 420, 25}, .tabIndex = 1,
     .text = {.literal = "Vimbrel"}, .fontSize = 18, .bold = true, .align = Align::Center,
     .textColor = rgb(0x4F4F4F)},
    {.name = "Canvas1", .kind = Kind::Canvas, .frame = {178, 16, 64, 64}, .tabIndex = 3, .tabStop = false,
     .transparent = true},
    {.name = "CV_Tools", .kind = Kind::Canvas, .frame = {386, 11, 26, 18}, .tabIndex = 4, .tabStop = false,
     .transparent = true},
    {.name = "Canvas4", .kind = Kind::Canvas, .frame = {165, 147, 90, 20}, .tabIndex = 5, .tabStop = false,
     .transparent = true},
    {.name = "Separator1", .kind = Kind::Separator, .frame = {8, 191, 405, 4}, .tabIndex = 6},
    {.name = "Separator2", .kind = Kind::Separator, .frame = {8, 135, 405, 4}, .tabIndex = 7},
};

using W = Dlg_About;
constexpr Binding kBindings[] = {
    on<Event::Opening, &W::ST_Version_Opening>("ST_Version"),
    on<Event::Opening, &W::StaticText1_Opening>("StaticText1"),
    on<Event::MouseDown, &W::CV_Tools_MouseDown>("CV_Tools"),
};

// Becomes null by itself once the box is deleted after closing.
QPointer<Dlg_About> s_instance;

// The row of a pop-up menu the user chooses, or -1. A row "-" is a separator.
int choosePopupRow(const QStringList& rows, const QList<const Picture*>& icons, const QPoint& at)
{
    // When the current seams hold a popupChoice, it answers with the same rows and point in place
    // of a real menu.
    if (seams::current().popupChoice)
        return seams::current().popupChoice(rows, at);
    QMenu menu;
    // Each action keeps its row number as data, so separators count as rows: with rows licence,
    // "-", reset, choosing reset gives 2, which matches rows.at(2) in the caller.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(literalMenuText(rows.at(i)));
        action->setData(static_cast<int>(i));
        if (const Picture* icon = icons.value(i))
            action->setIcon(icon->icon());
    }
    // exec blocks until the menu closes; dismissing it gives no action and so -1.
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
}

} // namespace

Dlg_About* Dlg_About::ImplicitInstance()
{
    // A box that has accepted its close may still exist until its deferred deletion, so m_closed
    // counts it as gone and a new box is built.
    if (!s_instance || s_instance->m_closed)
        s_instance = new Dlg_About();
    return s_instance;
}

Dlg_About::Dlg_About()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The hub exists before the controls are bound to it, and the controls exist before the
    // Opening handlers run; the window title comes last through Event_Opening.
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    AddMenuHandlers();
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
}

Dlg_About::~Dlg_About()
{
    // The hub is a child that is still alive here; shutDown runs before QWidget's destructor
    // deletes it with the other children.
    m_events->shutDown();
}

void Dlg_About::Layout()
{
    applyWindow(this, kWindow);
}

void Dlg_About::CreateControls()
{
    _CreateControls0();
}

void Dlg_About::_CreateControls0()
{
    createControls(this, this, kControls);
    CV_Tools()->setBackdrop(pictures::Btn_small_others());
    bindAll(this, *m_events, kBindings);
    // Canvas1 and Canvas4 each get their paint handler wrapped in the hub's guard; the canvas is
    // captured by value, so each handler receives its own canvas.
    const std::pair<Canvas*, void (Dlg_About::*)(Canvas*, QPainter&, const QRect&)> painters[] = {
        {Canvas1(), &Dlg_About::Canvas1_Paint},
        {Canvas4(), &Dlg_About::Canvas4_Paint},
    };
    for (const auto& entry : painters) {
        Canvas* const canvas = entry.first;
        const auto handler = entry.second;
        canvas->setPaintHandler([this, canvas, handler](QPainter& g, const QRect& area) {
            m_events->guard([&] { (this->*handler)(canvas, g, area); });
        });
    }
}

QLabel* Dlg_About::ST_Version() const
{
    return control<QLabel>(this, QStringLiteral("ST_Version"));
}
QLabel* Dlg_About::StaticText1() const
{
    return control<QLabel>(this, QStringLiteral("StaticText1"));
}
QLabel* Dlg_About::StaticText7() const
{
    return control<QLabel>(this, QStringLiteral("StaticText7"));
}
Canvas* Dlg_About::Canvas1() const
{
    return control<Canvas>(this, QStringLiteral("Canvas1"));
}
Canvas* Dlg_About::CV_Tools() const
{
    return control<Canvas>(this, QStringLiteral("CV_Tools"));
}
Canvas* Dlg_About::Canvas4() const
{
    return control<Canvas>(this, QStringLiteral("Canvas4"));
}
SeparatorLine* Dlg_About::Separator1() const
{
    return control<SeparatorLine>(this, QStringLiteral("Separator1"));
}
SeparatorLine* Dlg_About::Separator2() const
{
    return control<SeparatorLine>(this, QStringLiteral("Separator2"));
}

void Dlg_About::ST_Version_Opening(QLabel* label)
{
    label->setText(versionLine());
}

QString Dlg_About::joinLines(const QString& notice)
{
    // CR LF is replaced before lone CR and LF, or one line end would become two separators:
    // "A\r\nB\rC" gives "A - B - C", not "A -  - B - C".
    QString text = notice;
    text.replace(QLatin1String("\r\n"), QLatin1String(" - "));
    text.replace(QLatin1Char('\r'), QLatin1String(" - "));
    text.replace(QLatin1Char('\n'), QLatin1String(" - "));
    return text;
}

void Dlg_About::StaticText1_Opening(QLabel* label)
{
    // The stored notice separates its lines with CR alone and translations may use any line end; the label
    // is one line high whatever the platform.
    label->setText(joinLines(texts::Version::kAppCopyright()));
}

void Dlg_About::Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect&)
{
    shared::paintAppIcon(g, canvas->size(), App() ? App()->Prefs_AppIcon : nullptr);
}

void Dlg_About::Canvas4_Paint(Canvas*, QPainter& g, const QRect&)
{
    shared::paintLogo(g);
}

bool Dlg_About::CV_Tools_MouseDown(Canvas* canvas, qint64 x, qint64 y)
{
    const QStringList rows{GS::kLicenseAgreement(), QStringLiteral("-"), SB::kRestoreFactorySettingsBtn()};
    const QList<const Picture*> icons{pictures::Icon_Menu_License_Show(), nullptr,
                                      pictures::Icon_Menu_License_ResetPrefs()};
    // x and y are in the canvas's own coordinates and are mapped to the screen to place the menu.
    const int row = choosePopupRow(rows, icons, canvas->mapToGlobal(QPoint(int(x), int(y))));
    // Guards against a seam answer outside the rows; a dismissed menu gives -1.
    if (row < 0 || row >= rows.size())
        return false;
    const QString chosen = rows.at(row);
    // The row is matched by its text, ignoring case, so the separator row does nothing. Every path
    // returns false.
    if (chosen.compare(GS::kLicenseAgreement(), Qt::CaseInsensitive) == 0)
        showLicenseAgreement();
    else if (chosen.compare(SB::kRestoreFactorySettingsBtn(), Qt::CaseInsensitive) == 0)
        restoreFactorySettings();
    return false;
}

void Dlg_About::showLicenseAgreement()
{
    auto* window = new Dlg_LicenseAgreement(GS::kLicenseAgreement(), product::id());
    window->Show();
}

void Dlg_About::restoreFactorySettings()
{
    const int answer = Interface_ShowMessage(
        1, GS::kWarning(),
        texts::fill(texts::kGenericAlerts::kAlert_ResetPreferencesToFactoryDefault(), {product::name()}),
        texts::kGenericAlerts::kAlert_ResetPreferencesToFactoryDefaultComment(), SB::kOkBtn(), SB::kCancelBtn(),
        QString(), true, false, nullptr, true);
    // Only answer 1 goes on; any other answer leaves the preferences file and the settings in
    // memory as they were.
    if (answer != 1)
        return;
    Main* main = App();
    if (!main || main->Folder_Prefs.isEmpty())
        return;
    // The directory entry itself goes: a symbolic link in its place is removed, its target never touched.
    const QString path = QDir(main->Folder_Prefs).filePath(QStringLiteral("Preferences.ini"));
    QFile::remove(path);
    // exists() follows a link and is false for a dangling one, so isSymLink catches a link that is
    // still in place.
    const QFileInfo left(path);
    if (left.exists() || left.isSymLink())
        return; // could not be deleted: nothing changes, as before
    // Everything the file held goes back to a first start's in memory too (the launch count and the review
    // state with the settings), or the next save would write it all back; saving now shows the defaults at once.
    static_cast<PrefsRecord&>(*main) = prefs::defaultRecord();
    main->Prefs_Save();
    emit main->factorySettingsRestored();
}

void Dlg_About::AddMenuHandlers()
{
    // The flag lets handleMenuCommand and enableMenuItems act on FileClose only after this has
    // run.
    m_fileCloseBound = true;
    menus::reachFrom(this, {QStringLiteral("FileClose")});
}

bool Dlg_About::handleMenuCommand(const QString& itemName)
{
    if (m_fileCloseBound && itemName == QLatin1String("FileClose"))
        return m_events->guard([this] { return _FileClose_Action(); });
    return false;
}

void Dlg_About::enableMenuItems()
{
    if (m_fileCloseBound)
        menus::FileClose()->setEnabled(true);
}

void Dlg_About::Event_Opening()
{
    setWindowTitle(product::name());
}

bool Dlg_About::_FileClose_Action()
{
    ImplicitInstance()->close();
    return false;
}

void Dlg_About::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Only an accepted close marks the box closed; a refused close keeps it as the instance.
    if (event->isAccepted())
        m_closed = true;
}
