#pragma once
// The about box: the application icon, the product name, the version line, the maker's logo and the copyright
// notice on one line, with a small tools button whose menu opens the licence agreement or restores the
// factory settings. One box at most: About shows the open one, or builds a new one after the last was closed.

#include "ui/MenuHandlerHost.h"

#include <QString>
#include <QWidget>

class Canvas;
class QLabel;
class QPainter;
class SeparatorLine;
namespace layout {
class EventHub;
}

class Dlg_About : public QWidget, public MenuHandlerHost {
    Q_OBJECT
public:
    // The open box, or a new one when there is none (a box that was closed is gone).
    static Dlg_About* ImplicitInstance();
    ~Dlg_About() override;

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    QLabel* ST_Version() const;
    QLabel* StaticText1() const;
    QLabel* StaticText7() const;
    Canvas* Canvas1() const;
    Canvas* CV_Tools() const;
    Canvas* Canvas4() const;
    SeparatorLine* Separator1() const;
    SeparatorLine* Separator2() const;

    // Handlers
    virtual void ST_Version_Opening(QLabel* label);
    virtual void StaticText1_Opening(QLabel* label);
    virtual void Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect& area);
    virtual bool CV_Tools_MouseDown(Canvas* canvas, qint64 x, qint64 y);
    virtual void Canvas4_Paint(Canvas* canvas, QPainter& g, const QRect& area);
    virtual void AddMenuHandlers();
    virtual void Event_Opening();
    virtual bool _FileClose_Action();

    // File > Close reaches the box while it is the active window.
    bool handleMenuCommand(const QString& itemName) override;
    void enableMenuItems() override;

    // A notice on one line: every line end (CR LF, LF or CR) becomes " - ".
    static QString joinLines(const QString& notice);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Dlg_About();
    void showLicenseAgreement();
    void restoreFactorySettings();

    layout::EventHub* m_events = nullptr;
    bool m_closed = false;
    bool m_fileCloseBound = false;
};
