#pragma once
// The small modeless window the update checker shows while a check that the user started waits for the
// server and while the installer downloads: a progress bar, one status line and a Cancel button. It does no
// network work: the checker writes the status and the progress into it, and the window only records the
// user's Cancel in isCancelled, which the checker reads at its next network event. There is at most one;
// ImplicitInstance() gives it and builds (and shows) a new one when none is open.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
namespace layout {
class EventHub;
}

class Dlg_Progress : public QWidget {
    Q_OBJECT
public:
    ~Dlg_Progress() override;

    // The open window, else a new one shown centred over the window named by over (none: where the window
    // system puts it); an open window stays where it is.
    static Dlg_Progress* ImplicitInstance(QWidget* over = nullptr);
    // The open window, or none; never builds one.
    static Dlg_Progress* openInstance();

    // Set by the Cancel button (or Escape); never set back.
    bool isCancelled = false;

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    QProgressBar* ProgressBar1() const;
    QLabel* ST_Status() const;
    QPushButton* PB_Cancel() const;

    virtual void PB_Cancel_Pressed(QPushButton* button);
    virtual void Event_Opening();

    // The status text and one step of the bar (never past its maximum).
    void UpdateStatus(const QString& text);
    // The status text and done as a share of total on a bar whose maximum the caller set (100 for a
    // percentage). An unknown or zero total shows a busy bar; the value given is always within the bar's range.
    void UpdateStatus(const QString& text, qint64 total, qint64 done);
    // Brings the Cancel button in beside the bar, or hides it and lets the bar run nearly to the right edge.
    void ShowCancelButton(bool visible);

    // Shows the window without a parent (modeless) and raises it.
    void Show();
    // Closes the window; the next ImplicitInstance() builds a new one.
    void Close();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Dlg_Progress(QWidget* over);

    layout::EventHub* m_events = nullptr;
    bool m_closing = false;
    int m_percentMaximum = 0; // the maximum the caller set, kept while a busy bar shows
};
