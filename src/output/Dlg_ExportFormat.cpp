#include "output/Dlg_ExportFormat.h"

#include "app/DialogLayout.h"
#include "app/Interface.h"
#include "app/Main.h"
#include "app/RuntimeFault.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

using namespace layout;
namespace ML = texts::Multilingua;
namespace GS = texts::GenericStrings;
namespace SB = texts::kStandardButtons;

const QString kTab = QStringLiteral("\t");

QString delimiterRows(const QString& language) {
    return QStringList{GS::kDelTab(language), GS::kDelComma(language), GS::kDelColon(language),
                       GS::kDelSemicolon(language)}
        .join(QStringLiteral("\r\n"));
}

constexpr WindowSpec kWindow{
    .width = 310,
    .height = 227,
    .minWidth = 64,
    .minHeight = 64,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .title = &ML::kFormat,
    .resizeable = false,
    .visible = true,
};

// Group boxes, radio buttons and push buttons are made here; the builder names, frames and tab-orders them.
constexpr ControlSpec custom(const char* name, Frame frame, int tab, CatalogueText caption,
                             QWidget* (*create)(QWidget*)) {
    ControlSpec s = control(name, Kind::Custom, frame, tab);
    s.text.catalogue = caption;
    s.create = create;
    return s;
}

// Draws a group box's frame around the whole box with its title inside, at the top left: some styles put the
// title above the frame, where it reads as a caption of the window rather than of the group. The controls of
// the group are placed below the title by the layout table.
class TitleInsideFrame : public QProxyStyle {
    static constexpr int kTitleInset = 4; // pixels from the frame to the title's top; twice that to its left

public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox)
            return rect;
        if (part == SC_GroupBoxFrame)
            return option->rect;
        if (part == SC_GroupBoxLabel) {
            QRect inside = rect;
            inside.moveTop(option->rect.top() + kTitleInset);
            inside.moveLeft(qMax(rect.left(), option->rect.left() + kTitleInset * 2));
            return inside;
        }
        return rect;
    }

    // The frame and the title are drawn here from the rectangles above: the base style's own group-box frame
    // keeps its room for a title above it.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(box->palette.color(QPalette::Mid));
        painter->setBrush(box->palette.color(QPalette::Window).darker(104));
        const QRectF frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
        drawItemText(painter, subControlRect(control, option, SC_GroupBoxLabel, widget),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                     box->state & State_Enabled, box->text, QPalette::WindowText);
    }
};

QWidget* makeGroupBox(QWidget* window) {
    auto* box = new QGroupBox(window);
    auto* style = new TitleInsideFrame();
    style->setParent(box);
    box->setStyle(style);
    return box;
}

QWidget* makeRadioInGroup(QWidget* window) {
    auto* group = window->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    return group ? new QRadioButton(group) : nullptr;
}

QWidget* makeButton(QWidget* window) {
    return new QPushButton(window);
}

constexpr ControlSpec label(const char* name, Frame frame, int tab, CatalogueText caption) {
    ControlSpec s = control(name, Kind::Label, frame, tab);
    s.text.catalogue = caption;
    s.align = Align::Right;
    s.textColor = rgb(0x000000);
    s.enabled = false;
    return s;
}

constexpr ControlSpec popup(const char* name, Frame frame, int tab, CatalogueText rows) {
    ControlSpec s = control(name, Kind::PopupMenu, frame, tab);
    s.text.catalogue = rows;
    s.enabled = false;
    return s;
}

// Frames are relative to the window's content area, also for the radio buttons inside the group box.
constexpr ControlSpec kControls[] = {
    custom("GroupBox1", {14, 13, 281, 126}, 0, &SB::kExportBtn, &makeGroupBox),
    custom("Radio_Excel", {33, 42, 251, 20}, 0, &ML::kAsExcelSheet, &makeRadioInGroup),
    custom("Radio_PlainText", {33, 72, 251, 20}, 1, &ML::kAsText, &makeRadioInGroup),
    custom("Radio_HTML", {33, 102, 251, 20}, 2, &ML::kAsHTML, &makeRadioInGroup),
    custom("Push_Export", {205, 187, 90, 20}, 1, &SB::kExportBtn, &makeButton),
    custom("Push_Cancel", {101, 187, 92, 20}, 2, &SB::kCancelBtn, &makeButton),
    label("ST_Delimiter", {2, 151, 173, 20}, 3, &ML::kFieldDelimiter),
    popup("Popup_Delimiter", {180, 151, 115, 19}, 4, &delimiterRows),
};

using W = Dlg_ExportFormat;
constexpr Binding kBindings[] = {
    on<Event::Opening, &W::Radio_Excel_Opening>("Radio_Excel"),
    on<Event::Opening, &W::Radio_PlainText_Opening>("Radio_PlainText"),
    on<Event::Opening, &W::Radio_HTML_Opening>("Radio_HTML"),
    on<Event::Pressed, &W::Push_Export_Pressed>("Push_Export"),
    on<Event::Pressed, &W::Push_Cancel_Pressed>("Push_Cancel"),
    on<Event::Opening, &W::Popup_Delimiter_Opening>("Popup_Delimiter"),
    on<Event::SelectionChanged, &W::Popup_Delimiter_SelectionChanged>("Popup_Delimiter"),
};

QString textOf(const Text& t) {
    if (t.catalogue)
        return t.catalogue(QString());
    return t.literal ? QString::fromUtf8(t.literal) : QString();
}

// What the builder leaves to the maker of a custom control: its caption, its font and, inside another
// control, its place.
void finishCustomControls(QWidget* window) {
    for (const ControlSpec& s : kControls) {
        if (s.kind != Kind::Custom)
            continue;
        QWidget* w = findControl(window, QString::fromLatin1(s.name));
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(textOf(s.text));
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(textOf(s.text));
        w->setFont(fontFor(s.font, s.fontSize, s.bold, s.italic, s.underline));
        QWidget* parent = w->parentWidget();
        if (parent && parent != window) {
            const QPoint topLeft = parent->mapFrom(window, QPoint(s.frame.left, s.frame.top));
            w->setGeometry(topLeft.x(), topLeft.y(), s.frame.width, s.frame.height);
        }
    }
}

// Tab indexes count within a control's parent: the radio buttons come in the group box's place.
void orderTabbing(QWidget* window) {
    auto indexOf = [](const QString& name) {
        for (const ControlSpec& s : kControls)
            if (name == QLatin1String(s.name))
                return s.tabIndex;
        return -1;
    };
    QList<std::tuple<int, int, QWidget*>> chain;
    for (const ControlSpec& s : kControls) {
        QWidget* w = findControl(window, QString::fromLatin1(s.name));
        if (s.tabIndex < 0 || w->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget* parent = w->parentWidget();
        if (parent && parent != window)
            chain.append({indexOf(parent->objectName()), s.tabIndex, w});
        else
            chain.append({s.tabIndex, -1, w});
    }
    std::stable_sort(chain.begin(), chain.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(std::get<2>(chain.at(i - 1)), std::get<2>(chain.at(i)));
}

Main& app() {
    Main* main = App();
    if (!main)
        throw RuntimeFault(FaultKind::NilObject);
    return *main;
}

QString withoutPeriods(QString caption) {
    return caption.remove(QLatin1Char('.'));
}

} // namespace

Dlg_ExportFormat::Dlg_ExportFormat(QWidget* parent)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // No close box: Export (Return) and Cancel (Escape) are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
}

Dlg_ExportFormat::~Dlg_ExportFormat() {
    m_events->shutDown();
}

Dlg_ExportFormat* Dlg_ExportFormat::ImplicitInstance() {
    static QPointer<Dlg_ExportFormat> instance;
    if (!instance || instance->m_closed)
        instance = new Dlg_ExportFormat();
    return instance;
}

void Dlg_ExportFormat::ShowModal() {
    Interface_ShowDialog(this, nullptr, true);
}

void Dlg_ExportFormat::Layout() {
    applyWindow(this, kWindow);
}

void Dlg_ExportFormat::CreateControls() {
    _CreateControls0();
}

void Dlg_ExportFormat::_CreateControls0() {
    createControls(this, this, kControls);
    finishCustomControls(this);
    orderTabbing(this);
    Radio_Excel()->setChecked(true);
    for (QPushButton* button : {Push_Export(), Push_Cancel()})
        button->setAutoDefault(false);
    Push_Export()->setDefault(true);

    // Handlers are bound only now, so the values above fire none of them.
    bindAll(this, *m_events, kBindings);
    const std::pair<QRadioButton*, void (Dlg_ExportFormat::*)(QRadioButton*)> valueChanged[] = {
        {Radio_Excel(), &Dlg_ExportFormat::Radio_Excel_ValueChanged},
        {Radio_PlainText(), &Dlg_ExportFormat::Radio_PlainText_ValueChanged},
        {Radio_HTML(), &Dlg_ExportFormat::Radio_HTML_ValueChanged},
    };
    // A row the user picks sets the delimiter, the row the popup already shows included: a pick that changes
    // no row reports no selection change, and the delimiter may differ from the row shown (Excel or HTML chosen
    // in between writes TAB and leaves the popup as it was). A pick of another row runs the handler once for
    // the change and once for the pick; both store the same delimiter.
    QComboBox* const popup = Popup_Delimiter();
    connect(popup, &QComboBox::activated, m_events, [this, popup](int row) {
        m_events->guard(popup, Event::SelectionChanged, [&] { Popup_Delimiter_SelectionChanged(popup, row); });
    });
    for (const auto& entry : valueChanged) {
        QRadioButton* const button = entry.first;
        const auto handler = entry.second;
        connect(button, &QRadioButton::toggled, m_events, [this, button, handler](bool selected) {
            // The button being switched off is reported too; only the one that becomes selected counts.
            if (selected)
                m_events->guard([&] { (this->*handler)(button); });
        });
    }
}

QGroupBox* Dlg_ExportFormat::GroupBox1() const {
    return control<QGroupBox>(this, QStringLiteral("GroupBox1"));
}
QRadioButton* Dlg_ExportFormat::Radio_Excel() const {
    return control<QRadioButton>(this, QStringLiteral("Radio_Excel"));
}
QRadioButton* Dlg_ExportFormat::Radio_PlainText() const {
    return control<QRadioButton>(this, QStringLiteral("Radio_PlainText"));
}
QRadioButton* Dlg_ExportFormat::Radio_HTML() const {
    return control<QRadioButton>(this, QStringLiteral("Radio_HTML"));
}
QPushButton* Dlg_ExportFormat::Push_Export() const {
    return control<QPushButton>(this, QStringLiteral("Push_Export"));
}
QPushButton* Dlg_ExportFormat::Push_Cancel() const {
    return control<QPushButton>(this, QStringLiteral("Push_Cancel"));
}
QLabel* Dlg_ExportFormat::ST_Delimiter() const {
    return control<QLabel>(this, QStringLiteral("ST_Delimiter"));
}
QComboBox* Dlg_ExportFormat::Popup_Delimiter() const {
    return control<QComboBox>(this, QStringLiteral("Popup_Delimiter"));
}

void Dlg_ExportFormat::Radio_Excel_Opening(QRadioButton* button) {
    app().Prefs_ExportFormat = QStringLiteral("xls");
    button->setText(withoutPeriods(button->text()));
}

void Dlg_ExportFormat::Radio_Excel_ValueChanged(QRadioButton*) {
    app().Prefs_ExportFormat = QStringLiteral("xls");
    app().Prefs_ExportDelimiter = kTab;
    Popup_Delimiter()->setEnabled(false);
    ST_Delimiter()->setEnabled(false);
}

void Dlg_ExportFormat::Radio_PlainText_ValueChanged(QRadioButton*) {
    app().Prefs_ExportFormat = QStringLiteral("txt");
    Popup_Delimiter()->setEnabled(true);
    ST_Delimiter()->setEnabled(true);
}

void Dlg_ExportFormat::Radio_PlainText_Opening(QRadioButton* button) {
    button->setText(withoutPeriods(button->text()));
}

void Dlg_ExportFormat::Radio_HTML_ValueChanged(QRadioButton*) {
    app().Prefs_ExportFormat = QStringLiteral("html");
    app().Prefs_ExportDelimiter = kTab;
    Popup_Delimiter()->setEnabled(false);
    ST_Delimiter()->setEnabled(false);
}

void Dlg_ExportFormat::Radio_HTML_Opening(QRadioButton* button) {
    Radio_PlainText_Opening(button);
}

void Dlg_ExportFormat::Push_Export_Pressed(QPushButton*) {
    app().Transfer_Bool_Data = true;
    accept();
}

void Dlg_ExportFormat::Push_Cancel_Pressed(QPushButton*) {
    app().Transfer_Bool_Data = false;
    reject();
}

void Dlg_ExportFormat::Popup_Delimiter_Opening(QComboBox* popup) {
    popup->setCurrentIndex(0);
    app().Prefs_ExportDelimiter = kTab;
}

void Dlg_ExportFormat::Popup_Delimiter_SelectionChanged(QComboBox*, int row) {
    static const QString kDelimiters[] = {kTab, QStringLiteral(","), QStringLiteral(":"),
                                          QStringLiteral(";")};
    if (row >= 0 && row < static_cast<int>(std::size(kDelimiters)))
        app().Prefs_ExportDelimiter = kDelimiters[row];
}

void Dlg_ExportFormat::Event_Opening() {
    // Whatever ends this showing, only Export may leave true behind.
    app().Transfer_Bool_Data = false;
    Interface_SwapControlPositions(Push_Cancel(), Push_Export());
    Interface_AdjustButtonHeights(Push_Export());
    Interface_AdjustButtonHeights(Push_Cancel());
}

void Dlg_ExportFormat::reject() {
    if (Main* main = App())
        main->Transfer_Bool_Data = false;
    QDialog::reject();
}

void Dlg_ExportFormat::done(int result) {
    m_closed = true;
    QDialog::done(result);
}
