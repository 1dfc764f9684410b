/*
 * Builds the progress window from the tables below and keeps at most one open through a QPointer:
 * openInstance hands back the window unless it is gone or closing, and ImplicitInstance builds and
 * shows a new one when there is none. The checker writes into it through the two UpdateStatus
 * calls and ShowCancelButton, while Cancel or Escape only set isCancelled. Close marks the window
 * as closing before closing it, which is what lets closeEvent accept the close.
 */
#include "updates/Dlg_Progress.h"

#include "app/DialogLayout.h"
#include "app/Interface.h"
#include "texts/Texts.h"
#include "ui/EventHub.h"
#include "ui/LayoutBuilder.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace layout;

constexpr WindowSpec kWindow{
    .width = 400,
    .height = 64,
    .minWidth = 64,
    .minHeight = 64,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .title = &texts::GenericStrings::kProgress,
    .resizeable = false,
    .visible = true,
};

QWidget* makeProgressBar(QWidget* window)
{
    auto* bar = new QProgressBar(window);
    bar->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy bar until a caller sets a maximum.
    bar->setRange(0, 0);
    bar->setValue(0);
    return bar;
}

QWidget* makeButton(QWidget* window)
{
    auto* button = new QPushButton(window);
    // The button does not become the default one when it takes the focus.
    button->setAutoDefault(false);
    return button;
}

constexpr ControlSpec custom(const char* name, Frame frame, int tab, QWidget* (*create)(QWidget*))
{
    ControlSpec s = control(name, Kind::Custom, frame, tab);
    s.locks = 0;
    s.create = create;
    return s;
}

constexpr ControlSpec statusLabel()
{
    ControlSpec s = control("ST_Status", Kind::Label, {16, 39, 364, 16}, 1);
    s.locks = 0;
    s.text.literal = " ";
    s.font = FontName::SmallSystem;
    s.textColor = rgb(0x4C4C4C);
    return s;
}

// PB_Cancel starts at x 422, beyond the 400-wide window, until ShowCancelButton moves it in.
constexpr ControlSpec kControls[] = {
    custom("ProgressBar1", {16, 14, 364, 18}, 0, &makeProgressBar),
    statusLabel(),
    custom("PB_Cancel", {422, 13, 90, 20}, 2, &makeButton),
};

using W = Dlg_Progress;
constexpr Binding kBindings[] = {
    on<Event::Pressed, &W::PB_Cancel_Pressed>("PB_Cancel"),
};

QPointer<Dlg_Progress> s_instance;

} // namespace

Dlg_Progress::Dlg_Progress(QWidget* over)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_Progress"));
    m_events = new layout::EventHub(this);
    Layout();
    CreateControls();
    m_events->runOpening();
    m_events->guard([this] { Event_Opening(); });
    // Over the window the caller names, where news of the check belongs; still a window of its own.
    Interface_ShowDialog(this, over, false);
}

Dlg_Progress::~Dlg_Progress()
{
    m_events->shutDown();
}

Dlg_Progress* Dlg_Progress::ImplicitInstance(QWidget* over)
{
    if (!openInstance())
        s_instance = new Dlg_Progress(over);
    return s_instance;
}

Dlg_Progress* Dlg_Progress::openInstance()
{
    // A window that is closing still exists until it is deleted, but counts as absent.
    return s_instance && !s_instance->m_closing ? s_instance.data() : nullptr;
}

void Dlg_Progress::Layout()
{
    applyWindow(this, kWindow);
}

void Dlg_Progress::CreateControls()
{
    _CreateControls0();
}

void Dlg_Progress::_CreateControls0()
{
    createControls(this, this, kControls);
    QPushButton* cancel = PB_Cancel();
    cancel->setText(texts::kStandardButtons::kCancelBtn());
    cancel->setFont(fontFor(FontName::System, 0, false, false, false));
    bindAll(this, *m_events, kBindings);
}

QProgressBar* Dlg_Progress::ProgressBar1() const
{
    return control<QProgressBar>(this, QStringLiteral("ProgressBar1"));
}

QLabel* Dlg_Progress::ST_Status() const
{
    return control<QLabel>(this, QStringLiteral("ST_Status"));
}

QPushButton* Dlg_Progress::PB_Cancel() const
{
    return control<QPushButton>(this, QStringLiteral("PB_Cancel"));
}

void Dlg_Progress::PB_Cancel_Pressed(QPushButton*)
{
    isCancelled = true;
}

void Dlg_Progress::Event_Opening()
{
    Interface_AdjustButtonHeights(PB_Cancel());
}

void Dlg_Progress::UpdateStatus(const QString& text)
{
    ST_Status()->setText(text);
    QProgressBar* bar = ProgressBar1();
    // Steps by one and stops at the maximum; on a busy bar the maximum is 0, so min(0 + 1, 0)
    // keeps the value at 0.
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    update();
}

void Dlg_Progress::UpdateStatus(const QString& text, qint64 total, qint64 done)
{
    ST_Status()->setText(text);
    QProgressBar* bar = ProgressBar1();
    if (total <= 0) {
        // Without a total there is no share to show: the bar runs as a busy bar until one is known.
        if (bar->maximum() != 0) {
            m_percentMaximum = bar->maximum();
            bar->setRange(0, 0);
        }
    } else {
        // With a saved maximum the bar leaves busy mode; with none the range stays 0 to 0 and the
        // clamp below gives 0. With maximum 100, total 400 and done 100 the share is 25; done 500
        // gives 125, clamped to 100.
        if (bar->maximum() == 0 && m_percentMaximum > 0)
            bar->setRange(0, m_percentMaximum);
        const double share = double(done) / double(total) * 100.0;
        bar->setValue(int(std::clamp(share, double(bar->minimum()), double(bar->maximum()))));
    }
    update();
}

void Dlg_Progress::ShowCancelButton(bool visible)
{
    QPushButton* cancel = PB_Cancel();
    QProgressBar* bar = ProgressBar1();
    if (visible) {
        cancel->setVisible(true);
        // In the 400-wide window with the 90-wide button: x = 400 - 90 - 20 = 290 and y one above
        // the bar, 13; the bar then runs 290 - 16 - 14 = 260 wide and ends 14 short of the button.
        cancel->move(width() - cancel->width() - 20, bar->y() - 1);
        bar->resize(cancel->x() - bar->x() - 14, bar->height());
        bar->update();
    } else {
        cancel->setVisible(false);
        // Hidden: 400 - 20 = 380 wide from x 16, so the bar ends at 396.
        bar->resize(width() - 20, bar->height());
    }
}

void Dlg_Progress::Show()
{
    Interface_ShowDialog(this, nullptr, false);
}

void Dlg_Progress::Close()
{
    // Set before close() so that closeEvent accepts the close and openInstance stops handing the
    // window out at once.
    m_closing = true;
    close();
}

void Dlg_Progress::keyPressEvent(QKeyEvent* event)
{
    // Escape counts only while Cancel is shown and enabled, and goes through click(), so it acts
    // as a press of Cancel.
    if (event->key() == Qt::Key_Escape && PB_Cancel()->isVisibleTo(this) && PB_Cancel()->isEnabled()) {
        PB_Cancel()->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Dlg_Progress::closeEvent(QCloseEvent* event)
{
    // The window has no close button: the window system's close is refused, so the user's way out stays Cancel.
    if (!m_closing && event->spontaneous()) {
        event->ignore();
        return;
    }
    // Also set here for closes that do not go through Close, such as a non-spontaneous close()
    // call.
    m_closing = true;
    QWidget::closeEvent(event);
}
