#pragma once
// The knowledge-base window: the maker's help articles for this product in a list (title, media icon,
// language flag; bold until opened), the chosen article in a viewer below a divider the user can drag, a busy
// bar while a request runs, and the "Contact Support" button that opens the new-ticket window. One window at
// most; its frame and divider are stored when it closes and restored when it opens.

#include "network/Network.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class PagePanel;
class PageView;
class QPainter;
class QProgressBar;
class QPushButton;
class QTableView;
class WindowSplitter;
namespace layout {
class EventHub;
}

class Dlg_Tickets : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_Tickets(QWidget* parent = nullptr);
    ~Dlg_Tickets() override;

    // The open window, or a new one when there is none (a closed window is gone). Callers show it.
    static Dlg_Tickets* ImplicitInstance();

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    PagePanel* PagePanel1() const;
    PageView* HTMLViewer_Spare() const;
    QProgressBar* Progress_Bar() const;
    WindowSplitter* Window_Splitter() const;
    QPushButton* PB_Contact() const;
    PageView* HTMLViewer_Ticket() const;
    QTableView* LB_KnowledgeBase() const;

    // Ceilings of the two replies. A reply inside its ceiling still costs work on the window thread in
    // proportion to its size (the list becomes rows, an article is laid out), so each stays near what the
    // server sends.
    // The article list: a line of about 60 bytes per article, a few hundred articles in real lists; 1 MB holds
    // more than the rows the list takes (KnowledgeBaseReply.h) even with long titles. A longer one shows the
    // whole lines within it.
    static constexpr qint64 kArticleListBytes = 1024 * 1024;
    // An article: a record of short fields and its page in Base64, which takes 4 bytes for every 3, the page
    // within the page view's ceiling. A longer one shows its start.
    static constexpr qint64 kArticleReplyBytes = network::kPageBodyBytes / 3 * 4 + 4 * 1024;

    // Article list and viewer. The two requests run on their own; a new article request drops the one
    // under way. A reply is read whatever its HTTP status and hides the busy bar; a read that brought no
    // reply (no connection, the time limit) changes nothing and leaves the bar running.
    virtual void KnowledgeBase_List_ContentReceived(const network::Result& result);
    virtual void KnowledgeBase_Entry_ContentReceived(const network::Result& result);
    virtual void PB_Contact_Pressed(QPushButton* button);
    virtual bool LB_KnowledgeBase_PaintCellText(QTableView* list, QPainter& g, qint64 row, qint64 column,
                                                qint64 x, qint64 y);
    virtual void LB_KnowledgeBase_SelectionChanged(QTableView* list);
    virtual void Event_Opening();

    // Geometry and saved state
    virtual void Event_Activated();
    // The resize rule: a divider that the window's bottom edge has come too close to moves up with it.
    virtual void Interface_Resized();
    // The layout rule: the list ends 2 pixels above the divider, the viewer starts 3 below it and ends 57
    // above the window's bottom edge.
    virtual void Interface_SplitterHasMoved();
    virtual void Interface_SaveState();
    virtual void Interface_RestoreState();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Adds one row per line of a list reply; cut: the reply is the start of a longer one.
    void fillList(const QString& content, bool cut);
    // Sends the request of one article; a request still under way is dropped.
    void requestArticle(const QString& id);

    layout::EventHub* m_events = nullptr;
    QPointer<network::Reply> m_articleRequest;
    bool m_closed = false;
};
