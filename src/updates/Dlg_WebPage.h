#pragma once
// What the two page windows (version history, licence agreement) share: a page view over a strip with the
// application icon, the product name, the version line, a busy wheel and Close. Every time the window becomes
// the active window it requests its page again (Event_Activated, per class); the wheel goes at the first page
// shown and stays hidden. A page that cannot be fetched is not reported: the wheel keeps turning and the next
// activation tries again. Every opening makes a new window, gone when closed; a load still under way then
// reaches nothing.

#include <QDialog>
#include <QString>

class Canvas;
class PageView;
class ProgressWheel;
class QLabel;
class QPainter;
class QPushButton;
class QUrl;
namespace layout {
class EventHub;
}

class Dlg_WebPage : public QDialog {
    Q_OBJECT
public:
    ~Dlg_WebPage() override;

    // Shows the window without a parent: Show returns at once, ShowModal when the window has closed.
    void Show();
    void ShowModal();

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    PageView* HTML_Viewer() const;
    QPushButton* PB_Close() const;
    ProgressWheel* Progress_Wheel() const;
    Canvas* Canvas1() const;
    QLabel* StaticText7() const;
    QLabel* StaticText4() const;

    // Handlers
    virtual void HTML_Viewer_DocumentComplete(PageView* viewer, const QUrl& url);
    virtual void PB_Close_Pressed(QPushButton* button);
    virtual void Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect& area);
    virtual void StaticText4_Opening(QLabel* label);
    virtual void Event_Opening();
    // Requests the window's page.
    virtual void Event_Activated() = 0;

    QString mSKU;
    QString mFromVersion;
    QString mToVersion;

protected:
    // Builds the window and its controls and runs the opening handlers; the subclass then stores its fields.
    explicit Dlg_WebPage(const QString& title);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Close is the default button (Return), and there is no cancel button: Escape closes nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    layout::EventHub* m_events = nullptr;
};
