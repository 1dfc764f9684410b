#pragma once
// The review window: five stars to rate the program, a title and a text, a name and an e-mail address or
// anonymous scoring, and the average rating of all users. It opens modally over the first loan window of a
// due launch (Review_ShowIfDue), starts with the unsent review of an earlier launch and no rating, and ends
// only through "Not yet" (button or Escape) or Submit; both keep what was typed as the unsent review.

#include <QDialog>
#include <QPointer>

class Canvas;
class HtmlMarkupLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class RatingRequest;
namespace layout {
class EventHub;
}

class Dlg_Review : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_Review(QWidget* parent = nullptr);
    ~Dlg_Review() override;

    // The open review window, or a new one when there is none (a window that was closed is gone).
    static Dlg_Review* ImplicitInstance();

    // The rating chosen by a click on a star (1 to 5), 0 while none is chosen.
    qint64 Status_FinalRating = 0;
    // The star the pointer entered last while no rating was chosen, 0 before any.
    qint64 Status_PreSelected_Rating = 0;

    // Construction
    virtual void Layout();
    virtual void CreateControls();
    virtual void _CreateControls0();

    // Control accessors (RuntimeFault when the control is missing)
    Canvas* Canvas1() const;
    Canvas* CV_Star_1() const;
    Canvas* CV_Star_2() const;
    Canvas* CV_Star_3() const;
    Canvas* CV_Star_4() const;
    Canvas* CV_Star_5() const;
    QLineEdit* ED_Title() const;
    QPlainTextEdit* ED_Review() const;
    QPushButton* PB_Cancel() const;
    QPushButton* PB_Submit() const;
    QCheckBox* CK_Anonymous() const;
    QLineEdit* ED_Name() const;
    QLineEdit* ED_Email() const;
    HtmlMarkupLabel* GL_CharCount() const;
    RatingRequest* GetRatingData() const;
    QLabel* ST_Rating() const;
    QLabel* ST_RatingCount() const;

    // Control event handlers. The five stars share one body per event; the star is told by its canvas.
    virtual void Canvas1_Paint(Canvas* canvas, QPainter& g, const QRect& area);
    virtual void CV_Star_Paint(Canvas* canvas, QPainter& g, const QRect& area);
    virtual void CV_Star_MouseEnter(Canvas* canvas);
    virtual bool CV_Star_MouseDown(Canvas* canvas, qint64 x, qint64 y);
    virtual void ED_Review_TextChanged(QPlainTextEdit* field);
    virtual void PB_Cancel_Pressed(QPushButton* button);
    virtual void PB_Submit_Pressed(QPushButton* button);
    virtual void CK_Anonymous_ValueChanged(QCheckBox* box);
    virtual void GetRatingData_ContentReceived(RatingRequest* connection, const QString& url, int httpStatus,
                                               const QString& content);

    // Window events
    virtual void Event_Opening();

    // A new multipart boundary for a post.
    QString GetBoundary();
    // Submit is enabled exactly while a rating is chosen.
    void EnableSubmitButton();

    // True while the review is being posted: the window then takes no input.
    bool isPosting() const { return m_posting; }

    // Escape and any other way of closing the window count as "Not yet".
    void reject() override;

private:
    // Keeps the title and text as the unsent review, saves the preferences and closes the window.
    void keepUnsentReviewAndClose();

    layout::EventHub* m_events = nullptr;
    bool m_closed = false;
    bool m_posting = false;
};

// The review invitation, run once per launch with the first loan window: when a review is due, the review
// window is shown modally, centred over that loan window, and this returns after it has closed.
void Review_ShowIfDue(QWidget* loanWindow);
