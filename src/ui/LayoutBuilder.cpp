#include "ui/LayoutBuilder.h"

#include "ui/Anchors.h"
#include "ui/FigureFit.h"
#include "ui/Canvas.h"
#include "ui/Dlg_Loan.h"
#include "ui/ProgressWheel.h"
#include "ui/SeparatorLine.h"
#include "ui/UpDownArrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <tuple>

namespace layout {

namespace {

// The content area of a main window: its size hint is the built size, so the window opens at it.
class ContentArea : public QWidget {
public:
    using QWidget::QWidget;
    QSize built;
    QSize sizeHint() const override { return built.isValid() ? built : QWidget::sizeHint(); }
};

// Re-spreads a list's columns whenever its width or its columns change.
class ColumnWidthKeeper : public QObject {
public:
    explicit ColumnWidthKeeper(QTableView* list)
        : QObject(list)
        , m_list(list)
    {
        list->viewport()->installEventFilter(this);
        connect(list->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
                [this] { applyColumnWidths(m_list); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            applyColumnWidths(m_list);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_list;
};

// Presses a window's cancel button for an Escape that reaches the window: one that no control used. An open
// popup list takes its Escape itself, so closing the list never closes the window too (a shortcut would).
class EscapePresses : public QObject {
public:
    EscapePresses(QWidget* window, QAbstractButton* button)
        : QObject(button)
        , m_button(button)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (m_button->isEnabled() && m_button->isVisible())
            m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

QString textOf(const Text& t)
{
    if (t.catalogue)
        return t.catalogue(QString());
    if (t.literal)
        return QString::fromUtf8(t.literal);
    return {};
}

Qt::Alignment alignmentOf(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Default:
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool onlyDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What an edit put into a text: what lies between the part it shares with the text before at the start and
// the part it shares at the end. Every character the edit added lies there.
QStringView addedText(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (head + tail < shorter && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.sliced(head, after.size() - head - tail);
}

// A field's mask of digits ("99": up to two digits). It holds back what the user enters (typed, pasted,
// dropped): an edit that adds anything but a digit, or that leaves the text longer than both the mask and
// the text before it, is refused. A text the program sets, such as a document's start date as written, stays
// whole, and so does an earlier text that Undo brings back; the user may shorten or change such a text but
// never lengthen it. Checked by hand: a regular expression here would compile and JIT-compile a pattern for
// every such field while the first window opens.
class DigitsMask : public QValidator {
public:
    DigitsMask(QLineEdit* field, qsizetype most)
        : QValidator(field)
        , m_field(field)
        , m_most(most)
        , m_before(field->text())
    {
        // The validator is shown only the text after an edit.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int&) const override
    {
        if (input.size() <= m_most && onlyDigits(input))
            return Acceptable;
        // The field checks an edit only while the text before it passed, so a text the program set (the
        // field is then unmodified) or one that Undo brought back (Redo can then restore the later one)
        // passes as it stands.
        if (!m_field->isModified() || m_field->isRedoAvailable())
            return Intermediate;
        if (input.size() > std::max(m_most, m_before.size()) || !onlyDigits(addedText(m_before, input)))
            return Invalid;
        return Intermediate;
    }

private:
    QLineEdit* m_field;
    qsizetype m_most;
    QString m_before;
};

QValidator* validatorFor(const char* mask, QLineEdit* field)
{
    const QString m = QString::fromLatin1(mask);
    if (m.isEmpty())
        return nullptr;
    // Each "9" takes one digit; the field accepts up to that many.
    if (m.count(QLatin1Char('9')) == m.size())
        return new DigitsMask(field, m.size());
    return nullptr;
}

void setupTextField(QLineEdit* field, const ControlSpec& s)
{
    // A field without a limit of its own takes any length: the widget's own default would cut a long paste.
    // The widget's limit also cuts the texts the program sets, so a field whose limit holds back only the
    // user's entry leaves the limit to its mask.
    const bool widgetLimit = s.field.maxLength > 0 && !s.field.limitsEntryOnly;
    field->setMaxLength(widgetLimit ? s.field.maxLength : std::numeric_limits<int>::max());
    field->setText(textOf(s.text));
    if (QValidator* v = validatorFor(s.field.mask, field))
        field->setValidator(v);
    field->setEchoMode(s.field.password ? QLineEdit::Password : QLineEdit::Normal);
    field->setReadOnly(s.field.readOnly);
    field->setFrame(s.field.border);
    if (s.align != Align::Default)
        field->setAlignment(alignmentOf(s.align));
    if (s.backgroundColor.set)
        setFixedColor(field, QPalette::Base, QColor(s.backgroundColor.rgb));
    if (s.textColor.set)
        setFixedColor(field, QPalette::Text, QColor(s.textColor.rgb));
    if (s.wholeFigure)
        figures::keepWhole(field);
}

void setupPopup(QComboBox* popup, const ControlSpec& s)
{
    popup->setEditable(false);
    const QString rows = textOf(s.text);
    if (!rows.isEmpty())
        popup->addItems(rows.split(QStringLiteral("\r\n")));
    if (popup->count() > 0)
        popup->setCurrentIndex(0);
}

void setupComboBox(QComboBox* combo, const ControlSpec& s)
{
    combo->setEditable(true);
    // Its edit field, as every field without a limit of its own, takes any length.
    combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    const QString rows = textOf(s.text);
    if (!rows.isEmpty())
        combo->addItems(rows.split(QStringLiteral("\r\n")));
    combo->setCurrentIndex(-1);
}

void setupPushButton(QPushButton* button, QWidget* window, const ControlSpec& s)
{
    button->setText(textOf(s.text));
    // Only the marked default button answers Return, never whichever button has the focus.
    button->setAutoDefault(false);
    button->setDefault(s.defaultButton);
    if (s.cancelButton)
        new EscapePresses(window, button);
}

void setupLabel(QLabel* label, const ControlSpec& s)
{
    label->setText(textOf(s.text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(alignmentOf(s.align));
    if (s.textColor.set)
        setFixedColor(label, QPalette::WindowText, QColor(s.textColor.rgb));
    if (s.wholeFigure)
        figures::keepWhole(label);
}

void setupList(QTableView* list, const ControlSpec& s)
{
    const ListSpec& l = s.list;
    auto* model = new QStandardItemModel(0, l.columnCount, list);
    // Headings stay empty until the list's own handler names them.
    model->setHorizontalHeaderLabels(QStringList(l.columnCount, QString()));
    list->setModel(model);
    list->setProperty("columnCount", l.columnCount);
    list->setProperty("columnWidths", QString::fromLatin1(l.columnWidths));
    list->setProperty("headingIndex", l.headingIndex);
    list->setProperty("gridLineStyle", l.gridLineStyle);
    list->verticalHeader()->setVisible(false);
    if (l.defaultRowHeight > 0) {
        list->verticalHeader()->setMinimumSectionSize(qMin(l.defaultRowHeight, 16));
        list->verticalHeader()->setDefaultSectionSize(l.defaultRowHeight);
    }
    QHeaderView* header = list->horizontalHeader();
    header->setVisible(l.header);
    header->setHighlightSections(false);
    header->setSectionResizeMode(l.resizableColumns ? QHeaderView::Interactive : QHeaderView::Fixed);
    header->setStretchLastSection(true);
    if (l.header && l.headingIndex >= 0) {
        header->setSortIndicatorShown(true);
        header->setSortIndicator(l.headingIndex, Qt::AscendingOrder);
    }
    list->setShowGrid(l.gridLineStyle != 0);
    list->setVerticalScrollBarPolicy(l.verticalScrollbar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(l.horizontalScrollbar ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false); // Tab moves on to the next control
    new ColumnWidthKeeper(list);
}

QWidget* createWidget(QWidget* window, QWidget* content, const ControlSpec& s)
{
    if (s.container)
        content = findControl(window, QString::fromLatin1(s.container));
    switch (s.kind) {
    case Kind::Custom:
        return s.create ? s.create(window) : nullptr;
    case Kind::TextField:
        return new QLineEdit(content);
    case Kind::PopupMenu:
        return new QComboBox(content);
    case Kind::ListBox:
        return new QTableView(content);
    case Kind::Label:
        return new QLabel(content);
    case Kind::ProgressWheel:
        return new ProgressWheel(content);
    case Kind::Separator:
        return new SeparatorLine(content);
    case Kind::Canvas:
        return new Canvas(content);
    case Kind::CheckBox:
        return new QCheckBox(content);
    case Kind::PushButton:
        return new QPushButton(content);
    case Kind::GroupBox:
        return new QGroupBox(content);
    case Kind::ComboBox:
        return new QComboBox(content);
    case Kind::UpDownArrows:
        return new UpDownArrows(content);
    }
    return nullptr;
}

bool takesFocus(Kind k)
{
    return k == Kind::TextField || k == Kind::PopupMenu || k == Kind::ListBox || k == Kind::CheckBox ||
           k == Kind::PushButton || k == Kind::ComboBox;
}

// The tab index of the control's holder (its own when it lies on the content area), then its own within it.
std::pair<int, int> tabPlace(std::span<const ControlSpec> controls, const ControlSpec& s)
{
    if (!s.container)
        return {s.tabIndex, -1};
    for (const ControlSpec& holder : controls)
        if (QLatin1String(holder.name) == QLatin1String(s.container))
            return {holder.tabIndex, s.tabIndex};
    return {s.tabIndex, -1};
}

} // namespace

void setFixedColor(QWidget* control, QPalette::ColorRole role, const QColor& color)
{
    // The disabled group is left to the style: setting the role for every group would draw a disabled
    // control exactly like an enabled one.
    QPalette p = control->palette();
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
    control->setPalette(p);
}

QFont fontFor(FontName name, float size, bool bold, bool italic, bool underline)
{
    QFont f = QApplication::font();
    if (size > 0)
        f.setPointSizeF(size);
    else if (name == FontName::SmallSystem && f.pointSizeF() > 0)
        f.setPointSizeF(qMax(7.0, f.pointSizeF() - 1.0));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QWidget* applyWindow(QWidget* window, const WindowSpec& spec)
{
    QWidget* content = window;
    auto* main = qobject_cast<QMainWindow*>(window);
    if (main) {
        content = main->centralWidget();
        if (!content) {
            content = new ContentArea(main);
            content->setObjectName(QStringLiteral("qt_content_area"));
            main->setCentralWidget(content);
        }
    }
    if (spec.title || spec.literalTitle) {
        const QString title = spec.title ? spec.title(QString()) : QString::fromUtf8(spec.literalTitle);
        // A loan window's title also carries the place of its changed mark.
        if (auto* loan = qobject_cast<Dlg_Loan*>(window))
            loan->setDocumentTitle(title);
        else
            window->setWindowTitle(title);
    }
    if (spec.background.set) {
        QPalette p = content->palette();
        p.setColor(QPalette::Window, QColor(spec.background.rgb));
        content->setPalette(p);
        content->setAutoFillBackground(true);
    }
    auto limit = [](int v) { return v >= 32000 ? QWIDGETSIZE_MAX : v; };
    content->setMinimumSize(spec.minWidth, spec.minHeight);
    content->setMaximumSize(limit(spec.maxWidth), limit(spec.maxHeight));
    if (!spec.resizeable)
        content->setFixedSize(spec.width, spec.height);
    // The built size comes first: the controls' locks are measured against it.
    content->resize(spec.width, spec.height);
    if (auto* area = dynamic_cast<ContentArea*>(content))
        area->built = QSize(spec.width, spec.height);
    return content;
}

void fitWindow(QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->resize(main->sizeHint());
}

void createControls(QWidget* window, QWidget* content, std::span<const ControlSpec> controls)
{
    Anchors* anchors = Anchors::of(content);
    if (!anchors)
        anchors = new Anchors(content);
    QList<std::tuple<int, int, QWidget*>> tabbing;
    for (const ControlSpec& s : controls) {
        QWidget* w = createWidget(window, content, s);
        if (!w)
            throw RuntimeFault(FaultKind::NilObject);
        w->setObjectName(QString::fromLatin1(s.name));
        if (auto* bar = qobject_cast<QToolBar*>(w)) {
            if (auto* main = qobject_cast<QMainWindow*>(window); main && bar->parentWidget() != content)
                main->addToolBar(Qt::TopToolBarArea, bar);
        }
        switch (s.kind) {
        case Kind::TextField:
            setupTextField(static_cast<QLineEdit*>(w), s);
            break;
        case Kind::PopupMenu:
            setupPopup(static_cast<QComboBox*>(w), s);
            break;
        case Kind::Label:
            setupLabel(static_cast<QLabel*>(w), s);
            break;
        case Kind::ListBox:
            setupList(static_cast<QTableView*>(w), s);
            break;
        case Kind::CheckBox:
            static_cast<QCheckBox*>(w)->setText(textOf(s.text));
            break;
        case Kind::PushButton:
            setupPushButton(static_cast<QPushButton*>(w), window, s);
            break;
        case Kind::GroupBox:
            static_cast<QGroupBox*>(w)->setTitle(textOf(s.text));
            break;
        case Kind::ComboBox:
            setupComboBox(static_cast<QComboBox*>(w), s);
            break;
        case Kind::UpDownArrows:
        case Kind::Custom:
        case Kind::ProgressWheel:
        case Kind::Separator:
        case Kind::Canvas:
            break;
        }
        if (s.kind != Kind::Custom)
            w->setFont(fontFor(s.font, s.fontSize, s.bold, s.italic, s.underline));
        const bool placed = w->parentWidget() == content;
        if (placed) {
            w->setGeometry(s.frame.left, s.frame.top, s.frame.width, s.frame.height);
            anchors->add(w, s.locks);
        } else if (s.container) {
            // Held by another control: placed within it, and moved with it.
            const QPoint topLeft = w->parentWidget()->mapFrom(content, QPoint(s.frame.left, s.frame.top));
            w->setGeometry(topLeft.x(), topLeft.y(), s.frame.width, s.frame.height);
        }
        w->setEnabled(s.enabled);
        if (!s.visible)
            w->setVisible(false);
        if (takesFocus(s.kind))
            w->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        else if (s.kind != Kind::Custom)
            w->setFocusPolicy(Qt::NoFocus);
        if (s.tabIndex >= 0 && w->focusPolicy() != Qt::NoFocus) {
            const auto [outer, inner] = tabPlace(controls, s);
            tabbing.append({outer, inner, w});
        }
    }
    std::stable_sort(tabbing.begin(), tabbing.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (qsizetype i = 1; i < tabbing.size(); ++i)
        QWidget::setTabOrder(std::get<2>(tabbing.at(i - 1)), std::get<2>(tabbing.at(i)));
}

void applyColumnWidths(QTableView* list)
{
    if (!list || !list->model())
        return;
    const int columns = list->model()->columnCount();
    const QStringList parts =
        list->property("columnWidths").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (columns <= 0 || parts.isEmpty())
        return;
    const int total = list->viewport()->width();
    int used = 0;
    QList<int> star;
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        const QString p = c < parts.size() ? parts.at(c).trimmed() : QStringLiteral("*");
        if (p.endsWith(QLatin1Char('%'))) {
            widths[c] = int(total * p.chopped(1).toDouble() / 100.0);
        } else if (p == QLatin1String("*")) {
            star.append(c);
            continue;
        } else {
            widths[c] = p.toInt();
        }
        used += widths[c];
    }
    const int rest = qMax(0, total - used);
    for (int c : std::as_const(star))
        widths[c] = star.isEmpty() ? 0 : rest / int(star.size());
    QHeaderView* header = list->horizontalHeader();
    const int last = columns - 1;
    int others = 0;
    for (int c = 0; c < last; ++c) {
        header->resizeSection(c, qMax(header->minimumSectionSize(), widths[c]));
        others += header->sectionSize(c);
    }
    // A stretched last column never shrinks below the size it was last given, so it is given exactly what the
    // others leave: stretching alone would keep its first size and run past the list's right edge.
    if (header->stretchLastSection())
        widths[last] = total - others;
    header->resizeSection(last, qMax(header->minimumSectionSize(), widths[last]));
}

QWidget* findControl(const QWidget* window, const QString& name)
{
    if (!window)
        throw RuntimeFault(FaultKind::NilObject);
    QWidget* w = window->findChild<QWidget*>(name);
    if (!w)
        throw RuntimeFault(FaultKind::NilObject);
    return w;
}

} // namespace layout
