// The loan window's layout tables and the two construction steps that apply them.

#include "ui/Dlg_Loan.h"

#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"
#include "ui/MenuBar.h"
#include "ui/ToolbarItem.h"
#include "ui/Toolbar_Main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>

#include <iterator>

namespace {

using namespace layout;
namespace ML = texts::Multilingua;

// The window is built 540 by 529 and hidden, so it can be filled and bound before anything shows
// it. The untitled catalogue text is its first title.
constexpr WindowSpec kLoanWindow{
    .width = 540,
    .height = 529,
    .minWidth = 540, // shorter than built, never narrower
    .minHeight = 500,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .title = &texts::GenericStrings::kUntitled,
    .resizeable = true,
    .visible = false,
};

// Unlike every other spec, the toolbar does not start from control(), so it has no frame or tab
// index in the table. Its factory lambda builds a Toolbar_Main parented to the window.
constexpr ControlSpec toolbar(const char* name)
{
    ControlSpec s;
    s.name = name;
    s.kind = Kind::Custom;
    s.locks = 0;
    s.create = [](QWidget* window) -> QWidget* { return new Toolbar_Main(window); };
    return s;
}

// Every text field gets the small system font, a white background and black text. maxLength
// defaults to 0 and mask to an empty text, and numberField leaves both at those defaults.
constexpr ControlSpec textField(const char* name, Frame frame, int tab, int maxLength = 0,
                                const char* mask = "")
{
    ControlSpec s = control(name, Kind::TextField, frame, tab);
    s.font = FontName::SmallSystem;
    s.backgroundColor = rgb(0xFFFFFF);
    s.textColor = rgb(0x000000);
    s.field.maxLength = maxLength;
    s.field.mask = mask;
    return s;
}

// The start day and year: the user types digits up to the mask's length; a document's text shows as written,
// and whole, as a figure, where it is longer than the field.
constexpr ControlSpec dateField(const char* name, Frame frame, int tab, int maxLength, const char* mask)
{
    ControlSpec s = textField(name, frame, tab, maxLength, mask);
    // The length and mask limit only what is typed. ED_StartDay gets 2 and "99", ED_StartYear 4
    // and "9999".
    s.field.limitsEntryOnly = true;
    s.wholeFigure = true;
    return s;
}

// The amount, term, rate and payment: figures, shown whole.
constexpr ControlSpec numberField(const char* name, Frame frame, int tab)
{
    // No length or mask is passed, so a number field takes any length of text and only wholeFigure
    // sets it apart from a plain text field.
    ControlSpec s = textField(name, frame, tab);
    s.wholeFigure = true;
    return s;
}

// rows is a literal list of entries separated by CR LF, as in Popup_StartOrEnd's two rows. With
// the default nullptr the table gives the popup no rows, and the popup's Opening handler is left
// to fill it. visible is false only for Popup_StartOrEnd.
constexpr ControlSpec popup(const char* name, Frame frame, int tab, const char* rows = nullptr,
                            bool visible = true)
{
    ControlSpec s = control(name, Kind::PopupMenu, frame, tab);
    s.font = FontName::SmallSystem;
    s.text.literal = rows;
    s.visible = visible;
    return s;
}

// An input caption: bold, right-aligned so that it ends just before its input.
constexpr ControlSpec caption(const char* name, Frame frame, int tab, CatalogueText text)
{
    // The label text comes from the Multilingua catalogue, so the caption follows the catalogue's
    // language, unlike a literal.
    ControlSpec s = control(name, Kind::Label, frame, tab);
    s.text.catalogue = text;
    s.font = FontName::SmallSystem;
    s.bold = true;
    s.align = Align::Right;
    s.textColor = rgb(0x000000);
    return s;
}

// text may name a catalogue entry or carry a literal: StaticText11 uses the catalogue, while
// StaticText15's "%" and ST_Status's "-" are literals. colour is a 0xRRGGBB value; ST_Status alone
// passes the grey 0x4C4C4C.
constexpr ControlSpec plainLabel(const char* name, Frame frame, int tab, Text text, QRgb colour = 0x000000)
{
    ControlSpec s = control(name, Kind::Label, frame, tab);
    s.text = text;
    s.font = FontName::SmallSystem;
    s.textColor = rgb(colour);
    return s;
}

// The locks differ per list: LB_Results uses kLocksLT and LB_Payments kLocksAll, and the list
// settings are copied whole from the caller.
constexpr ControlSpec listBox(const char* name, Frame frame, std::uint8_t locks, int tab, ListSpec list)
{
    ControlSpec s = control(name, Kind::ListBox, frame, tab);
    s.locks = locks;
    s.font = FontName::SmallSystem;
    s.list = list;
    return s;
}

// Used for the progress wheel, both separators and the status canvas. Only a Canvas is made
// transparent, and CV_Status is the one canvas in the table.
constexpr ControlSpec simple(const char* name, Kind kind, Frame frame, std::uint8_t locks, int tab,
                             bool visible)
{
    ControlSpec s = control(name, kind, frame, tab);
    s.locks = locks;
    s.visible = visible;
    if (kind == Kind::Canvas)
        s.transparent = true;
    return s;
}

// Creation order.
constexpr ControlSpec kLoanControls[] = {
    toolbar("ToolbarMain"),
    numberField("ImportePrestadoField", {78, 31, 90, 20}, 1),
    numberField("AnosField", {243, 31, 50, 20}, 2),
    popup("Popup_Period", {399, 33, 128, 18}, 3),
    numberField("InteresField", {78, 61, 50, 20}, 4),
    popup("Popup_InterestType", {150, 61, 116, 18}, 5),
    popup("Popup_Compounding", {399, 61, 128, 20}, 6),
    dateField("ED_StartDay", {79, 90, 24, 20}, 7, 2, "99"),
    popup("Popup_StartMonth", {110, 90, 100, 21}, 8),
    dateField("ED_StartYear", {216, 90, 40, 20}, 9, 4, "9999"),
    // Payments fall at the end of each period; the timing is never offered to the user.
    popup("Popup_StartOrEnd", {261, 90, 90, 20}, 10, "beginning\r\nEnding", false),
    numberField("ImportePlazoField", {446, 90, 80, 20}, 11),
    listBox("LB_Results", {14, 118, 512, 55}, kLocksLT, 12,
            {.columnCount = 4,
             .columnWidths = "25%,25%,25%,*",
             .header = false,
             .headingIndex = -1,
             .verticalScrollbar = false,
             .horizontalScrollbar = false,
             .resizableColumns = false,
             .gridLineStyle = 3,
             .defaultRowHeight = 18}),
    listBox("LB_Payments", {14, 183, 512, 332}, kLocksAll, 13,
            {.columnCount = 7,
             .columnWidths = "10%,15%,15%,15%,15%,*,15%",
             .header = true,
             .headingIndex = 0,
             .verticalScrollbar = true,
             .horizontalScrollbar = false,
             .resizableColumns = true,
             .gridLineStyle = 2,
             .defaultRowHeight = 18}),
    caption("StaticText1", {6, 34, 69, 16}, 14, &ML::kAmountLabel),
    caption("StaticText2", {6, 64, 69, 15}, 15, &ML::kInterestLabel),
    caption("StaticText3", {172, 34, 66, 16}, 16, &ML::kLoanLengthLabel),
    caption("StaticText4", {334, 34, 60, 16}, 17, &ML::kPeriodLabel),
    caption("StaticText6", {324, 90, 118, 20}, 18, &ML::kRepaymentLabel),
    caption("StaticText12", {9, 90, 66, 20}, 19, &ML::kStartLabel),
    caption("StaticText13", {268, 60, 127, 20}, 20, &ML::kCompoundingLabel),
    plainLabel("StaticText11", {296, 34, 43, 16}, 21, {.catalogue = &ML::kYears}),
    plainLabel("StaticText15", {132, 62, 16, 20}, 22, {.literal = "%"}),
    simple("ProgressWheel1", Kind::ProgressWheel, {519, 4, 16, 16}, kLocksTR, 23, false),
    simple("Separator1", Kind::Separator, {-1, 22, 542, 4}, kLocksLTR, 24, true),
    plainLabel("ST_Status", {25, 4, 482, 16}, 25, {.literal = "-"}, 0x4C4C4C),
    simple("CV_Status", Kind::Canvas, {4, 3, 16, 16}, kLocksLT, 26, true),
    // Kept out of view until the toolbar's opening handler places it.
    simple("ToolbarSeparator", Kind::Separator, {955, -27, 40, 21}, kLocksLT, 27, false),
};
// The table holds 28 specs: the toolbar, then 27 controls whose tab indices run 1 to 27 in
// creation order. The assert stops a build where an entry was added or dropped without this count
// being changed.
static_assert(std::size(kLoanControls) == 28);

using W = Dlg_Loan;
using E = Event;

// Binding order: by control, each control's events in the order the class declares their handlers.
constexpr Binding kLoanBindings[] = {
    on<E::Pressed, &W::ToolbarMain_Pressed>("ToolbarMain"),
    on<E::Opening, &W::ToolbarMain_Opening>("ToolbarMain"),
    on<E::KeyDown, &W::ImportePrestadoField_KeyDown>("ImportePrestadoField"),
    on<E::FocusReceived, &W::ImportePrestadoField_FocusReceived>("ImportePrestadoField"),
    on<E::Opening, &W::ImportePrestadoField_Opening>("ImportePrestadoField"),
    on<E::FocusLost, &W::ImportePrestadoField_FocusLost>("ImportePrestadoField"),
    on<E::MouseDown, &W::ImportePrestadoField_MouseDown>("ImportePrestadoField"),
    on<E::KeyDown, &W::AnosField_KeyDown>("AnosField"),
    on<E::FocusReceived, &W::AnosField_FocusReceived>("AnosField"),
    on<E::Opening, &W::AnosField_Opening>("AnosField"),
    on<E::FocusLost, &W::AnosField_FocusLost>("AnosField"),
    on<E::MouseDown, &W::AnosField_MouseDown>("AnosField"),
    on<E::Opening, &W::Popup_Period_Opening>("Popup_Period"),
    on<E::SelectionChanged, &W::Popup_Period_SelectionChanged>("Popup_Period"),
    on<E::FocusLost, &W::InteresField_FocusLost>("InteresField"),
    on<E::FocusReceived, &W::InteresField_FocusReceived>("InteresField"),
    on<E::KeyDown, &W::InteresField_KeyDown>("InteresField"),
    on<E::Opening, &W::InteresField_Opening>("InteresField"),
    on<E::MouseDown, &W::InteresField_MouseDown>("InteresField"),
    on<E::Opening, &W::Popup_InterestType_Opening>("Popup_InterestType"),
    on<E::SelectionChanged, &W::Popup_InterestType_SelectionChanged>("Popup_InterestType"),
    on<E::Opening, &W::Popup_Compounding_Opening>("Popup_Compounding"),
    on<E::SelectionChanged, &W::Popup_Compounding_SelectionChanged>("Popup_Compounding"),
    on<E::KeyDown, &W::ED_StartDay_KeyDown>("ED_StartDay"),
    on<E::FocusReceived, &W::ED_StartDay_FocusReceived>("ED_StartDay"),
    on<E::FocusLost, &W::ED_StartDay_FocusLost>("ED_StartDay"),
    on<E::MouseDown, &W::ED_StartDay_MouseDown>("ED_StartDay"),
    on<E::Opening, &W::Popup_StartMonth_Opening>("Popup_StartMonth"),
    on<E::SelectionChanged, &W::Popup_StartMonth_SelectionChanged>("Popup_StartMonth"),
    on<E::KeyDown, &W::ED_StartYear_KeyDown>("ED_StartYear"),
    on<E::FocusReceived, &W::ED_StartYear_FocusReceived>("ED_StartYear"),
    on<E::FocusLost, &W::ED_StartYear_FocusLost>("ED_StartYear"),
    on<E::MouseDown, &W::ED_StartYear_MouseDown>("ED_StartYear"),
    on<E::Opening, &W::Popup_StartOrEnd_Opening>("Popup_StartOrEnd"),
    on<E::SelectionChanged, &W::Popup_StartOrEnd_SelectionChanged>("Popup_StartOrEnd"),
    on<E::FocusReceived, &W::ImportePlazoField_FocusReceived>("ImportePlazoField"),
    on<E::KeyDown, &W::ImportePlazoField_KeyDown>("ImportePlazoField"),
    on<E::Opening, &W::ImportePlazoField_Opening>("ImportePlazoField"),
    on<E::FocusLost, &W::ImportePlazoField_FocusLost>("ImportePlazoField"),
    on<E::MouseDown, &W::ImportePlazoField_MouseDown>("ImportePlazoField"),
    on<E::Opening, &W::LB_Results_Opening>("LB_Results"),
    on<E::RowComparison, &W::LB_Payments_RowComparison>("LB_Payments"),
    on<E::PaintCellText, &W::LB_Payments_PaintCellText>("LB_Payments"),
    on<E::PaintCellBackground, &W::LB_Payments_PaintCellBackground>("LB_Payments"),
    on<E::Opening, &W::LB_Payments_Opening>("LB_Payments"),
    on<E::Opening, &W::StaticText4_Opening>("StaticText4"),
};
// bindAll walks these 46 entries in table order, each naming its control by the same name
// kLoanControls gives it.
static_assert(std::size(kLoanBindings) == 46);

} // namespace

// applyWindow returns the content widget that _CreateControls0 parents the controls to. Layout
// must therefore run before CreateControls, or m_content is still null. Off macOS each window gets
// its own QMenuBar, attached to the shared bar and handed to the window by setMenuBar, which makes
// the window its owner.
void Dlg_Loan::Layout()
{
    m_content = layout::applyWindow(this, kLoanWindow);
#ifdef Q_OS_MACOS
    MenuBar_Shared(); // its one parentless menu bar serves every window
#else
    auto* bar = new QMenuBar(this);
    MenuBar_Shared().attach(bar);
    setMenuBar(bar);
#endif
}

void Dlg_Loan::CreateControls()
{
    _CreateControls0();
}

// Controls are created before binding because bindAll looks each one up by name under the window.
// m_events is dereferenced here, so the hub must exist before this runs.
void Dlg_Loan::_CreateControls0()
{
    layout::createControls(this, m_content, kLoanControls);
    layout::bindAll(this, *m_events, kLoanBindings);
}
