/*
 * Builds the preferences window from constant tables: kControls describes every control and
 * kBindings ties each control event to a handler through the window's EventHub. The constructor
 * runs in a fixed order: window spec, controls, bindings, menu commands, the controls' Opening
 * handlers that fill the popups, and then Event_Opening, which loads the application object's
 * settings into them. Edits go to PreviewNumber, which redraws 1500 and enables Apply. Prefs_Save
 * copies the controls back into the shared Main settings and writes them. ImplicitInstance keeps
 * at most one live window, using a static QPointer and the m_closed flag.
 */
#include "prefs_window/Dlg_Prefs.h"

#include "app/DialogLayout.h"
#include "app/EditMenu.h"
#include "app/Main.h"
#include "app/NumberFormat.h"
#include "app/RuntimeFault.h"
#include "loan/LoanPopupRows.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/MenuBar.h"
#include "ui/SeparatorLine.h"
#include "ui/SharedHandlers.h"
#include "ui/UpDownArrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace layout;
namespace ML = texts::Multilingua;
namespace NP = texts::kNumbersPrefs;
namespace SB = texts::kStandardButtons;
namespace CU = texts::kCheckForUpdates;

// Labels and the decimals field get fixed colours rather than the palette's.
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;

// The most decimals an amount shows: the field holds one digit.
constexpr qint64 kMaxDecimals = 9;

// A fixed 529 by 356 window whose title is the catalogue's Preferences button caption.
constexpr WindowSpec kWindow{
    .width = 529,
    .height = 356,
    .title = &SB::kPreferencesBtn,
    .resizeable = false,
    .visible = true,
};

// A control with a caption from the catalogue.
constexpr ControlSpec captioned(const char* name, Kind kind, Frame frame, int tab, CatalogueText text) {
    ControlSpec s = control(name, kind, frame, tab);
    s.text.catalogue = text;
    return s;
}

// Every label draws black text. The bold ones are the two section headings, StaticText16 and
// StaticText17.
constexpr ControlSpec label(const char* name, Frame frame, int tab, CatalogueText text, Align align,
                            bool bold = false) {
    ControlSpec s = captioned(name, Kind::Label, frame, tab, text);
    s.align = align;
    s.bold = bold;
    s.textColor = rgb(kBlack);
    return s;
}

// A length of 1 and a one-digit mask keep the text to a single digit, which is the 0 to 9 range
// that kMaxDecimals and stepDecimals assume.
constexpr ControlSpec decimalsField() {
    ControlSpec s = control("ED_Decimals", Kind::TextField, {462, 180, 29, 22}, 1);
    s.field.maxLength = 1;
    s.field.mask = "9";
    s.backgroundColor = rgb(kWhite);
    s.textColor = rgb(kBlack);
    return s;
}

// It has no catalogue caption, so the literal "1500" shows until PreviewNumber replaces it with
// the formatted amount. It sits inside GroupBox7.
constexpr ControlSpec preview() {
    ControlSpec s = label("ST_NumberPreview", {188, 262, 150, 20}, 0, nullptr, Align::Center);
    s.text.literal = "1500";
    s.container = "GroupBox7";
    return s;
}

// A default button is never the cancel button and starts disabled. For example, PB_Apply passes
// true, so it is the default, is not the cancel button and starts off; PB_Close passes false, so
// it is the cancel button and starts enabled.
constexpr ControlSpec button(const char* name, Frame frame, int tab, CatalogueText text, bool isDefault) {
    ControlSpec s = captioned(name, Kind::PushButton, frame, tab, text);
    s.defaultButton = isDefault;
    s.cancelButton = !isDefault;
    s.enabled = !isDefault; // Apply waits for a change
    return s;
}

// Each name is the object name that an accessor below looks up and that kBindings refers to.
// Renaming a control therefore means changing all three places, or the lookup fails at run time.
constexpr ControlSpec kControls[] = {
    captioned("CK_UseThousandsSeparator", Kind::CheckBox, {27, 181, 308, 20}, 0, &NP::kUseThousandsSeparators),
    decimalsField(),
    control("UpDownArrows1", Kind::UpDownArrows, {496, 180, 13, 23}, 2),
    captioned("CK_Currency", Kind::CheckBox, {27, 211, 120, 20}, 3, &NP::kCurrency),
    control("CB_CurrencySymbol", Kind::ComboBox, {289, 210, 60, 22}, 4),
    control("Popup_SymbolPosition", Kind::PopupMenu, {358, 210, 151, 22}, 5),
    label("StaticText13", {216, 212, 70, 20}, 6, &NP::kCurrencySymbolLabel, Align::Right),
    control("GroupBox7", Kind::GroupBox, {177, 251, 173, 42}, 7),
    preview(),
    label("StaticText15", {289, 181, 169, 20}, 8, &NP::kDecimalsLabel, Align::Right),
    button("PB_Apply", {424, 316, 85, 20}, 9, &SB::kApplyBtn, true),
    label("StaticText1", {0, 49, 155, 20}, 10, &ML::kPeriodLabel, Align::Right),
    label("StaticText2", {0, 78, 155, 20}, 11, &ML::kInterestTypeLabel, Align::Right),
    label("StaticText3", {0, 107, 155, 20}, 12, &ML::kCompoundingLabel, Align::Right),
    control("Popup_DefaultPeriod", Kind::PopupMenu, {158, 49, 152, 20}, 13),
    control("Popup_DefaultInterestType", Kind::PopupMenu, {158, 78, 152, 20}, 14),
    control("Popup_DefaultCompounding", Kind::PopupMenu, {158, 107, 152, 20}, 15),
    button("PB_Close", {331, 316, 85, 20}, 16, &SB::kCloseBtn, false),
    captioned("CK_CheckUpdatesAtLaunch", Kind::CheckBox, {20, 316, 305, 20}, 17, &CU::kCheckforUpdatesatLaunch),
    label("StaticText16", {20, 14, 476, 20}, 18, &ML::kNewDocuments, Align::Left, true),
    control("Separator1", Kind::Separator, {20, 35, 489, 1}, 19),
    label("StaticText17", {20, 146, 476, 20}, 20, &NP::kNumbers, Align::Left, true),
    control("Separator2", Kind::Separator, {20, 167, 489, 1}, 21),
};

using W = Dlg_Prefs;
using E = Event;
// Several handlers are shared. Text changes in ED_Decimals and CB_CurrencySymbol reuse the
// thousands-box handler, so any of them refreshes the preview. The compounding popup's selection
// reuses the period handler, so it also gets the rule that replaces a separator row with row 0.
constexpr Binding kBindings[] = {
    on<E::ValueChanged, &W::CK_UseThousandsSeparator_ValueChanged>("CK_UseThousandsSeparator"),
    on<E::TextChanged, &W::CK_UseThousandsSeparator_ValueChanged>("ED_Decimals"),
    on<E::KeyDown, &W::ED_Decimals_KeyDown>("ED_Decimals"),
    on<E::UpPressed, &W::UpDownArrows1_UpPressed>("UpDownArrows1"),
    on<E::DownPressed, &W::UpDownArrows1_DownPressed>("UpDownArrows1"),
    on<E::ValueChanged, &W::CK_Currency_ValueChanged>("CK_Currency"),
    on<E::Opening, &W::CB_CurrencySymbol_Opening>("CB_CurrencySymbol"),
    on<E::TextChanged, &W::CK_UseThousandsSeparator_ValueChanged>("CB_CurrencySymbol"),
    on<E::Opening, &W::Popup_SymbolPosition_Opening>("Popup_SymbolPosition"),
    on<E::SelectionChanged, &W::Popup_SymbolPosition_SelectionChanged>("Popup_SymbolPosition"),
    on<E::Pressed, &W::PB_Apply_Pressed>("PB_Apply"),
    on<E::Opening, &W::Popup_DefaultPeriod_Opening>("Popup_DefaultPeriod"),
    on<E::SelectionChanged, &W::Popup_DefaultPeriod_SelectionChanged>("Popup_DefaultPeriod"),
    on<E::Opening, &W::Popup_DefaultInterestType_Opening>("Popup_DefaultInterestType"),
    on<E::SelectionChanged, &W::Popup_DefaultInterestType_SelectionChanged>("Popup_DefaultInterestType"),
    on<E::Opening, &W::Popup_DefaultCompounding_Opening>("Popup_DefaultCompounding"),
    on<E::SelectionChanged, &W::Popup_DefaultPeriod_SelectionChanged>("Popup_DefaultCompounding"),
    on<E::Pressed, &W::PB_Close_Pressed>("PB_Close"),
    on<E::ValueChanged, &W::CK_CheckUpdatesAtLaunch_ValueChanged>("CK_CheckUpdatesAtLaunch"),
};

// Settings are read and written only through here. When there is no application object this throws
// RuntimeFault(NilObject) instead of returning a null reference.
Main& app() {
    Main* main = App();
    if (!main)
        throw RuntimeFault(FaultKind::NilObject);
    return *main;
}

// The number of decimals a field's text stands for: its leading number cut toward zero, 0 when there is none,
// and never more than the field can show.
qint64 decimalsIn(const QLineEdit* field) {
    // A failed parse gives no value and becomes 0, so an empty field counts as 0 decimals. A
    // parsed 7 stays 7.
    return numfmt::clampedWhole(numfmt::parseLeadingNumber(field->text()), 0, kMaxDecimals).value_or(0);
}

// Steps the decimals in the field by one within 0 to 9 and selects the new number, so that the next digit
// typed replaces it; answers whether the field changed.
bool stepDecimals(QLineEdit* field, qint64 step) {
    // For example, "9" stepped by +1 gives 10, which is refused: the text stays and false is
    // returned. "0" stepped by -1 is refused the same way. "3" stepped by +1 becomes "4".
    const qint64 next = decimalsIn(field) + step;
    if (next < 0 || next > kMaxDecimals)
        return false;
    field->setText(QString::number(next));
    field->setSelection(0, static_cast<int>(field->text().size()));
    return true;
}

} // namespace

Dlg_Prefs::Dlg_Prefs(QWidget* parent)
    : QDialog(parent) {
    // The window deletes itself once closed, which makes ImplicitInstance's QPointer null.
    setAttribute(Qt::WA_DeleteOnClose);
    // An ordinary window beside the loan windows: close and minimise boxes, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The hub must exist before _CreateControls0 binds kBindings to it.
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    AddMenuHandlers(this);
    // The Opening handlers run first, so the popups hold their rows before Event_Opening's
    // Prefs_Reload selects the stored ones.
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
    // Settings restored behind the window: it shows them, or its next Apply would write the old ones back.
    if (Main* main = App())
        connect(main, &Main::factorySettingsRestored, this,
                [this] { m_events->guard([this] { Prefs_Reload(); }); });
}

Dlg_Prefs::~Dlg_Prefs() {
    // The hub is a child of this window. This body runs before the QDialog and QObject base
    // destructors delete the children, so the hub is shut down while the controls still exist.
    m_events->shutDown();
}

Dlg_Prefs* Dlg_Prefs::ImplicitInstance() {
    // The pointer becomes null when the window is deleted. m_closed covers the time between done()
    // and that deferred deletion, so a closing window is never handed out again.
    static QPointer<Dlg_Prefs> instance;
    if (!instance || instance->m_closed)
        instance = new Dlg_Prefs();
    return instance;
}

void Dlg_Prefs::Layout() {
    applyWindow(this, kWindow);
}

void Dlg_Prefs::CreateControls() {
    _CreateControls0();
}

void Dlg_Prefs::_CreateControls0() {
    // Binding looks controls up by name, so it must follow their creation.
    createControls(this, this, kControls);
    bindAll(this, *m_events, kBindings);
}

// --- control accessors -------------------------------------------------------------------------------------

QCheckBox* Dlg_Prefs::CK_UseThousandsSeparator() const {
    return control<QCheckBox>(this, QStringLiteral("CK_UseThousandsSeparator"));
}
QLineEdit* Dlg_Prefs::ED_Decimals() const {
    return control<QLineEdit>(this, QStringLiteral("ED_Decimals"));
}
UpDownArrows* Dlg_Prefs::UpDownArrows1() const {
    return control<UpDownArrows>(this, QStringLiteral("UpDownArrows1"));
}
QCheckBox* Dlg_Prefs::CK_Currency() const {
    return control<QCheckBox>(this, QStringLiteral("CK_Currency"));
}
QComboBox* Dlg_Prefs::CB_CurrencySymbol() const {
    return control<QComboBox>(this, QStringLiteral("CB_CurrencySymbol"));
}
QComboBox* Dlg_Prefs::Popup_SymbolPosition() const {
    return control<QComboBox>(this, QStringLiteral("Popup_SymbolPosition"));
}
QLabel* Dlg_Prefs::StaticText13() const {
    return control<QLabel>(this, QStringLiteral("StaticText13"));
}
QGroupBox* Dlg_Prefs::GroupBox7() const {
    return control<QGroupBox>(this, QStringLiteral("GroupBox7"));
}
QLabel* Dlg_Prefs::ST_NumberPreview() const {
    return control<QLabel>(this, QStringLiteral("ST_NumberPreview"));
}
QLabel* Dlg_Prefs::StaticText15() const {
    return control<QLabel>(this, QStringLiteral("StaticText15"));
}
QPushButton* Dlg_Prefs::PB_Apply() const {
    return control<QPushButton>(this, QStringLiteral("PB_Apply"));
}
QLabel* Dlg_Prefs::StaticText1() const {
    return control<QLabel>(this, QStringLiteral("StaticText1"));
}
QLabel* Dlg_Prefs::StaticText2() const {
    return control<QLabel>(this, QStringLiteral("StaticText2"));
}
QLabel* Dlg_Prefs::StaticText3() const {
    return control<QLabel>(this, QStringLiteral("StaticText3"));
}
QComboBox* Dlg_Prefs::Popup_DefaultPeriod() const {
    return control<QComboBox>(this, QStringLiteral("Popup_DefaultPeriod"));
}
QComboBox* Dlg_Prefs::Popup_DefaultInterestType() const {
    return control<QComboBox>(this, QStringLiteral("Popup_DefaultInterestType"));
}
QComboBox* Dlg_Prefs::Popup_DefaultCompounding() const {
    return control<QComboBox>(this, QStringLiteral("Popup_DefaultCompounding"));
}
QPushButton* Dlg_Prefs::PB_Close() const {
    return control<QPushButton>(this, QStringLiteral("PB_Close"));
}
QCheckBox* Dlg_Prefs::CK_CheckUpdatesAtLaunch() const {
    return control<QCheckBox>(this, QStringLiteral("CK_CheckUpdatesAtLaunch"));
}
QLabel* Dlg_Prefs::StaticText16() const {
    return control<QLabel>(this, QStringLiteral("StaticText16"));
}
SeparatorLine* Dlg_Prefs::Separator1() const {
    return control<SeparatorLine>(this, QStringLiteral("Separator1"));
}
QLabel* Dlg_Prefs::StaticText17() const {
    return control<QLabel>(this, QStringLiteral("StaticText17"));
}
SeparatorLine* Dlg_Prefs::Separator2() const {
    return control<SeparatorLine>(this, QStringLiteral("Separator2"));
}

// --- control handlers --------------------------------------------------------------------------------------

void Dlg_Prefs::CK_UseThousandsSeparator_ValueChanged(QWidget*) {
    PreviewNumber();
}

// Two key codes step the decimals up or down by one. At 9 or 0 the step is refused and the text is
// left as it is.
bool Dlg_Prefs::ED_Decimals_KeyDown(QLineEdit* field, const QString& key) {
    // A new text runs the text-changed handler, which refreshes the preview.
    if (key == QChar(30))
        stepDecimals(field, 1);
    else if (key == QChar(31))
        stepDecimals(field, -1);
    // Every key goes on to the field; its one-digit rule keeps anything else out.
    return false;
}

void Dlg_Prefs::UpDownArrows1_UpPressed(UpDownArrows*) {
    // Only a real step moves focus to the field. With the new number selected, the next digit
    // typed replaces it.
    if (stepDecimals(ED_Decimals(), 1)) {
        ED_Decimals()->setFocus(Qt::OtherFocusReason);
        PreviewNumber();
    }
}

void Dlg_Prefs::UpDownArrows1_DownPressed(UpDownArrows*) {
    if (stepDecimals(ED_Decimals(), -1)) {
        ED_Decimals()->setFocus(Qt::OtherFocusReason);
        PreviewNumber();
    }
}

// The preview follows the box at once, because the generated pattern reads its checked state.
void Dlg_Prefs::CK_Currency_ValueChanged(QCheckBox* box) {
    // The symbol and its position keep their values while they are off.
    const bool on = box->isChecked();
    StaticText13()->setEnabled(on);
    CB_CurrencySymbol()->setEnabled(on);
    Popup_SymbolPosition()->setEnabled(on);
    PreviewNumber();
}

void Dlg_Prefs::CB_CurrencySymbol_Opening(QComboBox* combo) {
    combo->addItems(
        {QStringLiteral("$"), QStringLiteral("\u20AC"), QStringLiteral("\u00A3"), QStringLiteral("\u00A5")});
    // Offered, not chosen: the stored symbol goes into the box when the settings are loaded.
    combo->setCurrentIndex(-1);
}

// Row 0 is before and row 1 is after. The row index is what Prefs_Save stores and what
// Prefs_Populate selects back, with 0 as its fallback.
void Dlg_Prefs::Popup_SymbolPosition_Opening(QComboBox* popup) {
    popup->addItems({NP::kBeforeNumber(), NP::kAfterNumber()});
    popup->setCurrentIndex(0);
}

void Dlg_Prefs::Popup_SymbolPosition_SelectionChanged(QComboBox*, int) {
    PreviewNumber();
}

// Apply stays off after saving until the next edit enables it again.
void Dlg_Prefs::PB_Apply_Pressed(QPushButton* button) {
    Prefs_Save();
    button->setEnabled(false);
}

void Dlg_Prefs::Popup_DefaultPeriod_Opening(QComboBox* popup) {
    loan::fillPeriodPopup(popup);
}

void Dlg_Prefs::Popup_DefaultPeriod_SelectionChanged(QComboBox* popup, int) {
    // The separator stands for no choice: the first row takes its place.
    if (loan::isSeparatorRow(popup, popup->currentIndex()))
        popup->setCurrentIndex(0);
    // A change of row is an edit even when the separator rule has reset it.
    PB_Apply()->setEnabled(true);
}

void Dlg_Prefs::Popup_DefaultInterestType_Opening(QComboBox* popup) {
    loan::fillInterestTypePopup(popup);
}

void Dlg_Prefs::Popup_DefaultInterestType_SelectionChanged(QComboBox*, int) {
    PB_Apply()->setEnabled(true);
}

void Dlg_Prefs::Popup_DefaultCompounding_Opening(QComboBox* popup) {
    loan::fillCompoundingPopup(popup);
}

void Dlg_Prefs::PB_Close_Pressed(QPushButton* button) {
    shared::closeWindowOf(button);
}

void Dlg_Prefs::CK_CheckUpdatesAtLaunch_ValueChanged(QCheckBox*) {
    PB_Apply()->setEnabled(true);
}

// --- window events and operations --------------------------------------------------------------------------

void Dlg_Prefs::AddMenuHandlers(QObject* window) {
    // The menu handlers are member pointers of this class, so only this window can host them. Any
    // other object raises RuntimeFault(IllegalCast).
    if (window != this)
        throw RuntimeFault(FaultKind::IllegalCast);
    // Menu item names are mapped to the actions that handleMenuCommand calls.
    m_menuHandlers = {
        {QStringLiteral("FileClose"), &Dlg_Prefs::_FileClose_Action},
        {QStringLiteral("EditSelectAllMenu"), &Dlg_Prefs::_EditSelectAllMenu_Action},
    };
    menus::reachFrom(this, m_menuHandlers.keys());
}

bool Dlg_Prefs::handleMenuCommand(const QString& itemName) {
    const auto it = m_menuHandlers.constFind(itemName);
    if (it == m_menuHandlers.constEnd())
        return false;
    // Looks up the member pointer for the item and calls it on this window. A name that is not in
    // the map answers false.
    return (this->**it)();
}

void Dlg_Prefs::enableMenuItems() {
    Event_MenuBarSelected();
}

void Dlg_Prefs::Event_MenuBarSelected() {
    // Close is always available while this window is in front.
    menus::FileClose()->setEnabled(true);
    Edit_EnableMenuItems(this, menus::EditSelectAllMenu());
}

void Dlg_Prefs::Event_Opening() {
    Interface_SwapControlPositions(PB_Apply(), PB_Close());
    Interface_AdjustButtonHeights(PB_Close());
    Interface_AdjustButtonHeights(PB_Apply());
    // Loads the settings only after the popups were filled by the Opening handlers.
    Prefs_Reload();
    menus::refreshEnabling();
}

bool Dlg_Prefs::_FileClose_Action() {
    PB_Close_Pressed(PB_Close());
    return false;
}

bool Dlg_Prefs::_EditSelectAllMenu_Action() {
    return shared::selectAll(this);
}

void Dlg_Prefs::Prefs_Populate() {
    // Throws through app() when there is no application object, before any control changes.
    const Main& settings = app();
    // A setting no control can show (a file edited by hand) shows as the value the control starts with, or
    // the nearest number of decimals, so that what Apply stores is always a value the program can use.
    loan::selectStoredRow(Popup_DefaultPeriod(), settings.Prefs_DefaultPeriod, loan::kInitialPeriodRow);
    loan::selectStoredRow(Popup_DefaultInterestType(), settings.Prefs_DefaultInterestType,
                          loan::kInitialInterestTypeRow);
    loan::selectStoredRow(Popup_DefaultCompounding(), settings.Prefs_DefaultCompounding,
                          loan::kInitialCompoundingRow);
    // Only a stored 1 checks the box. A stored 0, 2 or -1 leaves it unchecked, and Apply then
    // writes 0.
    CK_UseThousandsSeparator()->setChecked(settings.Prefs_Numbers_UseThousandsSeparator == 1);
    // A hand-edited 12 shows as 9, and -3 shows as 0.
    ED_Decimals()->setText(
        QString::number(std::clamp<qint64>(settings.Prefs_Numbers_DisplayDecimalPlaces, 0, kMaxDecimals)));
    CK_Currency()->setChecked(settings.Prefs_Numbers_DisplayCurrencySymbol == 1);
    const bool currency = CK_Currency()->isChecked();
    StaticText13()->setEnabled(currency);
    CB_CurrencySymbol()->setEnabled(currency);
    Popup_SymbolPosition()->setEnabled(currency);
    // The stored symbol goes in as the box's text, so a symbol that is not among the four offered
    // still shows.
    CB_CurrencySymbol()->setEditText(settings.Prefs_Numbers_CurrencySymbol);
    // A position that no row matches shows as row 0, before the number.
    loan::selectStoredRow(Popup_SymbolPosition(), settings.Prefs_Numbers_SymbolPosition, 0);
    CK_CheckUpdatesAtLaunch()->setChecked(settings.Prefs_CheckForUpdatesAtLaunch == 1);
}

void Dlg_Prefs::Prefs_Reload() {
    Prefs_Populate();
    PreviewNumber();
    // Loading and the preview count as changes; settings just loaded hold none.
    PB_Apply()->setEnabled(false);
}

void Dlg_Prefs::Prefs_Save() {
    Main& settings = app();
    // Every setting is written, changed or not; the symbol and its place also while the currency box is off.
    settings.Prefs_DefaultPeriod = Popup_DefaultPeriod()->currentIndex();
    settings.Prefs_DefaultInterestType = Popup_DefaultInterestType()->currentIndex();
    settings.Prefs_DefaultCompounding = Popup_DefaultCompounding()->currentIndex();
    settings.Prefs_Numbers_UseThousandsSeparator = CK_UseThousandsSeparator()->isChecked() ? 1 : 0;
    // Read through decimalsIn, so an empty field is stored as 0 and the value never leaves 0 to 9.
    settings.Prefs_Numbers_DisplayDecimalPlaces = decimalsIn(ED_Decimals());
    settings.Prefs_Numbers_DisplayCurrencySymbol = CK_Currency()->isChecked() ? 1 : 0;
    // " € " is stored as "€". The same trimming in GenerateNumberFormat keeps the preview and the
    // stored setting alike.
    settings.Prefs_Numbers_CurrencySymbol = CB_CurrencySymbol()->currentText().trimmed();
    settings.Prefs_Numbers_SymbolPosition = Popup_SymbolPosition()->currentIndex();
    settings.Prefs_CheckForUpdatesAtLaunch = CK_CheckUpdatesAtLaunch()->isChecked() ? 1 : 0;
    settings.Prefs_Save();
}

void Dlg_Prefs::PreviewNumber() {
    ST_NumberPreview()->setText(numfmt::format(1500.0, GenerateNumberFormat()));
    // Every preview enables Apply, including the one during loading. That is why Prefs_Reload
    // turns Apply off only after calling this.
    PB_Apply()->setEnabled(true);
}

QString Dlg_Prefs::GenerateNumberFormat() const {
    // The symbol is trimmed here and stored trimmed, so the preview and the loan windows agree after Apply.
    return numfmt::generateNumberFormat(CK_UseThousandsSeparator()->isChecked() ? 1 : 0,
                                        decimalsIn(ED_Decimals()), CK_Currency()->isChecked() ? 1 : 0,
                                        CB_CurrencySymbol()->currentText().trimmed(),
                                        Popup_SymbolPosition()->currentIndex());
}

void Dlg_Prefs::done(int result) {
    // Gone for ImplicitInstance from now on, although deletion waits for the event loop.
    m_closed = true;
    // QDialog::done hides the window. The delete-on-close attribute set in the constructor then
    // schedules its deletion.
    QDialog::done(result);
}
